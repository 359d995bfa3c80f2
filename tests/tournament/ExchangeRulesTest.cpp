// What the exchange sends and how it reads good replies: the stored id kept or replaced,
// the form, the name check, the payload shapes that are accepted, the effects on the
// store, and a reply that arrives after the dialog went away.
#include "TournamentFixture.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Toast.h"
#include "game/persistence/Spp.h"
#include "game/tournament/TournamentCommands.h"
#include "quorvel/protocol/CheckValue.h"
#include "quorvel/protocol/Text.h"
#include "quorvel/protocol/TournamentId.h"
#include "support/Recorded.h"
#include "support/RunUntil.h"

namespace tournamenttest {
namespace {

namespace p = quorvel::protocol;
using Tournament::ExchangeResult;
using Tournament::TournamentUser;
using Users = std::vector<TournamentUser>;
using namespace std::chrono_literals;

SPP::Spp& Store() { return fixture::TheServices().spp; }

const std::string kOneUser = R"([{"name":"Alice","score":120}])";

// Prepares a plain success: a usable stored id, a name long enough to post and a 200 reply with
// one user. A test then changes just the part it is about.
class ExchangeRulesTest : public TournamentTest {
protected:
    void SetUp() override {
        TournamentTest::SetUp();
        UseServer(server_.Url());
        server_.Reply(200, Envelope(Payload(kOneUser)));
        Store().SetTournamentImei(TestId(3));
        Store().SetTournamentName("Alice");
    }
    // Looks the field up in the last form the server received. "<missing>" tells an absent field
    // from one sent empty.
    std::string Sent(const std::string& field) const {
        for (const auto& f : server_.lastForm())
            if (f.name == field) return f.value;
        return "<missing>";
    }
    ScriptedServer server_;
};

// When replaced is true, the exchange must make a new id, send it and store it.
struct IdCase {
    std::string stored;
    bool replaced;
};

TEST_F(ExchangeRulesTest, StoredIdIsKeptWhenUsableAndReplacedOtherwise) {
    const std::string valid = TestId(99);
    const IdCase cases[] = {
        {"", true},
        {valid.substr(0, 19), true},        // 19 characters
        {valid + "x", true},                // 21 characters
        {valid.substr(0, 19) + "|", true},  // 20 characters, one the server never accepts
        {valid.substr(0, 19) + " ", true},  // 19 after trimming
        {valid, false},
        {"  " + valid + "\n", false},  // sent trimmed
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE("stored '" + c.stored + "'");
        // After a shown exchange the dialog is still leaving, so each round lets it finish before
        // the next one opens.
        Settle();
        Store().SetTournamentImei(c.stored);
        ASSERT_EQ(Exchange(), ExchangeResult::Shown);
        const std::string sent = Sent("imi");
        EXPECT_TRUE(p::IsValidTournamentId(sent)) << sent;
        if (c.replaced) {
            EXPECT_EQ(Store().GetTournamentImei(), sent);
            // Compared with the trimmed text, because that is what would have gone out had the
            // stored id been kept.
            EXPECT_NE(sent, std::string(p::TrimWhite(c.stored)));
        } else {
            EXPECT_EQ(sent, valid);
            EXPECT_EQ(Store().GetTournamentImei(), c.stored);  // left as it was
        }
    }
}

TEST_F(ExchangeRulesTest, PostsTheFiveFieldsInOrderWithCheckValuesOfTheId) {
    // Outer blanks must be gone from nme while the inner space stays. The name also has a
    // character outside ASCII, so the form has to carry UTF-8 intact.
    Store().SetTournamentName("  Zoë Q  ");
    Store().SetWeekScore(4321);
    ASSERT_EQ(Exchange(), ExchangeResult::Shown);
    const auto form = server_.lastForm();
    // ASSERT stops the test here on a wrong count; the lines below index form[0] to form[5] and
    // would read past the end.
    ASSERT_EQ(form.size(), 6u);
    const std::vector<std::string> names = {form[0].name, form[1].name, form[2].name,
                                            form[3].name, form[4].name, form[5].name};
    EXPECT_EQ(names, (std::vector<std::string>{"imi", "eim", "iem", "pnt", "nme", "psn"}));
    EXPECT_EQ(Sent("imi"), TestId(3));
    EXPECT_EQ(Sent("pnt"), "4321");
    EXPECT_EQ(Sent("nme"), "Zoë Q");
    // Both values are made from the id, but each is verified with its own positions. They are
    // checked through VerifyCheckValue against the id that was sent, not against fixed text.
    for (const auto& [field, positions] : {std::pair{"eim", p::kEimPositions}, std::pair{"iem", p::kIemPositions}}) {
        const std::string value = Sent(field);
        EXPECT_EQ(value.size(), 12u) << field;
        EXPECT_TRUE(p::VerifyCheckValue(value, TestId(3), positions)) << field << " " << value;
    }
}

// The post number stays the same while posts fail (so the server counts a post sent
// again after a lost reply once) and moves on with each accepted reply; a stored
// number that is damaged still gives a higher one.
TEST_F(ExchangeRulesTest, APostNumberIsKeptUntilAReplyIsAcceptedThenItRises) {
    // Reads the last form received, so call it only after an exchange that posted: on "<missing>"
    // std::stoull throws.
    const auto number = [this] { return std::stoull(Sent("psn")); };
    ASSERT_EQ(Exchange(), ExchangeResult::Shown);
    Settle();
    const auto first = number();
    ASSERT_EQ(Exchange(), ExchangeResult::Shown);
    Settle();
    const auto second = number();
    EXPECT_GT(second, first);
    server_.Reply(500, "lost");
    EXPECT_EQ(Exchange(), ExchangeResult::ConnectionError);
    // The post before this one was accepted, so the failing post already carries a new, higher
    // number.
    const auto failed = number();
    EXPECT_GT(failed, second);
    // No Settle is needed after the failure: a failed exchange switches its dialog off at once
    // instead of playing the exit animation.
    server_.Reply(200, Envelope(Payload(kOneUser)));
    ASSERT_EQ(Exchange(), ExchangeResult::Shown);
    Settle();
    // The repeat reuses the failed number. If 7 and 8 were accepted and 9 got the 500, the post
    // after it is 9 again, not 10.
    EXPECT_EQ(number(), failed);
    // Overwrites the stored number with text that does not parse. The next number must still
    // exceed the last one used, so falling back to a low start such as 1 would not do.
    fixture::Prefs().SetString("TournamentPostNumber", "damaged");
    ASSERT_EQ(Exchange(), ExchangeResult::Shown);
    EXPECT_GT(number(), failed);
}

TEST_F(ExchangeRulesTest, CheckValuesAreTwelveCharactersFramedByNumbersFrom10To98) {
    const std::string id = TestId(5);
    // Many rounds, so that the length and the bounds are tried on many made values instead of one.
    for (int i = 0; i < 500; ++i) {
        for (const std::string& value :
             {Tournament::TournamentManager::CreateEim(id), Tournament::TournamentManager::CreateIem(id)}) {
            ASSERT_EQ(value.size(), 12u);
            // The framing numbers are characters 0-1 and 10-11, with eight characters between
            // them. A lower bound of 10 keeps each number two digits wide, which the fixed offsets
            // and the length of 12 rely on.
            for (const int number : {std::stoi(value.substr(0, 2)), std::stoi(value.substr(10, 2))}) {
                ASSERT_GE(number, 10);
                ASSERT_LE(number, 98);
            }
        }
        const std::string made = Tournament::TournamentManager::CreateReagentCode();
        ASSERT_TRUE(p::IsValidTournamentId(made)) << made;
    }
    // An unusable id gives an empty value, not a shorter one.
    EXPECT_EQ(Tournament::TournamentManager::CreateEim("short"), "");
}

TEST_F(ExchangeRulesTest, NameOfTwoCharactersOrFewerOpensTheNameDialogWithoutARequest) {
    struct NameCase {
        std::string name;
        bool dialog;
    };
    // The count is neither bytes nor visible clusters but code points after composing. "éé" is 4
    // bytes and counts as 2; e with U+0301, twice, is four code points that compose to 2. "सीता"
    // shows as two clusters but counts as 4, so it is posted.
    const NameCase cases[] = {{"", true},        {"   ", true},     {"ab", true},
                              {"  ab \t", true}, {"éé", true},      {"e\u0301e\u0301", true},
                              {"abc", false},    {"日本人", false}, {" a b ", false},
                              {"علي", false},    {"सीता", false}};
    for (const NameCase& c : cases) {
        SCOPED_TRACE("name '" + c.name + "'");
        // A name dialog left by the previous round keeps the waiting dialog under it, so the back
        // key closes both before the next exchange.
        if (manager().IsNameDialogOpen()) manager().OnBackPress();
        Settle();
        // Emptied in every round, so that the id check below sees one made by this exchange.
        Store().SetTournamentImei("");
        Store().SetTournamentName(c.name);
        // The server counts over all rounds, so each round looks at the difference.
        const int requestsBefore = server_.requests();

        const ExchangeResult result = Exchange();

        EXPECT_EQ(result, c.dialog ? ExchangeResult::NameDialog : ExchangeResult::Shown);
        EXPECT_EQ(manager().IsNameDialogOpen(), c.dialog);
        EXPECT_EQ(server_.requests() - requestsBefore, c.dialog ? 0 : 1);
        // The id comes first, so it is made even when no request follows.
        EXPECT_TRUE(p::IsValidTournamentId(Store().GetTournamentImei()));
        if (c.dialog) {
            EXPECT_TRUE(DialogActive());  // the waiting dialog stays under the name dialog
            // A name that is merely too short opens the dialog without a toast.
            EXPECT_TRUE(support::Recorded().TakeShown().empty());
        }
    }
}

TEST_F(ExchangeRulesTest, BackKeyOnTheNameDialogClosesBothDialogs) {
    Store().SetTournamentName("ab");
    ASSERT_EQ(Exchange(), ExchangeResult::NameDialog);
    manager().OnBackPress();
    // The waiting dialog leaves through its exit animation, so it is checked only after that has
    // run.
    Settle();
    EXPECT_FALSE(manager().IsNameDialogOpen());
    EXPECT_FALSE(DialogActive());
    EXPECT_EQ(server_.requests(), 0);
}

// One good reply and how it must read. The message is the field list before Envelope wraps it;
// rank is the one-based text the panel shows, and points is text as well.
struct PayloadCase {
    const char* what;
    std::string message;
    Users users;
    std::string rank;
    int reward;
    std::string points;
    int seconds;
};

TEST_F(ExchangeRulesTest, AcceptedPayloadsAndHowTheirFieldsRead) {
    // After the users, Payload takes reward, rank, points and seconds. A rank of "4" reads as "5";
    // one that is no 32-bit integer, such as "first" or "99999999999", reads as "51". An
    // unreadable reward or time reads as 0. Blanks are dropped around rank, reward and time, but
    // points keeps its text exactly, so " 9 " stays " 9 ".
    const PayloadCase cases[] = {
        {"exactly 8 fields", Payload(kOneUser, "0", "4", "77", "90"), {{"Alice", 120}}, "5", 0, "77", 90},
        {"fields after the eighth ignored",
         Payload(kOneUser, "0", "0", "1", "60") + "|junk|more",
         {{"Alice", 120}},
         "1",
         0,
         "1",
         60},
        {"empty ranking", Payload("[]", "0", "0", "0", "100"), {}, "1", 0, "0", 100},
        {"missing members read as empty",
         Payload(R"([{"score":5},{"name":"Bo","extra":[1]}])"),
         {{"", 5}, {"Bo", 0}},
         "1",
         0,
         "10",
         3600},
        {"a name with | escaped", Payload(R"([{"name":"a\u007cb","score":3}])"), {{"a|b", 3}}, "1", 0, "10", 3600},
        {"blanks around numbers", Payload(kOneUser, " 0 ", " 2 ", " 9 ", " 30 "), {{"Alice", 120}}, "3", 0, " 9 ", 30},
        {"non-integer rank, reward and time",
         Payload(kOneUser, "lots", "first", "12x", "soon"),
         {{"Alice", 120}},
         "51",
         0,
         "12x",
         0},
        {"numbers beyond 32 bits",
         Payload(kOneUser, "0", "99999999999", "5", "99999999999"),
         {{"Alice", 120}},
         "51",
         0,
         "5",
         0},
    };
    for (const PayloadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Settle();
        // Both start above zero, so that coins left alone and a score set back to 0 can be told
        // from values never touched.
        Store().SetCoin(50);
        Store().SetWeekScore(8);
        server_.Reply(200, Envelope(c.message));
        ASSERT_EQ(Exchange(), ExchangeResult::Shown) << testing::PrintToString(support::Recorded().TakeLines());
        EXPECT_EQ(panel().Users().users, c.users);
        EXPECT_EQ(panel().OtherData().GetMyRank(), c.rank);
        EXPECT_EQ(panel().OtherData().GetReward(), c.reward);
        EXPECT_EQ(panel().OtherData().GetPoints(), c.points);
        EXPECT_EQ(panel().OtherData().GetTournamentTime(), c.seconds);
        // The reward reads as 0 in each case, so no coins are added.
        EXPECT_EQ(Store().GetCoin(), 50);
        EXPECT_EQ(Store().GetWeekScore(), 0);
        // A time of 0 stores an end of now, which the menu shows as finished.
        if (c.seconds == 0) EXPECT_EQ(Store().GetTournamentDate(), -1);
        else EXPECT_NEAR(Store().GetTournamentDate(), c.seconds, 1);
    }
}

TEST_F(ExchangeRulesTest, SuccessSlidesThePanelInClosesTheDialogAndPaysEveryPositiveReward) {
    engine::GameObject& menu = engine::CreateObject("themeAnim");
    auto& animator = menu.AddComponent<engine::Animator>();
    manager().mainAnimator = &animator;
    std::vector<int> shown;
    // A session made here lets the test put its own callback on onReward and record each amount
    // announced.
    manager().session = std::make_shared<Tournament::TournamentSession>(fixture::TheServices().spp);
    manager().session->onReward = [&](int coins) { shown.push_back(coins); };
    Store().SetCoin(5);
    server_.Reply(200, Envelope(Payload(kOneUser, "200")));

    ASSERT_EQ(Exchange(), ExchangeResult::Shown);
    // Checked before Settle: the slide-in trigger has fired by the time the exchange returns.
    EXPECT_EQ(animator.firedTriggers(), std::vector<std::string>{"show tournament"});
    Settle();
    EXPECT_FALSE(DialogActive());  // left through its exit animation
    // The same reply is paid a second time, as the game does not filter repeated rewards: 5 + 200
    // + 200 = 405 coins. Paying once is left to the server, which sends a reward only while it is
    // due.
    ASSERT_EQ(Exchange(), ExchangeResult::Shown);
    EXPECT_EQ(Store().GetCoin(), 405);
    EXPECT_EQ(shown, (std::vector<int>{200, 200}));

    Settle();
    server_.Reply(200, Envelope(Payload(kOneUser, "-300")));
    ASSERT_EQ(Exchange(), ExchangeResult::Shown);
    // A negative reward takes nothing away: the coins stay at 405 instead of falling to 105.
    EXPECT_EQ(Store().GetCoin(), 405);
}

struct LateReplyCase {
    const char* name;
    std::string body;
    bool settles;  // the reply reads: its tournament end and reward go into the store
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const LateReplyCase& c, std::ostream* os) { *os << c.name; }

// Inherits the ready store and server, and runs its test once for each reply in the list below.
class LateReplyTest : public ExchangeRulesTest, public ::testing::WithParamInterface<LateReplyCase> {};

// The server has counted the week score and settled the reward by the time it answers;
// a reply that finds its dialog gone is not shown, but its store changes still happen,
// so the points are not sent twice and the reward is not lost.
TEST_P(LateReplyTest, AReplyAfterTheDialogWentAwayIsNotShownButStoredAndPaid) {
    const LateReplyCase& c = GetParam();
    Store().SetWeekScore(12);
    Store().SetCoin(5);
    // The 300 ms delay holds the reply back until the dialog is closed; without it the exchange
    // could finish first and the late path would not be reached.
    server_.Reply(200, c.body, 300ms);
    ASSERT_TRUE(Tournament::OpenTournamentDialog(manager()));
    ASSERT_TRUE(manager().IsExchangeRunning());
    // Taken once the exchange is running, so that anything it stored before posting is not
    // mistaken for an effect of the reply.
    const auto storedBefore = Stored();

    manager().OnBackPress();  // the exit animation ends the exchange with the dialog
    Settle();
    ASSERT_FALSE(DialogActive());
    EXPECT_FALSE(manager().IsExchangeRunning());
    // Stopped is the result as soon as the dialog is gone, before any reply has been read.
    EXPECT_EQ(manager().LastResult(), ExchangeResult::Stopped);

    // Let the reply arrive and be delivered.
    testsupport::RunUntil([] { return engine::Http::pending() == 0; }, 1.0 / 60.0);
    EXPECT_EQ(server_.requests(), 1);
    EXPECT_FALSE(panel().HasData());
    EXPECT_TRUE(support::Recorded().TakeShown().empty());
    // The good reply pays 500 on top of 5, clears the score of 12 and stores an end about 3600
    // seconds away. The refused and unreadable ones must change nothing.
    if (c.settles) {
        EXPECT_EQ(Store().GetCoin(), 505);
        EXPECT_EQ(Store().GetWeekScore(), 0);
        EXPECT_NEAR(Store().GetTournamentDate(), 3600, 2);
    } else {
        EXPECT_EQ(Stored(), storedBefore);
    }
}

TEST_F(ExchangeRulesTest, ReopenedWhileTheFirstPostIsUnansweredTheSecondWaitsAndSendsNoPointsTwice) {
    Store().SetWeekScore(12);
    // The delay leaves the first post unanswered while the dialog is closed and opened again.
    server_.Reply(200, Envelope(Payload(kOneUser)), 300ms);
    ASSERT_TRUE(Tournament::OpenTournamentDialog(manager()));
    manager().OnBackPress();
    Settle();
    ASSERT_FALSE(DialogActive());

    // This exchange has to wait for the first reply, which sets the week score from 12 to 0, and
    // only then fill in its own form. Posting at once would send the 12 again.
    ASSERT_EQ(Exchange(), ExchangeResult::Shown);
    EXPECT_EQ(server_.requests(), 2);
    std::string points;
    for (const auto& field : server_.lastForm())
        if (field.name == "pnt") points = field.value;
    EXPECT_EQ(points, "0");  // the 12 went with the first post, whose reply started the week anew
}

// The last argument turns each case's name into the test's suffix, so the names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Replies, LateReplyTest,
                         ::testing::Values(LateReplyCase{"Good", Envelope(Payload(kOneUser, "500", "0", "12", "3600")),
                                                         true},
                                           LateReplyCase{"Refused", R"({"message":"error","status":false})", false},
                                           LateReplyCase{"Unreadable", "<html>busy</html>", false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tournamenttest
