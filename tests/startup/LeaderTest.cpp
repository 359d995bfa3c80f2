// The leaderboard wrapper over the game-services stand-in: sign-in with and without
// success, the pull of a higher online best, the leaderboard button while signed out,
// reports of a new best (once, and only while signed in), and the single instance.
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "StartupFixture.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "game/services/Leader.h"
#include "platform/gameservices/LeaderboardOverlay.h"
#include "support/Recorded.h"

namespace startuptest {
namespace {

using Services::Leader;

// Drives the Leader through a scripted game-services object: a test sets the sign-in result,
// online best, network or report outcome, calls the Leader, runs frames so that the answers
// arrive, and reads back the score, reports, log and toasts. Services are shared through
// TheServices() and renewed by each SetUp. The Take calls empty what they return, so each check
// sees only what came since the previous one. The last tests follow the online entry into its
// file.
class LeaderTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        refreshes_ = 0;
        // The callback holds this fixture's address, so TearDown clears it before the fixture
        // object goes away.
        fixture::TheServices().leader.SetMenuRefresh([this] { ++refreshes_; });
    }
    void TearDown() override {
        fixture::TheServices().leader.SetMenuRefresh({});
        StartupTest::TearDown();
    }
    static SPP::Spp& Store() { return fixture::TheServices().spp; }
    // Signs in and lets the entry pull finish; returns the log of it.
    static std::vector<std::string> SignIn() {
        // The second of game time (60 frames) covers both the sign-in answer and the score pull
        // that follows it. Taking the log here also keeps these lines out of later checks.
        fixture::TheServices().leader.LogIn();
        Run(1.0);
        return support::Recorded().TakeLines();
    }
    // The entry a client of the next run reads back from `file`.
    static std::optional<long long> Relaunched(const std::string& file) {
        // A separate GameServices object shares no memory with the one under test, so what it
        // returns can only come from the file.
        const platform::OverlayLanguage words;
        platform::GameServices next({}, words);
        next.SetStoreFile(file);
        return next.OnlineBest();
    }
    static std::vector<long long> Reported() {
        std::vector<long long> out;
        // Taking empties the list: a second call returns only reports made after the first.
        for (const auto& r : fixture::TheServices().gameServices.TakeReports()) out.push_back(r.score);
        return out;
    }

    int refreshes_ = 0;
};

TEST_F(LeaderTest, SignInAdoptsOnlyAHigherOnlineBest) {
    struct Case {
        int stored;
        std::optional<long long> online;
        int expected;
        bool menuRefreshed;
    };
    // The online best must be strictly higher to be adopted: 300 over 120 replaces the score and
    // refreshes the menu once, while 300 against 300 changes nothing. A missing entry counts as no
    // score, not as zero to be copied.
    const Case cases[] = {
        {120, 300, 300, true},
        {500, 300, 500, false},
        {300, 300, 300, false},
        {120, std::nullopt, 120, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // Each case renews the services and sets refreshes_ back to 0, so a refresh from an
        // earlier case is not counted.
        SetUp();
        Store().SetScore(c.stored);
        fixture::TheServices().gameServices.SetOnlineBest(c.online);
        const auto lines = SignIn();
        EXPECT_TRUE(Has(lines, "Login Sucess"));
        EXPECT_TRUE(fixture::TheServices().gameServices.IsAuthenticated());
        EXPECT_EQ(Store().GetScore(), c.expected);
        EXPECT_EQ(refreshes_, c.menuRefreshed ? 1 : 0);
        EXPECT_TRUE(support::Recorded().TakeShown().empty());
        TearDown();
    }
}

TEST_F(LeaderTest, FailedStartupSignInOnlyLogs) {
    fixture::TheServices().gameServices.SetSignInSucceeds(false);
    // An online best above the stored 120 makes a wrongful pull after the failed sign-in visible.
    fixture::TheServices().gameServices.SetOnlineBest(300);
    Store().SetScore(120);
    const auto lines = SignIn();
    EXPECT_TRUE(Has(lines, "Login failed"));
    EXPECT_FALSE(Has(lines, "Login Sucess"));
    EXPECT_FALSE(fixture::TheServices().gameServices.IsAuthenticated());
    EXPECT_EQ(Store().GetScore(), 120);
    EXPECT_TRUE(support::Recorded().TakeShown().empty());
    EXPECT_EQ(fixture::TheServices().gameServices.ShownBoard(), nullptr);
}

TEST_F(LeaderTest, ButtonWhileSignedOutSignsInPullsAndOpensTheScreen) {
    fixture::TheServices().gameServices.SetOnlineBest(300);
    Store().SetScore(120);
    fixture::TheServices().leader.BtnLeaderBoard();
    // Signed out: the report is dropped, not queued.
    EXPECT_EQ(fixture::TheServices().analytics.TakeEventNames(), std::vector<std::string>{"Open_Leaderboard"});
    // One press leads through sign-in, the pull that raises 120 to 300, and the opening of the
    // screen, all within this second.
    Run(1.0);
    EXPECT_TRUE(fixture::TheServices().gameServices.IsAuthenticated());
    EXPECT_TRUE(Reported().empty());
    EXPECT_EQ(fixture::TheServices().gameServices.TakeShownCount(), 1);
    ASSERT_NE(fixture::TheServices().gameServices.ShownBoard(), nullptr);
    EXPECT_EQ(Store().GetScore(), 300);
    // The screen lists the entry and closes with its button.
    EXPECT_NE(engine::World::Get().FindActive("Row0"), nullptr);
    fixture::TheServices().gameServices.ShownBoard()->Close();
    // The closed screen is looked up only after a frame has passed, so its removal can take
    // effect.
    Step();
    EXPECT_EQ(engine::World::Get().FindActive("Leaderboard"), nullptr);
}

// The screen reads as a leaderboard: a row per entry with its rank, name and score, the
// player's own row framed, the title and the line under it apart.
TEST_F(LeaderTest, TheScreenListsRanksNamesAndScoresAndMarksThePlayersRow) {
    // Only the second row belongs to the player, so only an object named "Mine1" may exist, not
    // "Mine0" or "Mine2".
    const std::vector<platform::LeaderboardEntry> rows = {
        {"Alice", 9000, "9000", 1, false}, {"You", 4820, "4820", 2, true}, {"Bob", 120, "120", 3, false}};
    platform::LeaderboardOverlay& board =
        platform::LeaderboardOverlay::Open(fixture::TheServices().overlayWords, "board", rows);
    engine::World& w = engine::World::Get();
    auto textOf = [&](const std::string& path) {
        const engine::GameObject* o = w.FindActive("Leaderboard")->Find(path);
        const auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string row = "Card/Row" + std::to_string(i) + "/";
        EXPECT_EQ(textOf(row + "Rank"), std::to_string(rows[i].rank));
        EXPECT_EQ(textOf(row + "Score"), rows[i].formattedValue);
        EXPECT_EQ(w.FindActive("Mine" + std::to_string(i)) != nullptr, rows[i].isLocalPlayer) << i;
    }
    EXPECT_EQ(textOf("Card/Row0/Name"), "Alice");
    auto box = [&](const std::string& name) {
        const auto* t = w.FindActive("Leaderboard")->Find("Card/" + name)->GetComponent<engine::Text>();
        engine::Vec2 c, size;
        float rotation = 0;
        // CanvasBox gives the centre and size, and y grows downwards: a centre at 100 with height
        // 40 spans 80 to 120. The title's bottom may therefore touch the top of the line under it
        // but not pass it.
        t->CanvasBox(c, size, rotation);
        return std::pair{c.y - size.y / 2, c.y + size.y / 2};  // top and bottom, downwards
    };
    EXPECT_LE(box("Title").second, box("Span").first);
    board.Close();
}

TEST_F(LeaderTest, ButtonWithAFailedSignInShowsOnlyTheToast) {
    fixture::TheServices().gameServices.SetSignInSucceeds(false);
    fixture::TheServices().leader.BtnLeaderBoard();
    Run(1.0);
    // The button tells the player about the failure, whereas a failed LogIn at start-up leaves
    // only a log line.
    EXPECT_EQ(support::Recorded().TakeShown(), std::vector<std::string>{"Error in login"});
    EXPECT_EQ(fixture::TheServices().gameServices.TakeShownCount(), 0);
    EXPECT_EQ(fixture::TheServices().gameServices.ShownBoard(), nullptr);
}

TEST_F(LeaderTest, ANewBestIsReportedOnceAndOnlyWhileSignedIn) {
    fixture::TheServices().leader;
    Store().SetLocalScore(0);
    Store().AddLocalScore(50);  // signed out: dropped
    Run(0.5);
    EXPECT_TRUE(Reported().empty());

    SignIn();
    EXPECT_TRUE(Reported().empty()) << "a score from before the sign-in was queued";
    // The earlier 50 still counts towards the local score although its report was dropped, so 50 +
    // 40 gives 90.
    Store().AddLocalScore(40);  // 90, a new best
    Run(0.5);
    EXPECT_EQ(Reported(), std::vector<long long>{90});
    EXPECT_TRUE(Has(support::Recorded().TakeLines(), "Update Score Success"));
    // A successful report also becomes the online entry.
    EXPECT_EQ(fixture::TheServices().gameServices.OnlineBest(), 90);

    Store().SetScore(1000);
    Store().AddLocalScore(5);  // 95, below the best
    Run(0.5);
    EXPECT_TRUE(Reported().empty());

    Store().SetGameScore(77);
    // Sends the game score of 77 although the best is 1000: this call does not ask for a new best.
    fixture::TheServices().leader.SubmitTodayRecord();
    Run(0.5);
    EXPECT_EQ(Reported(), std::vector<long long>{77});
}

TEST_F(LeaderTest, AFailedReportIsLoggedAndNotRetried) {
    SignIn();
    fixture::TheServices().gameServices.SetReportsSucceed(false);
    Store().SetScore(40);
    fixture::TheServices().leader.SubmitNewRecord();
    // Two seconds leave time for a second attempt to show up; the single 40 in the list proves
    // there was none.
    Run(2.0);
    EXPECT_EQ(Reported(), std::vector<long long>{40});
    EXPECT_TRUE(Has(support::Recorded().TakeLines(), "Update Score Fail"));
    // A failed report must not leave an online entry behind.
    EXPECT_EQ(fixture::TheServices().gameServices.OnlineBest(), std::nullopt);
}

TEST_F(LeaderTest, AnEntryThatIsNotAWholeNumberKeepsTheStoredScore) {
    Store().SetScore(120);
    Leader& leader = fixture::TheServices().leader;
    platform::LeaderboardScoreData none;
    // Data marked valid but without a player entry has to be accepted without touching the score.
    none.valid = true;
    leader.LoadTopScoreFromLeaderBoard(none);
    // The numeric score is 300 in each case, above the stored 120, so the score stays only if the
    // displayed text decides. "300x" and "1e5" are not plain whole numbers, and "99999999999" does
    // not fit a 32-bit int.
    for (const char* shown : {"", "abc", "300x", "1e5", "99999999999", "-"}) {
        SCOPED_TRACE(std::string("displayed '") + shown + "'");
        platform::LeaderboardScoreData data;
        data.valid = true;
        data.playerScore = platform::LeaderboardEntry{"You", 300, shown, 1};
        leader.LoadTopScoreFromLeaderBoard(data);
        EXPECT_EQ(Store().GetScore(), 120);
    }
    EXPECT_EQ(refreshes_, 0);
    platform::LeaderboardScoreData good;
    // Blanks around the number are allowed: " 300 " reads as 300.
    good.playerScore = platform::LeaderboardEntry{"You", 300, " 300 ", 1};
    leader.LoadTopScoreFromLeaderBoard(good);
    EXPECT_EQ(Store().GetScore(), 300);
}

TEST_F(LeaderTest, NoNetworkMeansNoPull) {
    fixture::TheServices().gameServices.SetOnlineBest(300);
    Store().SetScore(120);
    // The first pull happens with the network up and brings 300. The 900 set afterwards would
    // replace it if GetTopScore still pulled.
    SignIn();
    fixture::TheServices().gameServices.SetNetworkReachable(false);
    EXPECT_TRUE(fixture::TheServices().leader.IsInternetDisconnected());
    fixture::TheServices().gameServices.SetOnlineBest(900);
    fixture::TheServices().leader.GetTopScore();
    Run(1.0);
    EXPECT_EQ(Store().GetScore(), 300);
}

TEST_F(LeaderTest, TheServicesMakeOnePersistentLeader) {
    Leader& leader = fixture::TheServices().leader;
    EXPECT_TRUE(leader.gameObject().persistent);
    Step();
    // Comparing the address as well as the count shows that the one found is the services' own
    // Leader, not a replacement.
    const auto all = engine::World::Get().FindObjectsOfType<Leader>(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], &leader);
}

TEST_F(LeaderTest, TheOnlineEntryOutlivesTheProcessInItsFile) {
    const std::string file = (dir_ / "leaderboard.json").string();
    fixture::TheServices().gameServices.SetStoreFile(file);
    SignIn();
    Store().SetScore(640);
    fixture::TheServices().leader.SubmitNewRecord();
    Run(0.5);
    EXPECT_EQ(Relaunched(file), 640);

    // The text is broken JSON and its value is not a number. The temporary stream closes at the
    // end of this statement, so the file is complete when it is read again.
    std::ofstream(file) << "{\"best\": \"lots\"";
    // Setting the same path again reloads the file; the 640 held until now must not survive the
    // failed read.
    fixture::TheServices().gameServices.SetStoreFile(file);
    EXPECT_EQ(fixture::TheServices().gameServices.OnlineBest(), std::nullopt);
    EXPECT_TRUE(Has(support::Recorded().TakeLines(), "leaderboard file"));
}

// A write that fails only when the file is flushed (a full disk; here a file size limit
// of 0) keeps the entry already in the file instead of renaming an empty one over it.
TEST_F(LeaderTest, AFailedWriteOfTheEntryFileKeepsTheOldOne) {
    const std::string file = (dir_ / "leaderboard.json").string();
    fixture::TheServices().gameServices.SetStoreFile(file);
    fixture::TheServices().gameServices.SetOnlineBest(640);
    // Discards earlier lines, so the message checked below can come only from the failed write.
    support::Recorded().TakeLines();

    struct sigaction ignore {
    }, old{};
    // By default SIGXFSZ ends the process; with it ignored, a write past the limit fails with an
    // error that the code can handle.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit none = saved;
    // Only the soft limit drops, since an unprivileged process could not raise a lowered hard
    // limit again. The limit holds for the whole process, so it is restored before anything is
    // checked.
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    fixture::TheServices().gameServices.SetOnlineBest(700);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_TRUE(Has(support::Recorded().TakeLines(), "cannot write the leaderboard file"));
    EXPECT_EQ(Relaunched(file), 640);
}

}  // namespace
}  // namespace startuptest
