// A file store on a disk that fills up during play (a file size limit on this process):
// what storage cannot take stays readable, nothing of it is stored half, and the next
// transaction after room comes back stores all of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StoreFiles.h"
#include "engine/PrefStore.h"
#include "game/persistence/Keys.h"
#include "game/persistence/Spp.h"
#include "support/FileSizeLimit.h"
#include "support/SqliteIntegrity.h"

namespace {
using engine::PrefBatch;
using storetest::PeekInt;
using testsupport::FileSizeLimit;

std::string PeekString(const std::string& path, const std::string& key) {
    auto store = engine::OpenSqlitePrefStore(path);
    return store ? store->GetString(key, "<none>") : "<cannot open>";
}

class StoreFullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        held = engine::OpenSqlitePrefStore(path);
        Prefs().SetFailureHook([this] { ++failures; });
        Prefs().SetInt("coins", 10);
        Prefs().SetString("board", "a");
        Prefs().SetInt("gone", 1);
    }
    void TearDown() override { held.reset(); }
    engine::PrefStore& Prefs() { return *held; }
    storetest::StoreFolder folder;
    std::string path = folder.Path("prefs.db");
    int failures = 0;
    std::unique_ptr<engine::PrefStore> held;  // the store under test, as the game holds its own
};

TEST_F(StoreFullDisk, WhatStorageCannotTakeIsReadAndStoredWithTheNextCommit) {
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        PrefBatch step(Prefs());
        Prefs().SetInt("coins", 11);
        Prefs().SetString("board", "b");
        EXPECT_FALSE(step.Commit());
        EXPECT_EQ(failures, 1);
        Prefs().SetInt("music", 0);  // a single write fails alike
        Prefs().DeleteKey("gone");
        EXPECT_EQ(failures, 3);

        EXPECT_EQ(Prefs().GetInt("coins"), 11) << "the game reads on what it wrote";
        EXPECT_EQ(Prefs().GetString("board"), "b");
        EXPECT_EQ(Prefs().GetInt("music", 1), 0);
        EXPECT_FALSE(Prefs().HasKey("gone"));
        EXPECT_EQ(Prefs().GetString("coins", "text"), "text") << "kinds stay apart";
        const auto all = Prefs().All();
        EXPECT_EQ(all.count("gone"), 0u);
        EXPECT_EQ(std::get<std::int64_t>(all.at("coins")), 11);
        EXPECT_EQ(Prefs().UnstoredKeys(), 4u);
    }
    EXPECT_EQ(PeekInt(path, "coins"), 10) << "the file still holds the last whole step";
    EXPECT_EQ(PeekInt(path, "music"), -1);

    PrefBatch next(Prefs());  // room again: the next step takes everything along
    Prefs().SetInt("score", 5);
    Prefs().SetString("board", "c");  // newer than the kept "b"
    EXPECT_TRUE(next.Commit());
    EXPECT_EQ(Prefs().UnstoredKeys(), 0u);
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(PeekInt(path, "coins"), 11);
    EXPECT_EQ(PeekInt(path, "music"), 0);
    EXPECT_EQ(PeekInt(path, "score"), 5);
    EXPECT_EQ(PeekInt(path, "gone"), -1);
    EXPECT_EQ(PeekString(path, "board"), "c");
    EXPECT_EQ(testsupport::IntegrityCheck(path), "ok");
}

// A write too large for the page cache reaches the disk at once and fails in the middle
// of the step; SQLite may drop the transaction then. The step's later writes are kept
// with it instead of being stored on their own.
TEST_F(StoreFullDisk, AWriteFailingInTheMiddleOfAStepKeepsTheWholeStep) {
    const std::string big(8 << 20, 'x');
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        PrefBatch step(Prefs());
        Prefs().SetInt("coins", 11);
        Prefs().SetString("big", big);
        Prefs().SetInt("after", 1);
        {
            PrefBatch inner(Prefs());
            Prefs().SetInt("inner", 1);
            EXPECT_FALSE(inner.Commit());
        }
        EXPECT_EQ(Prefs().GetInt("coins"), 11);
        EXPECT_EQ(Prefs().GetString("big").size(), big.size());
        EXPECT_EQ(Prefs().GetInt("inner"), 1);
        EXPECT_FALSE(step.Commit());
        EXPECT_EQ(failures, 1);
        Prefs().SetInt("single", 1);
    }
    EXPECT_EQ(PeekInt(path, "coins"), 10);
    EXPECT_EQ(PeekInt(path, "after"), -1) << "nothing of the step on its own";
    EXPECT_EQ(PeekInt(path, "inner"), -1);
    EXPECT_EQ(testsupport::IntegrityCheck(path), "ok");
    Prefs().SetInt("later", 1);
    for (const char* key : {"coins", "after", "inner", "single", "later"}) EXPECT_NE(PeekInt(path, key), -1) << key;
    EXPECT_EQ(PeekString(path, "big").size(), big.size());
}

// Inside a step that storage failed, later reads see the step's own writes (a value pair
// read back and added to), an inner batch undone stays undone, and a step rolled back on
// purpose drops only itself.
TEST_F(StoreFullDisk, StepsKeepTheirOwnMeaningWhileStorageFails) {
    SPP::Spp spp(Prefs());
    spp.SetCoin(100);
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        {
            SPP::Step step(spp);
            spp.AddCoin(5);
            spp.AddCoin(7);  // reads the pair the failing step wrote
            {
                PrefBatch inner(Prefs());
                Prefs().SetInt("undone", 1);
                inner.Rollback();
            }
            EXPECT_FALSE(step.Commit());
        }
        EXPECT_EQ(spp.GetCoin(), 112);
        {
            PrefBatch dropped(Prefs());
            Prefs().SetInt("coins-dropped", 1);
            Prefs().SetInt(SPP::Keys::Coin, 1);
        }  // not committed: undone, the kept coins stay
        EXPECT_EQ(spp.GetCoin(), 112);
        EXPECT_FALSE(Prefs().HasKey("undone"));
        EXPECT_FALSE(Prefs().HasKey("coins-dropped"));
    }
    spp.SetMusic(true);  // any write once there is room
    EXPECT_EQ(Prefs().UnstoredKeys(), 0u);
    held = std::make_unique<engine::MemoryPrefStore>();
    held = engine::OpenSqlitePrefStore(path);
    EXPECT_EQ(SPP::Spp(Prefs()).GetCoin(), 112) << "both halves of the pair were stored";
    EXPECT_FALSE(Prefs().HasKey("undone"));
}

// Closing the store (the game quits) with writes kept: stored if there is room by then,
// else the file is the last whole step, sound.
TEST_F(StoreFullDisk, ClosingStoresWhatWasKeptWhenItCan) {
    for (const bool roomAtClose : {true, false}) {
        SCOPED_TRACE(roomAtClose ? "room at close" : "still full at close");
        held = engine::OpenSqlitePrefStore(path);
        Prefs().SetInt("coins", 10);
        auto full = std::make_unique<FileSizeLimit>(0);
        ASSERT_TRUE(full->active());
        Prefs().SetInt("coins", 20);
        if (roomAtClose) full.reset();
        held = std::make_unique<engine::MemoryPrefStore>();
        full.reset();
        EXPECT_EQ(PeekInt(path, "coins"), roomAtClose ? 20 : 10);
        EXPECT_EQ(testsupport::IntegrityCheck(path), "ok");
    }
}

}  // namespace
