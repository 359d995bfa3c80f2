// Batches of the preference store: all of a batch or none of it, in memory and in the
// SQLite file alike; what another connection (a later start) sees before the commit;
// the commit hook; and the value pairs and saved game written as one batch each.
#include <gtest/gtest.h>

#include <memory>

#include "StoreFiles.h"
#include "StoreFixture.h"
#include "engine/PrefStore.h"
#include "game/persistence/Keys.h"

namespace {
using engine::PrefBatch;
using engine::PrefStore;
using storetest::StoreFolder;

struct MemoryKind {
    std::unique_ptr<PrefStore> Open() { return std::make_unique<engine::MemoryPrefStore>(); }
};
struct SqliteKind {
    StoreFolder folder;
    std::unique_ptr<PrefStore> Open() { return engine::OpenSqlitePrefStore(folder.Path("batch.db")); }
};

template <typename Kind>
class StoreBatch : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = kind.Open();
        ASSERT_NE(opened, nullptr);
        held = std::move(opened);
    }
    PrefStore& store() { return *held; }
    Kind kind;
    std::unique_ptr<PrefStore> held;
};
using Kinds = ::testing::Types<MemoryKind, SqliteKind>;
TYPED_TEST_SUITE(StoreBatch, Kinds);

TYPED_TEST(StoreBatch, CommitKeepsEveryWriteAndReadsSeeThemBefore) {
    PrefStore& s = this->store();
    s.SetInt("old", 1);
    PrefBatch batch(s);
    s.SetInt("coins", 5);
    s.SetString("board", "0000");
    s.DeleteKey("old");
    EXPECT_EQ(s.GetInt("coins"), 5) << "a batch reads its own writes";
    EXPECT_FALSE(s.HasKey("old"));
    EXPECT_EQ(s.BatchDepth(), 1);
    EXPECT_TRUE(batch.Commit());
    EXPECT_EQ(s.BatchDepth(), 0);
    EXPECT_EQ(s.GetInt("coins"), 5);
    EXPECT_EQ(s.GetString("board"), "0000");
    EXPECT_FALSE(s.HasKey("old"));
}

TYPED_TEST(StoreBatch, ABatchNotCommittedLeavesNothing) {
    PrefStore& s = this->store();
    s.SetInt("coins", 40);
    {
        PrefBatch batch(s);
        s.SetInt("coins", 1000);
        s.SetString("new", "x");
        s.DeleteKey("coins");
    }  // never committed: an early return, a step cut short
    EXPECT_EQ(s.GetInt("coins"), 40);
    EXPECT_FALSE(s.HasKey("new"));
    EXPECT_EQ(s.BatchDepth(), 0);
}

TYPED_TEST(StoreBatch, InnerBatchesJoinTheOuterOneOrUndoOnlyThemselves) {
    PrefStore& s = this->store();
    {
        PrefBatch outer(s);
        s.SetInt("a", 1);
        {
            PrefBatch kept(s);
            s.SetInt("b", 2);
            EXPECT_TRUE(kept.Commit());
        }
        {
            PrefBatch dropped(s);
            s.SetInt("a", 99);
            s.SetInt("c", 3);
        }
        EXPECT_EQ(s.GetInt("a"), 1);
        EXPECT_FALSE(s.HasKey("c"));
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_EQ(s.GetInt("b"), 2);
    {
        PrefBatch outer(s);
        PrefBatch inner(s);
        s.SetInt("b", 7);
        EXPECT_TRUE(inner.Commit());
    }  // the outer one is dropped, and with it what the inner one kept
    EXPECT_EQ(s.GetInt("b"), 2);
}

// A scope holding a batch can end after its store was closed (a world torn down after the
// program's store): the batch then ends without touching it, committed or dropped.
TYPED_TEST(StoreBatch, ClosingTheStoreUnderAnOpenBatchIsHarmless) {
    auto committed = std::make_unique<PrefBatch>(this->store());
    auto dropped = std::make_unique<PrefBatch>(this->store());
    this->store().SetInt("k", 1);
    this->held.reset();
    dropped.reset();
    EXPECT_FALSE(committed->Commit());
}

class SqliteBatch : public ::testing::Test {
protected:
    PrefStore& prefs() { return *held; }
    StoreFolder folder;
    std::unique_ptr<PrefStore> held;
    std::string path = folder.Path("prefs.db");
};

// Until the commit, the file (a later start, another connection) holds the old values;
// a store closed with its batch open (a crash) leaves them too.
TEST_F(SqliteBatch, TheFileChangesOnlyAtTheCommit) {
    held = engine::OpenSqlitePrefStore(path);
    prefs().SetInt("coins", 10);
    {
        PrefBatch batch(prefs());
        prefs().SetInt("coins", 20);
        prefs().SetInt("board", 5);
        EXPECT_EQ(storetest::PeekInt(path, "coins"), 10);
        EXPECT_EQ(storetest::PeekInt(path, "board"), -1);
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(storetest::PeekInt(path, "coins"), 20);
    EXPECT_EQ(storetest::PeekInt(path, "board"), 5);

    auto store = engine::OpenSqlitePrefStore(path);
    store->BeginBatch();
    store->SetInt("coins", 30);
    store.reset();
    EXPECT_EQ(storetest::PeekInt(path, "coins"), 20);
}

TEST_F(SqliteBatch, TheCommitHookRunsOncePerTransaction) {
    held = engine::OpenSqlitePrefStore(path);
    int commits = 0;
    prefs().SetCommitHook([&] { ++commits; });
    prefs().SetInt("single", 1);
    EXPECT_EQ(commits, 1);
    {
        PrefBatch batch(prefs());
        prefs().SetInt("a", 1);
        {
            PrefBatch inner(prefs());
            prefs().SetInt("b", 1);
            inner.Commit();
        }
        EXPECT_EQ(commits, 1) << "nothing is on disk yet";
        batch.Commit();
    }
    EXPECT_EQ(commits, 2);
    {
        PrefBatch dropped(prefs());
        prefs().SetInt("c", 1);
    }
    EXPECT_EQ(commits, 2);
    SPP::Spp spp(prefs());
    spp.SetCoin(12);  // a value pair: one transaction
    EXPECT_EQ(commits, 3);
    spp.SaveGame(std::vector<int>(25, 1), std::vector<int>{2, 3});
    EXPECT_EQ(commits, 4) << "board, tray and score in one";
}

// A write that fails inside a batch drops the whole batch: the writes before it are not
// stored either, and the commit says so.
TEST_F(SqliteBatch, AFailedWriteDropsTheWholeBatch) {
    held = engine::OpenSqlitePrefStore(path);
    prefs().SetInt("coins", 10);
    ASSERT_TRUE(storetest::ExecOn(path,
                                  "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    PrefBatch batch(prefs());
    prefs().SetInt("coins", 11);
    prefs().SetInt("poison", 1);
    prefs().SetInt("after", 1);
    EXPECT_FALSE(batch.Commit());
    EXPECT_EQ(prefs().GetInt("coins"), 10);
    EXPECT_FALSE(prefs().HasKey("after"));
    EXPECT_EQ(storetest::PeekInt(path, "coins"), 10);
    prefs().SetInt("coins", 13);  // the store works on
    EXPECT_EQ(storetest::PeekInt(path, "coins"), 13);
}

}  // namespace
