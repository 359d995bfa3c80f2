// What the game's store finds at start beside or around its file: a write-ahead log of
// another database, a disk too full to make the log's shared memory or take a write, a
// second game holding the store. None of them may lose or hide the player's progress.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "StoreFiles.h"
#include "engine/PrefStore.h"
#include "support/FileSizeLimit.h"
#include "support/SqliteIntegrity.h"

namespace {
namespace fs = std::filesystem;
using engine::OpenSqlitePrefStoreHealing;
using engine::PrefStoreOpening;
using Outcome = engine::PrefStoreOpening::Outcome;
using storetest::ExecOn;
using storetest::PeekInt;
using storetest::StoreFolder;
using testsupport::FileSizeLimit;
constexpr std::chrono::milliseconds kNoWait{0};

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint32_t ApplicationIdOf(const std::string& path) {
    const std::string b = Bytes(path);
    if (b.size() < 100) return 0;
    std::uint32_t v = 0;
    for (int k = 68; k < 72; ++k) v = v << 8 | static_cast<unsigned char>(b[static_cast<std::size_t>(k)]);
    return v;
}

// A connection of another program: runs `setup` and checkpoints it into the file, then
// commits `logged` into the log and returns the files as a crash would leave them (the
// log not yet checkpointed), copied to `as` and `as`-wal.
void CrashCopy(const std::string& db, const char* setup, const char* logged, const std::string& as) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, setup, nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, logged, nullptr, nullptr, nullptr), SQLITE_OK);
    Write(as, Bytes(db));
    Write(as + "-wal", Bytes(db + "-wal"));
    ASSERT_GT(fs::file_size(as + "-wal"), 0u);
    sqlite3_close(raw);
}

// The player's store: coins and best score, everything in the main file, no log beside it.
void MakeStore(const std::string& path) {
    {
        auto store = engine::OpenSqlitePrefStore(path);
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 4321);
        store->SetInt("best", 98765);
        store->SetString("board", "0000000000001000000000000");
    }
    ASSERT_TRUE(ExecOn(path, "PRAGMA wal_checkpoint(TRUNCATE)"));
    std::error_code ec;
    fs::remove(path + "-wal", ec);
    fs::remove(path + "-shm", ec);
}

void ExpectTheProgress(engine::PrefStore& store) {
    EXPECT_EQ(store.GetInt("coins"), 4321);
    EXPECT_EQ(store.GetInt("best"), 98765);
    EXPECT_EQ(store.GetString("board"), "0000000000001000000000000");
}

struct ForeignLog {
    const char* name;
    const char* setup;   // the other database as its file holds it
    const char* logged;  // what its log holds
};

class ForeignLogBeside : public ::testing::TestWithParam<ForeignLog> {
protected:
    StoreFolder folder;
    std::string path = folder.Path("prefs.db");
};

TEST_P(ForeignLogBeside, IsSetAsideAndTheStoreOpensAsItIs) {
    const ForeignLog& f = GetParam();
    MakeStore(path);
    const std::string other = folder.Path("other.db");
    CrashCopy(other, f.setup, f.logged, folder.Path("other-crashed.db"));
    const std::string log = Bytes(folder.Path("other-crashed.db-wal"));
    Write(path + "-wal", log);

    EXPECT_EQ(engine::OpenSqlitePrefStore(path), nullptr) << "the tools' opening refuses it";
    EXPECT_TRUE(Bytes(path + "-wal") == log) << "and leaves it";

    PrefStoreOpening opened = OpenSqlitePrefStoreHealing(path, kNoWait);
    EXPECT_EQ(opened.outcome, Outcome::LogSetAside) << opened.reason;
    EXPECT_TRUE(opened.NeedsNotice());
    ExpectTheProgress(*opened.store);
    EXPECT_NE(opened.keptAside.find("prefs.db-wal.damaged-"), std::string::npos) << opened.keptAside;
    EXPECT_TRUE(Bytes(opened.keptAside) == log) << "the log is kept as it was";
    opened.store->SetInt("coins", 4322);
    opened.store.reset();
    EXPECT_EQ(testsupport::IntegrityCheck(path), "ok");

    PrefStoreOpening again = OpenSqlitePrefStoreHealing(path, kNoWait);
    EXPECT_EQ(again.outcome, Outcome::Opened) << "told once";
    EXPECT_EQ(again.store->GetInt("coins"), 4322);
    EXPECT_EQ(again.store->GetInt("best"), 98765);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ForeignLogBeside,
    ::testing::Values(
        // The log carries the other database's first page: its schema replaces the store's.
        ForeignLog{"ATableOfItsOwn", "SELECT 1", "CREATE TABLE other(a, b); INSERT INTO other VALUES(1, 2)"},
        // Only a table page: the store's schema stays, one of its pages is replaced.
        ForeignLog{"APageOfAnotherTable", "CREATE TABLE other(a, b); INSERT INTO other VALUES(1, 2)",
                   "INSERT INTO other VALUES(3, 4)"},
        // An empty database: the store would read as new, and be written over at close.
        ForeignLog{"AnEmptyDatabase", "SELECT 1", "PRAGMA user_version = 7"},
        // Another program's store of the same layout, under its own id.
        ForeignLog{"AnotherProgramsTable", "SELECT 1",
                   "PRAGMA application_id = 1234; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, "
                   "sval TEXT)"}),
    [](const auto& param) { return std::string(param.param.name); });

// A log with no store file beside it is no store's: SQLite would delete it with the
// first read of the new, empty file. It is kept aside instead, and a new store begins.
TEST(StoreLogAlone, IsKeptAsideAndANewStoreBegins) {
    StoreFolder folder;
    const std::string path = folder.Path("prefs.db");
    CrashCopy(folder.Path("other.db"), "SELECT 1", "CREATE TABLE other(a, b)", folder.Path("other-crashed.db"));
    const std::string log = Bytes(folder.Path("other-crashed.db-wal"));
    Write(path + "-wal", log);
    PrefStoreOpening opened = OpenSqlitePrefStoreHealing(path, kNoWait);
    EXPECT_EQ(opened.outcome, Outcome::LogSetAside) << opened.reason;
    EXPECT_TRUE(Bytes(opened.keptAside) == log);
    EXPECT_TRUE(opened.store->All().empty());
    opened.store->SetInt("coins", 3);
    opened.store.reset();
    EXPECT_EQ(OpenSqlitePrefStoreHealing(path, kNoWait).store->GetInt("coins"), 3);
}

// The store's own log after a crash holds the last steps: it is kept and applied, in a
// store marked with the application id and in one made before the id was written alike.
TEST(StoreOwnLog, TheLastStepsOfACrashAreKept) {
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked store" : "store without the id");
        StoreFolder folder;
        const std::string path = folder.Path("prefs.db");
        MakeStore(folder.Path("src.db"));
        CrashCopy(folder.Path("src.db"), marked ? "SELECT 1" : "PRAGMA application_id = 0",
                  "UPDATE prefs SET ival = 5000 WHERE key = 'coins'", path);
        ASSERT_EQ(ApplicationIdOf(path), marked ? static_cast<std::uint32_t>(engine::kPrefStoreApplicationId) : 0u);

        EXPECT_EQ(engine::OpenSqlitePrefStore(path)->GetInt("coins"), 5000);
        PrefStoreOpening opened = OpenSqlitePrefStoreHealing(path, kNoWait);
        EXPECT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
        EXPECT_EQ(opened.store->GetInt("coins"), 5000);
        EXPECT_EQ(opened.store->GetInt("best"), 98765);
        opened.store.reset();
        EXPECT_EQ(ApplicationIdOf(path), static_cast<std::uint32_t>(engine::kPrefStoreApplicationId))
            << "every store of ours is marked once opened";
        for (const auto& entry : fs::directory_iterator(folder.dir()))
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    }
}

// The disk is full when the game starts (a file size limit on this process): the log's
// shared-memory file cannot be made and nothing can be written. The progress is read all
// the same (the crash's log included), the steps played are kept, and they reach the
// file once there is room.
class FullDiskAtStart : public ::testing::TestWithParam<bool> {
protected:
    StoreFolder folder;
    std::string path = folder.Path("prefs.db");
    int failures = 0;
};

TEST_P(FullDiskAtStart, ShowsTheProgressKeepsTheStepsAndWritesThemWithRoom) {
    const bool logBeside = GetParam();
    int coins = 4321;
    if (logBeside) {
        MakeStore(folder.Path("src.db"));
        CrashCopy(folder.Path("src.db"), "SELECT 1", "UPDATE prefs SET ival = 5000 WHERE key = 'coins'", path);
        coins = 5000;
    } else {
        MakeStore(path);
    }
    ASSERT_FALSE(fs::exists(path + "-shm"));

    PrefStoreOpening opened;
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        opened = OpenSqlitePrefStoreHealing(path, kNoWait);
        EXPECT_EQ(opened.outcome, Outcome::Unwritable) << opened.reason;
        opened.store->SetFailureHook([this] { ++failures; });
        EXPECT_TRUE(opened.NeedsNotice());
        EXPECT_EQ(opened.store->GetInt("coins"), coins) << "the progress is shown";
        EXPECT_EQ(opened.store->GetInt("best"), 98765);
        opened.store->BeginBatch();
        opened.store->SetInt("coins", coins + 6);
        opened.store->SetString("board", "0000000000002000000000000");
        EXPECT_FALSE(opened.store->CommitBatch());
        EXPECT_EQ(opened.store->GetInt("coins"), coins + 6);
        EXPECT_EQ(opened.store->UnstoredKeys(), 2u);
        EXPECT_EQ(failures, 1) << "the engine reports each step it cannot write; the game tells once";
    }
    opened.store->SetInt("music", 0);  // room again: the next write takes the kept step along
    EXPECT_EQ(opened.store->UnstoredKeys(), 0u);
    opened.store.reset();
    EXPECT_EQ(PeekInt(path, "coins"), coins + 6);
    EXPECT_EQ(PeekInt(path, "music"), 0);
    EXPECT_EQ(PeekInt(path, "best"), 98765);
    EXPECT_EQ(testsupport::IntegrityCheck(path), "ok");
    EXPECT_EQ(OpenSqlitePrefStoreHealing(path, kNoWait).outcome, Outcome::Opened);
}

INSTANTIATE_TEST_SUITE_P(Start, FullDiskAtStart, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "AfterACrash" : "AfterAClose"; });

// Two games on one store: the first writes it; the second shows the same progress, plays
// on a copy in memory, and writes nothing over the first one's steps.
class SecondGame : public ::testing::Test {
protected:
    void SetUp() override { MakeStore(path); }
    StoreFolder folder;
    std::string path = folder.Path("prefs.db");
};

TEST_F(SecondGame, PlaysOnACopyAndWritesNothing) {
    PrefStoreOpening first = OpenSqlitePrefStoreHealing(path, kNoWait);
    ASSERT_EQ(first.outcome, Outcome::Opened);
    first.store->SetInt("coins", 5000);  // in the first one's log, not yet in the file

    PrefStoreOpening second = OpenSqlitePrefStoreHealing(path, kNoWait);
    EXPECT_EQ(second.outcome, Outcome::InUse) << second.reason;
    EXPECT_TRUE(second.NeedsNotice());
    EXPECT_EQ(second.store->GetInt("coins"), 5000) << "the progress as the first one left it";
    EXPECT_EQ(second.store->GetInt("best"), 98765);
    second.store->SetInt("coins", 1);
    second.store->SetString("board", "7777777777777777777777777");
    EXPECT_EQ(second.store->GetInt("coins"), 1) << "the second one reads its own play";

    first.store->SetInt("coins", 5006);
    EXPECT_EQ(first.store->UnstoredKeys(), 0u) << "the first one is never kept waiting";
    second.store.reset();
    first.store.reset();
    PrefStoreOpening next = OpenSqlitePrefStoreHealing(path, kNoWait);
    EXPECT_EQ(next.outcome, Outcome::Opened) << "the store is free once the first one closes";
    EXPECT_EQ(next.store->GetInt("coins"), 5006);
    EXPECT_EQ(next.store->GetString("board"), "0000000000001000000000000");
}

TEST_F(SecondGame, WaitsForAFirstOneThatIsClosing) {
    PrefStoreOpening first = OpenSqlitePrefStoreHealing(path, kNoWait);
    ASSERT_EQ(first.outcome, Outcome::Opened);
    first.store->SetInt("coins", 5000);
    std::thread closing([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first.store.reset();
    });
    PrefStoreOpening second = OpenSqlitePrefStoreHealing(path, std::chrono::milliseconds(10000));
    closing.join();
    EXPECT_EQ(second.outcome, Outcome::Opened);
    EXPECT_EQ(second.store->GetInt("coins"), 5000);
}

// Another program holding the store's write lock past the store's wait is not storage
// failing: the write is kept and stored later, and nobody is told the disk is full.
TEST(StoreContention, ALockedFileKeepsTheWriteWithoutReportingAFailure) {
    StoreFolder folder;
    const std::string path = folder.Path("prefs.db");
    MakeStore(path);
    int failures = 0;
    auto store = engine::OpenSqlitePrefStore(path);
    ASSERT_NE(store, nullptr);
    store->SetFailureHook([&failures] { ++failures; });
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("coins", 4400);
    EXPECT_EQ(store->UnstoredKeys(), 1u);
    EXPECT_EQ(store->GetInt("coins"), 4400);
    EXPECT_EQ(failures, 0);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->SetInt("music", 1);
    EXPECT_EQ(store->UnstoredKeys(), 0u);
    EXPECT_EQ(PeekInt(path, "coins"), 4400);
}

}  // namespace
