// The disk fills up in the middle of a game (a file size limit on this process): the
// player is told once, plays on with everything counted, and the first move after room
// comes back leaves the file holding the whole game as it is.
#include <algorithm>
#include <map>

#include "game/localisation/LanguageManager.h"
#include "game/persistence/StoreNotice.h"
#include "game/services/StoreWriteNotice.h"
#include "support/FileSizeLimit.h"
#include "support/Recorded.h"
#include "tests/gameplay/GameplayFixture.h"

namespace gameplaytest {
namespace {

using GamePlay::GameManager;

class FullDiskTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        path = (fixture::MakeTestFolder("gameplay") / "prefs.db").string();
        Relaunch(engine::OpenSqlitePrefStore(path));
        engine::Random::Seed(20240611);
        fixture::DropRecorded();
        Services::WatchStoreWrites(fixture::Prefs(), fixture::TheServices().languages);
    }
    // The file as the next start would find it.
    std::map<std::string, engine::PrefValue> OnDisk() const {
        auto store = engine::OpenSqlitePrefStore(path);
        return store ? store->All() : std::map<std::string, engine::PrefValue>{};
    }
    std::string path;
};

// The 1 dropped on (2, 2) merges twice: 3 + 3 coins.
const std::string kChainBoard = BoardWith({{Sq(2, 1), 1}, {Sq(2, 3), 1}, {Sq(1, 2), 2}, {Sq(3, 2), 2}});

TEST_F(FullDiskTest, ThePlayerIsToldOnceAndTheNextMoveWithRoomStoresTheWholeGame) {
    spp().SetCoin(100);
    spp().SetScore(100000);  // no new best score to announce in between
    StoreGame(kChainBoard, "1", 40);
    GameManager& gm = Start();
    const auto before = OnDisk();
    fixture::DropRecorded();
    {
        testsupport::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        ASSERT_TRUE(Drop(2, 2));
        Seconds(2.5);
        EXPECT_EQ(spp().GetCoin(), 106) << "the merges paid while the disk was full";
        ASSERT_TRUE(PlaceSomewhere(gm));
        Seconds(2.5);
        EXPECT_GT(prefs().UnstoredKeys(), 0u);
        EXPECT_EQ(OnDisk(), before) << "nothing reached the file, not half a step either";
    }
    const std::string notice = fixture::TheServices().languages.GetToastText(SPP::StoreWriteFailedKey());
    ASSERT_FALSE(notice.empty());
    const auto toasts = support::Recorded().TakeShown();
    EXPECT_EQ(std::count(toasts.begin(), toasts.end(), notice), 1) << "told once, not at every move";
    const int coins = spp().GetCoin();
    const std::string played = GridText(gm);

    ASSERT_TRUE(PlaceSomewhere(gm));  // room again
    Seconds(2.5);
    EXPECT_EQ(prefs().UnstoredKeys(), 0u);
    const auto disk = OnDisk();
    EXPECT_EQ(disk, prefs().All()) << "the file holds the game as it is";
    EXPECT_EQ(std::get<std::string>(disk.at(SPP::Keys::GameSaved)), GridText(gm));
    EXPECT_NE(GridText(gm), played);
    EXPECT_GE(std::get<std::int64_t>(disk.at(SPP::Keys::Coin)), coins);

    testsupport::FileSizeLimit fullAgain(0);
    ASSERT_TRUE(PlaceSomewhere(gm));
    Seconds(2.5);
    EXPECT_TRUE(support::Recorded().TakeShown().empty()) << "once per run";
}

}  // namespace
}  // namespace gameplaytest
