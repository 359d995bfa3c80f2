// The preference store: the same semantics in memory and in SQLite, plus what only the
// file can show (values survive a reopen, a damaged file is refused).
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/PrefStore.h"
#include "support/Recorded.h"

namespace enginetest {
namespace {
using namespace engine;
namespace fs = std::filesystem;

// The typed tests run one set of checks against both kinds of store: the fixture has its Kind open
// a store, and the test bodies see only the PrefStore interface. The plain SqlitePrefStore tests
// name their own files and open some of them through the raw sqlite3 API too, to read the journal
// mode, drop the table under a live store or build a foreign schema. File names stay apart through
// the process id and a running counter, and a store must be gone before RemoveDb deletes its
// files.
fs::path TempPath(const std::string& name) {
    static int counter = 0;
    return fs::path(QUORVEL_TEST_SCRATCH) /
           ("prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
}

// SQLite in WAL mode keeps -wal and -shm files beside the database, so all three names are tried;
// fs::remove just returns false for one that is not there.
void RemoveDb(const fs::path& p) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(p.string() + suffix);
}

struct MemoryKind {
    std::unique_ptr<PrefStore> Open() { return std::make_unique<MemoryPrefStore>(); }
};
struct SqliteKind {
    fs::path path = TempPath("typed.db");
    ~SqliteKind() { RemoveDb(path); }
    std::unique_ptr<PrefStore> Open() { return OpenSqlitePrefStore(path.string()); }
};

template <typename Kind>
class PrefStoreSemantics : public ::testing::Test {
protected:
    void SetUp() override {
        store = kind.Open();
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can dereference
        // store unchecked.
        ASSERT_NE(store, nullptr);
    }
    // Must stay declared before store: members are destroyed in reverse order, so the store goes
    // first and SqliteKind deletes its files after that.
    Kind kind;
    std::unique_ptr<PrefStore> store;
};
using Kinds = ::testing::Types<MemoryKind, SqliteKind>;
TYPED_TEST_SUITE(PrefStoreSemantics, Kinds);

TYPED_TEST(PrefStoreSemantics, AbsentKeysGiveTheFallback) {
    PrefStore& s = *this->store;
    EXPECT_FALSE(s.HasKey("coins"));
    EXPECT_EQ(s.GetInt("coins"), 0);
    EXPECT_EQ(s.GetInt("coins", 42), 42);
    EXPECT_EQ(s.GetString("name"), "");
    EXPECT_EQ(s.GetString("name", "guest"), "guest");
    s.DeleteKey("coins");  // deleting nothing is fine
    EXPECT_TRUE(s.All().empty());
}

TYPED_TEST(PrefStoreSemantics, SetGetOverwriteAndDelete) {
    PrefStore& s = *this->store;
    s.SetInt("coins", 150);
    s.SetInt("coins", -7);
    s.SetInt("max", 2147483647);
    s.SetString("name", "Ada");
    EXPECT_TRUE(s.HasKey("coins"));
    EXPECT_EQ(s.GetInt("coins", 1), -7);
    EXPECT_EQ(s.GetInt("max"), 2147483647);
    EXPECT_EQ(s.GetString("name"), "Ada");
    s.SetString("name", "");  // an empty string is a value, not an absence
    EXPECT_TRUE(s.HasKey("name"));
    EXPECT_EQ(s.GetString("name", "fallback"), "");
    s.DeleteKey("coins");
    EXPECT_FALSE(s.HasKey("coins"));
    EXPECT_EQ(s.GetInt("coins", 9), 9);
}

// A key holds one value of one kind: 5 gives way to "five", and that to 6, so All() ends with a
// single entry.
TYPED_TEST(PrefStoreSemantics, SettingOneKindReplacesTheOther) {
    PrefStore& s = *this->store;
    s.SetInt("k", 5);
    s.SetString("k", "five");
    EXPECT_EQ(s.GetInt("k", -1), -1) << "a string is no integer";
    EXPECT_EQ(s.GetString("k"), "five");
    s.SetInt("k", 6);
    EXPECT_EQ(s.GetString("k", "none"), "none");
    EXPECT_EQ(s.GetInt("k"), 6);
    EXPECT_EQ(s.All().size(), 1u);
}

TYPED_TEST(PrefStoreSemantics, StringsKeepEveryByte) {
    PrefStore& s = *this->store;
    // The explicit length 3 keeps the zero byte, where a plain C string would end after the a. The
    // quote and SQL text would break a statement that had the value pasted in instead of bound.
    const std::string odd = std::string("a\0b", 3) + "'; DROP TABLE prefs; --\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";
    const std::string big(100000, 'z');
    s.SetString("odd", odd);
    s.SetString("big", big);
    s.SetString("key with spaces/and'quotes", "v");
    EXPECT_EQ(s.GetString("odd"), odd);
    EXPECT_EQ(s.GetString("big"), big);
    EXPECT_EQ(s.GetString("key with spaces/and'quotes"), "v");
}

TYPED_TEST(PrefStoreSemantics, AllListsEveryKeyWithItsKind) {
    PrefStore& s = *this->store;
    s.SetInt("b", 2);
    s.SetString("a", "x");
    s.SetInt("c", 0);
    s.DeleteKey("c");
    const auto all = s.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(std::get<std::string>(all.at("a")), "x");
    EXPECT_EQ(std::get<std::int64_t>(all.at("b")), 2);
    // The key a was set after b yet comes first, so the listing is ordered by key, not by
    // insertion.
    EXPECT_EQ(all.begin()->first, "a");
}

TEST(SqlitePrefStore, ValuesSurviveAReopenInWalMode) {
    const fs::path path = TempPath("reopen.db");
    {
        // The end of this block destroys the store, so the second one must take its values from
        // the file.
        auto s = OpenSqlitePrefStore(path.string());
        ASSERT_NE(s, nullptr);
        s->SetInt("level", 12);
        s->SetString("theme", "t3");
        s->SetInt("gone", 1);
        s->DeleteKey("gone");
    }
    {
        auto s = OpenSqlitePrefStore(path.string());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetInt("level"), 12);
        EXPECT_EQ(s->GetString("theme"), "t3");
        EXPECT_FALSE(s->HasKey("gone"));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
    RemoveDb(path);
}

// A read that fails (here the table went away under the store) still gives the fallback,
// but says so in the log instead of passing for a missing key.
TEST(SqlitePrefStore, AFailedReadIsLoggedNotTakenForAMissingKey) {
    const fs::path path = TempPath("failing.db");
    auto s = OpenSqlitePrefStore(path.string());
    ASSERT_NE(s, nullptr);
    s->SetInt("coins", 40);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Drops whatever was logged so far, so the two lines checked below belong to the two failing
    // reads.
    support::Recorded().TakeLines();
    EXPECT_EQ(s->GetInt("coins", 7), 7);
    EXPECT_TRUE(s->All().empty());
    const auto lines = support::Recorded().TakeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("preference read failed for key 'coins'"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("preference listing failed"), std::string::npos) << lines[1];
    s.reset();
    RemoveDb(path);
}

TEST(SqlitePrefStore, RefusesAFileThatIsNoStore) {
    const fs::path garbage = TempPath("garbage.db");
    // The temporary stream is closed at the end of this statement, so all 4096 bytes are written
    // before the store tries them.
    std::ofstream(garbage) << std::string(4096, '\x5a');
    support::Recorded().TakeLines();
    EXPECT_EQ(OpenSqlitePrefStore(garbage.string()), nullptr);
    EXPECT_FALSE(support::Recorded().TakeLines().empty());
    EXPECT_EQ(fs::file_size(garbage), 4096u) << "the damaged file is left as it was";
    RemoveDb(garbage);

    // This one is a valid SQLite database with a prefs table, but with the single column k, so the
    // table's name alone must not be enough.
    const fs::path other = TempPath("other.db");
    sqlite3* db = nullptr;
    sqlite3_open(other.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs(k TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(OpenSqlitePrefStore(other.string()), nullptr);
    RemoveDb(other);

    // SQLite creates a missing file but not a missing folder, so this open fails.
    EXPECT_EQ(OpenSqlitePrefStore("/nonexistent-dir/prefs.db"), nullptr);
}

}  // namespace
}  // namespace enginetest
