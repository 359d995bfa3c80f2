// Opening the game's store checks it: a damaged file is rebuilt from what can be read, a
// foreign one is moved aside, an unwritable place keeps the game in memory, and every such
// case is reported once (the next start finds a sound store).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "StoreFiles.h"
#include "engine/PrefStore.h"

namespace {
namespace fs = std::filesystem;
using engine::PrefStoreOpening;
using Outcome = engine::PrefStoreOpening::Outcome;
using storetest::StoreFolder;

constexpr int kRows = 200;

std::string KeyOf(int i) { return "key" + std::to_string(1000 + i); }
std::string ValueOf(int i) { return std::string(300, static_cast<char>('a' + i % 26)) + std::to_string(i); }

// A store of kRows rows (strings of a few hundred bytes, so the table and its index span
// many pages), everything checkpointed into the main file.
void MakeStore(const std::string& path) {
    auto store = engine::OpenSqlitePrefStore(path);
    ASSERT_NE(store, nullptr);
    store->BeginBatch();
    for (int i = 0; i < kRows; ++i) {
        if (i % 2) store->SetString(KeyOf(i), ValueOf(i));
        else store->SetInt(KeyOf(i), i * 7);
    }
    ASSERT_TRUE(store->CommitBatch());
    store.reset();
    ASSERT_TRUE(storetest::ExecOn(path, "PRAGMA wal_checkpoint(TRUNCATE)"));
}

int RootPageOf(const std::string& path, const char* name) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    int page = 0;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) page = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return page;
}

void Overwrite(const std::string& path, std::uintmax_t offset, std::uintmax_t length, char byte) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    const std::string junk(length, byte);
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

bool AllRowsIntact(engine::PrefStore& s) {
    for (int i = 0; i < kRows; ++i) {
        const bool ok = i % 2 ? s.GetString(KeyOf(i)) == ValueOf(i) : s.GetInt(KeyOf(i), -1) == i * 7;
        if (!ok) return false;
    }
    return true;
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    Outcome outcome;
    bool everyRowBack;  // else: some rows back, or none when nothing readable is left
    bool someRowsBack;
};

class DamagedStore : public ::testing::TestWithParam<Damage> {
protected:
    StoreFolder folder;
    std::string path = folder.Path("prefs.db");
};

TEST_P(DamagedStore, KeepsWhatWasReadableTheOldFileAndSaysSoOnce) {
    const Damage& d = GetParam();
    MakeStore(path);
    d.apply(path);
    const auto damagedSize = fs::file_size(path);

    PrefStoreOpening opened = engine::OpenSqlitePrefStoreHealing(path);
    ASSERT_NE(opened.store, nullptr);
    EXPECT_EQ(opened.outcome, d.outcome) << opened.reason;
    EXPECT_TRUE(opened.NeedsNotice());
    EXPECT_FALSE(opened.reason.empty());
    ASSERT_FALSE(opened.keptAside.empty());
    EXPECT_EQ(fs::path(opened.keptAside).parent_path(), fs::path(path).parent_path());
    EXPECT_NE(fs::path(opened.keptAside).filename().string().find("prefs.db.damaged-"), std::string::npos);
    EXPECT_EQ(fs::file_size(opened.keptAside), damagedSize) << "the damaged file is kept as it was";
    if (d.everyRowBack) {
        EXPECT_EQ(opened.rowsRecovered, kRows);
        EXPECT_TRUE(AllRowsIntact(*opened.store));
    } else if (d.someRowsBack) {
        EXPECT_GT(opened.rowsRecovered, 0);
        EXPECT_LT(opened.rowsRecovered, kRows);
    } else {
        EXPECT_EQ(opened.rowsRecovered, 0);
    }
    EXPECT_EQ(static_cast<int>(opened.store->All().size()), opened.rowsRecovered);
    opened.store->SetInt("after", 5);  // a store on disk again, not memory
    opened.store.reset();

    PrefStoreOpening again = engine::OpenSqlitePrefStoreHealing(path);
    EXPECT_EQ(again.outcome, Outcome::Opened) << "told once: the next start finds a sound store";
    EXPECT_FALSE(again.NeedsNotice());
    EXPECT_EQ(again.store->GetInt("after"), 5);
    EXPECT_EQ(static_cast<int>(again.store->All().size()), opened.rowsRecovered + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStore,
    ::testing::Values(Damage{"IndexPageGarbled",
                             [](const std::string& p) {
                                 const int page = RootPageOf(p, "sqlite_autoindex_prefs_1");
                                 ASSERT_GT(page, 1);
                                 Overwrite(p, static_cast<std::uintmax_t>(page - 1) * 4096 + 8, 200, '\x5a');
                             },
                             Outcome::Healed, true, true},
                      Damage{"Truncated", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) * 3 / 5); },
                             Outcome::Healed, false, true},
                      Damage{"Zeroed", [](const std::string& p) { Overwrite(p, 0, fs::file_size(p), '\0'); },
                             Outcome::MovedAside, false, false},
                      Damage{"NotSqlite",
                             [](const std::string& p) {
                                 fs::remove(p);
                                 std::ofstream(p) << "coins=9999\nthis is a text file, not a store\n";
                             },
                             Outcome::MovedAside, false, false},
                      // Our layout, but another program's file: moved aside, its rows copied.
                      Damage{"AnotherProgramsId",
                             [](const std::string& p) {
                                 ASSERT_TRUE(storetest::ExecOn(p, "PRAGMA application_id = 1234"));
                                 ASSERT_TRUE(storetest::ExecOn(p, "PRAGMA wal_checkpoint(TRUNCATE)"));
                             },
                             Outcome::MovedAside, true, true},
                      Damage{"OtherLayout",
                             [](const std::string& p) {
                                 fs::remove(p);
                                 ASSERT_TRUE(
                                     storetest::ExecOn(p, "CREATE TABLE prefs(k TEXT); INSERT INTO prefs VALUES('x')"));
                             },
                             Outcome::MovedAside, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

class StoreOpening : public ::testing::Test {
protected:
    StoreFolder folder;
    std::string path = folder.Path("prefs.db");
};

TEST_F(StoreOpening, ASoundOrNewStoreOpensSilently) {
    PrefStoreOpening fresh = engine::OpenSqlitePrefStoreHealing(path);
    EXPECT_EQ(fresh.outcome, Outcome::Opened);
    EXPECT_FALSE(fresh.NeedsNotice());
    fresh.store->SetInt("coins", 3);
    fresh.store.reset();
    PrefStoreOpening again = engine::OpenSqlitePrefStoreHealing(path);
    EXPECT_EQ(again.outcome, Outcome::Opened);
    EXPECT_EQ(again.store->GetInt("coins"), 3);
    for (const auto& entry : fs::directory_iterator(folder.dir()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

// A folder that cannot hold the file (here its parent is a plain file, which stops root
// too): the game plays on in memory, and says so.
TEST_F(StoreOpening, AnUnwritableFolderKeepsTheGameInMemoryAndSaysSo) {
    std::ofstream(folder.Path("not-a-folder")) << "x";
    PrefStoreOpening opened = engine::OpenSqlitePrefStoreHealing(folder.Path("not-a-folder") + "/prefs.db");
    ASSERT_NE(opened.store, nullptr);
    EXPECT_EQ(opened.outcome, Outcome::MemoryOnly);
    EXPECT_TRUE(opened.NeedsNotice());
    opened.store->SetInt("coins", 8);
    EXPECT_EQ(opened.store->GetInt("coins"), 8);
}

// A rebuild cut short after the damaged file was moved aside: the new store, complete
// before the move, takes its place at the next start.
TEST_F(StoreOpening, ARebuildCutShortIsFinishedAtTheNextStart) {
    MakeStore(path + ".heal");
    PrefStoreOpening opened = engine::OpenSqlitePrefStoreHealing(path);
    EXPECT_EQ(opened.outcome, Outcome::Opened);
    EXPECT_TRUE(AllRowsIntact(*opened.store));
    EXPECT_FALSE(fs::exists(path + ".heal"));
}

}  // namespace
