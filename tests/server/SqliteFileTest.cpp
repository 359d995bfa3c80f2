// The SQLite file as an operator meets it over a long week: the WAL stays bounded
// under posts that never pause, no second server opens a database in use by any
// name of it, and a database deleted or replaced under the server refuses posts.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "ServerFixture.h"
#include "TournamentStore.h"

namespace quorvel::server::test {
namespace {

namespace fs = std::filesystem;

class SqliteFile : public ::testing::Test {
protected:
    SqliteFile() : dir_(MakeTempDir()), db_(dir_ / "quorvel.db") {}
    ~SqliteFile() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    ServerConfig Config(const fs::path& db) const {
        ServerConfig config;
        config.dbPath = db.string();
        config.tournamentStart = kStart;
        config.tournamentLength = kLength;
        return config;
    }
    std::unique_ptr<TournamentStore> Open(const fs::path& db, std::string& error) {
        configs_.push_back(std::make_unique<ServerConfig>(Config(db)));
        return TournamentStore::Open(*configs_.back(), clock_, error);
    }
    static std::uintmax_t SizeOf(const fs::path& file) {
        std::error_code ec;
        const auto size = fs::file_size(file, ec);
        return ec ? 0 : size;
    }

    fs::path dir_;
    fs::path db_;
    ManualClock clock_{kStart + 100};
    std::vector<std::unique_ptr<ServerConfig>> configs_;  // a store keeps a reference to its settings
};

TEST_F(SqliteFile, SustainedPostsKeepTheWalBoundedAndTheDatabaseGrows) {
    std::string error;
    auto store = Open(db_, error);
    ASSERT_TRUE(store) << error;
    const fs::path wal = db_.string() + "-wal";

    // 150,000 posts of 30,000 players in a scattered order (each transaction rewrites
    // pages all over the tables, as real posts do) with up to 2,000 in flight: the
    // committer never runs dry, so the checkpoints get no quiet moment to catch up in.
    constexpr int kPosts = 150'000;
    constexpr int kInFlight = 2000;
    std::mutex mutex;
    std::condition_variable room;
    int inFlight = 0;
    std::atomic<int> failed{0};
    std::uintmax_t largestWal = 0;
    std::int64_t firstPlayersPoints = 0;
    for (int i = 0; i < kPosts; ++i) {
        const int player = static_cast<int>((static_cast<std::int64_t>(i) * 7919) % 30'000);
        if (player == 0) firstPlayersPoints += 1 + i % 7;
        {
            std::unique_lock lock(mutex);
            room.wait(lock, [&] { return inFlight < kInFlight; });
            ++inFlight;
        }
        store->Submit(PlayerPost{TestId(player), "Player " + std::to_string(player), 1 + i % 7},
                      [&](std::optional<PostReply> reply) {
                          if (!reply) ++failed;
                          const std::lock_guard lock(mutex);
                          --inFlight;
                          room.notify_one();
                      });
        if (i % 1000 == 0) largestWal = std::max(largestWal, SizeOf(wal));
    }
    {
        std::unique_lock lock(mutex);
        room.wait(lock, [&] { return inFlight == 0; });
    }
    largestWal = std::max(largestWal, SizeOf(wal));
    EXPECT_EQ(failed.load(), 0);
    EXPECT_LT(largestWal, 64u << 20) << "the WAL grew to " << largestWal << " bytes";
    // The rows went into the database itself (30,000 players and their scores).
    EXPECT_GT(SizeOf(db_), 2u << 20);
    const auto last = store->Post(PlayerPost{TestId(0), "Player 0", 0});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->fields.points, firstPlayersPoints);
}

TEST_F(SqliteFile, NoSecondServerOpensADatabaseInUseByAnyName) {
    std::string error;
    auto first = Open(db_, error);
    ASSERT_TRUE(first) << error;
    ASSERT_TRUE(first->Post(PlayerPost{TestId(1), "First", 10}));
    EXPECT_NE(first->StartNote().find("was empty: a new database"), std::string::npos) << first->StartNote();

    fs::create_directory(dir_ / "sub");
    fs::create_symlink(db_, dir_ / "link.db");
    fs::create_hard_link(db_, dir_ / "hard.db");
    fs::create_directory_symlink(dir_, dir_ / "folder-link");
    const fs::path relative = fs::relative(db_, fs::current_path());
    for (const fs::path& name :
         {db_, fs::path(dir_ / "link.db"), fs::path(dir_ / "hard.db"), fs::path(dir_ / "folder-link" / "quorvel.db"),
          fs::path(dir_ / "sub" / ".." / "quorvel.db"), relative}) {
        SCOPED_TRACE(name.string());
        std::string refused;
        EXPECT_FALSE(Open(name, refused));
        EXPECT_NE(refused.find("already in use"), std::string::npos) << refused;
    }
    // None of the refused tries touched the data.
    const auto again = first->Post(PlayerPost{TestId(1), "First", 5});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fields.points, 15);
    first.reset();
    // Once the first has stopped, a link opens the same database.
    auto viaLink = Open(dir_ / "link.db", error);
    ASSERT_TRUE(viaLink) << error;
    EXPECT_EQ(viaLink->StartNote(), "");  // a database with its rows is nothing new
    const auto reopened = viaLink->Post(PlayerPost{TestId(1), "First", 0});
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->fields.points, 15);
    EXPECT_FALSE(fs::exists(dir_ / "link.db-wal"));  // SQLite's own files lie next to the real one
}

TEST_F(SqliteFile, ADatabaseDeletedOrReplacedUnderTheServerRefusesPosts) {
    const struct Case {
        const char* what;
        void (*change)(const fs::path& db);
    } cases[] = {
        {"deleted", [](const fs::path& db) { fs::remove(db); }},
        {"replaced",
         [](const fs::path& db) {
             const fs::path other = db.string() + ".new";
             fs::copy_file(db, other);
             fs::rename(other, db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path db = dir_ / (std::string(c.what) + ".db");
        std::string error;
        auto store = Open(db, error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->Post(PlayerPost{TestId(1), "Before", 10}));
        testing::internal::CaptureStderr();
        c.change(db);
        EXPECT_FALSE(store->Post(PlayerPost{TestId(1), "Before", 10}));
        EXPECT_FALSE(store->Post(PlayerPost{TestId(2), "Other", 10}));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string("was ") + c.what), std::string::npos) << said;
        // Said once, not once a post.
        EXPECT_EQ(said.find("posts are refused", said.find("posts are refused") + 1), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace quorvel::server::test
