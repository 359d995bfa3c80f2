// The same store over the real SQLite file: progress survives a restart, and the
// integer/text distinction the pair reads rely on holds there too.
#include <filesystem>
#include <unistd.h>

#include "StoreFixture.h"
#include "game/persistence/Keys.h"

using SPP::Keys;
using SPP::Spp;

namespace {

// Reruns the base fixture's setup, then swaps its in-memory store for one on a scratch file;
// calling Open() again mid-test stands in for a restart.
class SqliteStore : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        path = std::filesystem::path(QUORVEL_TEST_SCRATCH) / ("spp-" + std::to_string(::getpid()) + ".sqlite");
        // A file left by an earlier process with the same id would otherwise supply old values.
        std::filesystem::remove(path);
        Open();
    }
    void TearDown() override {
        // Swapping in a memory store closes the SQLite one, so its files are deleted only after
        // the connection is gone.
        UseStore(std::make_unique<engine::MemoryPrefStore>());
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
        StoreFixture::TearDown();
    }
    void Open() {
        auto store = engine::OpenSqlitePrefStore(path.string());
        // On failure this returns from Open() alone, and the caller carries on with the previous
        // store.
        ASSERT_TRUE(store);
        UseStore(std::move(store));
    }
    std::filesystem::path path;
};

TEST_F(SqliteStore, ProgressSurvivesARestart) {
    spp().SetCoin(345);
    spp().SetLocalScore(77);
    spp().SaveGame(std::vector<int>(25, 2), std::vector<int>{1, 5});
    spp().ShopTheme(8);
    // The new Spp has only the file to read from.
    Open();
    EXPECT_EQ(spp().GetCoin(), 345);
    EXPECT_EQ(spp().GetGameScore(), 77);
    EXPECT_EQ(spp().GetActiveTheme(), 8);
    std::optional<std::vector<int>> tray;
    ASSERT_TRUE(spp().LoadGame(tray));
    EXPECT_EQ(tray, (std::vector<int>{1, 5}));
}

TEST_F(SqliteStore, EditedPlainCopyAndWrongKindsFallBack) {
    spp().SetCoin(345);
    // Only the plain half of the pair changes, so the read gives 0, neither 345 nor 9999.
    prefs().SetInt(Keys::Coin, 9999);
    EXPECT_EQ(spp().GetCoin(), 0);
    spp().SetScore(12);
    // Same digits, but stored as text: the score reads as 0, not 12.
    prefs().SetString(Keys::Score, "12");
    EXPECT_EQ(spp().GetScore(), 0);
    prefs().SetInt(Keys::GameSaved, 5);
    std::optional<std::vector<int>> tray;
    EXPECT_FALSE(spp().LoadGame(tray));
}

}  // namespace
