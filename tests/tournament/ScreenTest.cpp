// The tournament screens inside the real menu scene: the menu's tournament button, the
// name dialog and its rules, the ranking rows and their pages, the player's standing,
// the reward through the menu's coin dialog, the time left and the back key.
#include <filesystem>
#include <unistd.h>

#include "TournamentFixture.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toast.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/TranslateManager.h"
#include "game/localisation/UHindi.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuScene.h"
#include "game/persistence/Spp.h"
#include "game/tournament/TournamentCommands.h"
#include "game/tournament/TournamentItem.h"
#include "game/tournament/TournamentLook.h"
#include "game/tournament/TournamentScreen.h"
#include "game/ui/DialogEvent.h"
#include "platform/analytics/Analytics.h"
#include "platform/system/SystemBridge.h"
#include "support/Recorded.h"
#include "tests/fixture/GameFixture.h"

namespace tournamenttest {
namespace {

using Tournament::ExchangeResult;
using Tournament::TournamentItem;
using Tournament::TournamentManager;

SPP::Spp& Store() { return fixture::TheServices().spp; }

engine::GameObject* Find(const std::string& name) { return engine::World::Get().FindAny(name); }

bool Active(const std::string& name) {
    engine::GameObject* o = Find(name);
    return o && o->activeInHierarchy();
}

std::string TextOf(engine::GameObject* o) {
    const auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
}
std::string TextOf(const std::string& name) { return TextOf(Find(name)); }

std::string Users(int count) {
    std::string json = "[";
    for (int i = 1; i <= count; ++i)
        json += (i > 1 ? "," : "") + std::string(R"({"name":"P)") + std::to_string(i) + R"(","score":)" +
                std::to_string(1000 - i) + "}";
    return json + "]";
}

// The whole menu scene with the tournament screens built in, on a fresh store.
class ScreenTest : public TournamentTest {
protected:
    void SetUp() override {
        TournamentTest::SetUp();
        fixture::ResetServices();  // without the runner's minimal dialog
        engine::Canvas::SetWindowSize(1080, 1920);
        dir_ = fixture::MakeTestFolder("tournament-screen");
        fixture::TheServices().analytics.SetLogFile((dir_ / "analytics.jsonl").string());
        // A returning player: no privacy notice, no prompts.
        Store().SetIsFirstInstall(0);
        Store().SetIsFirstGame(false);
        Store().IsFirstMenuForAd = false;

        screen_ = std::make_shared<Menu::MenuScreen>(fixture::TheServices());
        Tournament::RegisterTournamentScreen(*screen_);
        Menu::BuildMenuScene(screen_);
        Frames(60);
        manager_ = engine::World::Get().FindObjectOfType<TournamentManager>(true);
        ASSERT_NE(manager_, nullptr);
        menu_ = engine::World::Get().FindObjectOfType<Menu::MenuManager>();
        ASSERT_NE(menu_, nullptr);
        support::Recorded().TakeShown();
    }
    void TearDown() override {
        TournamentTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(1.0 / 60.0);
    }
    static void Press(const std::string& name) {
        engine::GameObject* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name;
        auto* b = o->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->interactable()) << name;
        b->Click();
        Frames(1);
    }
    static void Back() {
        engine::World::Get().input().BackKey();
        Frames(1);
    }
    // The menu's tournament button, then the exchange to its end and the slide-in.
    ExchangeResult OpenFromMenu() {
        Press("btnTournament");
        EXPECT_TRUE(Tournament::RunExchangeToEnd(manager(), 10));
        Frames(40);
        return manager().LastResult();
    }
    void Type(const std::string& text) {
        engine::InputField& field = *manager().inpName;
        field.Focus();
        field.SetText("");
        field.Append(text);
    }
    std::vector<TournamentItem*> Rows() { return panel().Rows(); }
    std::vector<int> ShownRows() {
        std::vector<int> shown;
        const auto rows = Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->gameObject().activeSelf()) shown.push_back(static_cast<int>(i) + 1);
        return shown;
    }
    static bool Interactable(const std::string& name) {
        engine::GameObject* o = Find(name);
        return o && o->GetComponent<engine::Button>()->interactable();
    }

    Menu::MenuManager* menu_ = nullptr;
    std::shared_ptr<Menu::MenuScreen> screen_;
    std::filesystem::path dir_;
};

TEST(NameRulesTest, EnteredNamesAreTrimmedAndNeedFourToTwentyFourPrintableCharacters) {
    struct Case {
        std::string input, name, toast;
    };
    const std::string shortText = TournamentManager::NameShortText, invalid = TournamentManager::NameInvalidText;
    const Case cases[] = {
        {"", "", shortText},
        {"Ali", "", shortText},
        {"  Ali \t", "", shortText},
        {"Alic ", "Alic", ""},
        {" Alice Smith ", "Alice Smith", ""},
        {"日本語名", "日本語名", ""},  // four characters, twelve bytes
        {"محمد", "محمد", ""},
        {std::string(24, 'x'), std::string(24, 'x'), ""},
        {"Ab\u202Ecd", "", invalid},  // a bidi override the server refuses
        {"Ab\uFEFFcd", "", invalid},
        {"सीता", "सीता", ""},          // four code points in two clusters: the server keeps it too
        {"علي", "", shortText},        // three: enough to post, not to enter
        {"Zoe\u0308", "", shortText},  // three after NFC
        {"Jose\u0301", "José", ""},
        {"Bo\u200Db", "", invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input '" + c.input + "'");
        const auto entered = TournamentManager::CheckEnteredName(c.input);
        EXPECT_EQ(entered.name, c.name);
        EXPECT_EQ(entered.toast, c.toast);
    }
}

TEST_F(ScreenTest, FirstOpeningAsksForANameAndAFourLetterNameIsStoredAndPosted) {
    ServerProcess server;
    UseServer(server.Url());
    Store().SetWeekScore(75);

    Press("btnTournament");
    ASSERT_TRUE(manager().IsNameDialogOpen());
    EXPECT_TRUE(manager().inpName->focused());  // typing goes straight in
    EXPECT_FALSE(manager().gobWaiting->activeSelf());

    // The field keeps 24 characters at most.
    Type(std::string(30, 'a'));
    EXPECT_EQ(manager().inpName->text(), std::string(24, 'a'));
    EXPECT_EQ(TextOf("txvNameCount"), "24 / 24");

    Type("Ali");
    Press("BtnSetName");
    EXPECT_EQ(support::Recorded().TakeShown(), std::vector<std::string>{"name is short!!!"});
    EXPECT_TRUE(manager().IsNameDialogOpen());
    EXPECT_EQ(Store().GetTournamentName(), "");

    Type("Alic ");
    Press("BtnSetName");
    EXPECT_FALSE(manager().IsNameDialogOpen());
    EXPECT_EQ(Store().GetTournamentName(), "Alic");
    ASSERT_TRUE(Tournament::RunExchangeToEnd(manager(), 10));
    ASSERT_EQ(manager().LastResult(), ExchangeResult::Shown) << manager().LastToast();
    Frames(40);

    EXPECT_FALSE(Active("gobTournament"));
    EXPECT_TRUE(Active("pnlTournamentAnimated"));
    EXPECT_EQ(manager().inpName->text(), "");
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(TextOf(Rows()[0]->txvName.gameObject()), "Alic");
    EXPECT_EQ(TextOf(Rows()[0]->txvPoint.gameObject()), "75");
    EXPECT_TRUE(Rows()[0]->highlighted());
    EXPECT_EQ(TextOf("txvMyName"), "Alic");
    EXPECT_EQ(TextOf("txvMyRank"), "1");
    EXPECT_EQ(TextOf("txvMyPoints"), "75");
    EXPECT_EQ(TextOf("txv1User"), "700");
    EXPECT_EQ(TextOf("txv3User"), "300");
    EXPECT_EQ(Store().GetWeekScore(), 0);

    // The next opening posts at once with the stored name.
    Back();
    Frames(40);
    EXPECT_EQ(OpenFromMenu(), ExchangeResult::Shown);
    EXPECT_FALSE(manager().IsNameDialogOpen());
}

// Names of every script the game shows are typed, posted to the real server, kept and
// ranked: no player is refused for counting characters differently than the server.
TEST_F(ScreenTest, NamesOfEveryScriptAreTypedPostedAndRanked) {
    ServerProcess server;
    UseServer(server.Url());
    const std::vector<std::string> names = {"सीता", "गीता", "रामू", "José"};
    int points = 50;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Store().SetTournamentImei("");  // a new player each time
        Store().SetTournamentName("");
        Store().SetWeekScore(points += 10);
        Press("btnTournament");
        ASSERT_TRUE(manager().IsNameDialogOpen());
        Type(name);
        Press("BtnSetName");
        EXPECT_TRUE(support::Recorded().TakeShown().empty());
        EXPECT_EQ(Store().GetTournamentName(), name);
        ASSERT_TRUE(Tournament::RunExchangeToEnd(manager(), 10));
        ASSERT_EQ(manager().LastResult(), ExchangeResult::Shown) << manager().LastToast();
        Frames(40);
        Back();
        Frames(40);
    }
    // Three code points are too few to enter (the dialog says "name is short!!!") but
    // enough to post once stored.
    for (const std::string name : {"Zoë", "علي"}) {
        Store().SetTournamentImei("");
        Store().SetTournamentName(name);
        Store().SetWeekScore(points += 10);
        EXPECT_EQ(OpenFromMenu(), ExchangeResult::Shown) << manager().LastToast();
        Back();
        Frames(40);
    }
    std::vector<std::string> ranked;
    for (const Tournament::TournamentUser& user : panel().Users().users) ranked.push_back(user.name);
    EXPECT_EQ(ranked, (std::vector<std::string>{"علي", "Zoë", "José", "रामू", "गीता", "सीता"}));
}

// A stored name the server refuses (stored by an older game, or under an older rule)
// must not lock the player out: the name dialog comes back with the name to mend and
// the reason, and the week's points wait for the next accepted post.
TEST_F(ScreenTest, AStoredNameTheServerRefusesBringsTheNameDialogBackAndThePointsWait) {
    ScriptedServer server;
    UseServer(server.Url());
    server.Reply(200, R"({"status":false,"message":"error","reason":"bad_name"})");
    Store().SetTournamentName("Alice");
    Store().SetWeekScore(300);

    EXPECT_EQ(OpenFromMenu(), ExchangeResult::NameRefused);
    EXPECT_TRUE(manager().IsNameDialogOpen());
    EXPECT_TRUE(Active("gobTournament"));
    EXPECT_EQ(manager().inpName->text(), "Alice");
    EXPECT_EQ(TextOf("txvNameCount"), "5 / 24");
    EXPECT_EQ(support::Recorded().TakeShown(), std::vector<std::string>{TournamentManager::NameInvalidText});
    EXPECT_EQ(Store().GetWeekScore(), 300);
    EXPECT_EQ(Store().GetTournamentDate(), -1);  // nothing settled

    server.Reply(200, Envelope(Payload(Users(1))));
    Type("Alicia");
    Press("BtnSetName");
    ASSERT_TRUE(Tournament::RunExchangeToEnd(manager(), 10));
    EXPECT_EQ(manager().LastResult(), ExchangeResult::Shown);
    EXPECT_EQ(Store().GetTournamentName(), "Alicia");
    std::string sentPoints;
    for (const auto& field : server.lastForm())
        if (field.name == "pnt") sentPoints = field.value;
    EXPECT_EQ(sentPoints, "300");
    EXPECT_EQ(Store().GetWeekScore(), 0);

    // A stored name with a character the rule refuses is not posted at all.
    Back();
    Frames(40);
    Store().SetTournamentName("Bo\u200Db");
    const int requests = server.requests();
    EXPECT_EQ(OpenFromMenu(), ExchangeResult::NameDialog);
    EXPECT_EQ(server.requests(), requests);
    EXPECT_EQ(support::Recorded().TakeShown(), std::vector<std::string>{TournamentManager::NameInvalidText});
}

// The name box draws what is typed as the panel and its rows draw a name: Arabic joined
// and right to left, Devanagari through the legacy font; the caret at the logical end.
TEST_F(ScreenTest, TheNameBoxDrawsANameAsTheRankingDrawsIt) {
    Press("btnTournament");
    ASSERT_TRUE(manager().IsNameDialogOpen());
    engine::InputField& field = *manager().inpName;
    const engine::Text& box = *field.gameObject().GetComponent<engine::Text>();
    engine::Text& label = engine::CreateObject("label").AddComponent<engine::Text>();
    engine::Text& caret = engine::CreateObject("caret").AddComponent<engine::Text>();
    struct Case {
        std::string name;
        std::string font;
        bool rightToLeft;
    };
    const Case cases[] = {{"مُحَمَّد علي", "Fonts/en", true}, {"सीता राम", "Fonts/hi", false}, {"Zoë", "Fonts/en", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type(c.name);
        field.Blur();
        Localisation::UHindi::DetectLanguage(c.name, label);
        EXPECT_EQ(box.text, label.text);
        EXPECT_EQ(box.font, c.font);
        EXPECT_EQ(label.font, c.font);
        EXPECT_EQ(box.rightToLeft, c.rightToLeft);

        // Focused, the caret sits at the end of the text as it reads.
        Tournament::ShowTypedName(c.name, "|", caret);
        if (c.rightToLeft) EXPECT_EQ(caret.text, "|" + label.text);
        else if (c.font == "Fonts/hi") EXPECT_EQ(caret.text, label.text + "\uE07C");  // the font's own bar
        else EXPECT_EQ(caret.text, label.text + "|");
    }

    // The counter counts code points and starts from the box's content at every opening.
    Type("सीता");
    EXPECT_EQ(TextOf("txvNameCount"), "4 / 24");
    Back();
    Frames(40);
    Press("btnTournament");
    ASSERT_TRUE(manager().IsNameDialogOpen());
    EXPECT_EQ(TextOf("txvNameCount"), "0 / 24");
    // Empty and without focus, the placeholder is drawn in the box's own font.
    field.Blur();
    EXPECT_EQ(box.text, field.placeholder);
}

TEST_F(ScreenTest, APushMessageOpensTheTournamentAtTheMenusRefreshAboveTheTopBar) {
    // The dialog sits in the menu's dialog layer, over the top bar and under the coin dialog.
    engine::GameObject* dialog = Find("gobTournament");
    ASSERT_NE(dialog->parent(), nullptr);
    EXPECT_EQ(dialog->parent()->name(), "Dialogs");
    EXPECT_LT(dialog->GetSiblingIndex(), Find("dialogCoin")->GetSiblingIndex());

    screen_->IsTournament = true;
    menu_->UpdateUi();
    EXPECT_FALSE(screen_->IsTournament);
    EXPECT_TRUE(Active("gobTournament"));
    EXPECT_TRUE(manager().IsNameDialogOpen());  // no name stored yet
}

TEST_F(ScreenTest, BackKeyOnTheNameDialogClosesBothDialogsStopsTheExchangeThenTheMenuHandlesIt) {
    ScriptedServer server;
    UseServer(server.Url());
    server.Reply(200, Envelope(Payload(Users(1))));

    Press("btnTournament");
    ASSERT_TRUE(manager().IsNameDialogOpen());
    Type("Bob");
    Back();
    EXPECT_FALSE(manager().IsNameDialogOpen());
    EXPECT_FALSE(manager().IsExchangeRunning());
    EXPECT_EQ(manager().inpName->text(), "");
    Frames(40);
    EXPECT_FALSE(Active("gobTournament"));
    EXPECT_EQ(server.requests(), 0);

    Back();  // the bare menu: the quit confirmation
    Frames(40);
    EXPECT_TRUE(Active("dialogQuit"));

    // The close button on the name dialog does the same.
    Back();
    Frames(40);
    Press("btnTournament");
    Press("btnNameClose");
    Frames(40);
    EXPECT_FALSE(Active("gobTournament"));
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(ScreenTest, RowsFollowTheRankingInPagesAndAreReplacedByTheNextReply) {
    ScriptedServer server;
    UseServer(server.Url());
    Store().SetTournamentName("P10");
    server.Reply(200, Envelope(Payload(Users(50), "0", "9")));  // zero-based rank 9: the tenth

    ASSERT_EQ(OpenFromMenu(), ExchangeResult::Shown);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 50u);
    for (int n = 1; n <= 50; ++n) {
        SCOPED_TRACE(n);
        const TournamentItem& row = *rows[static_cast<size_t>(n - 1)];
        EXPECT_EQ(TextOf(row.txvNumber.gameObject()), std::to_string(n));
        EXPECT_EQ(TextOf(row.txvName.gameObject()), "P" + std::to_string(n));
        EXPECT_EQ(TextOf(row.txvPoint.gameObject()), std::to_string(1000 - n));
        EXPECT_EQ(row.highlighted(), n == 10);
    }
    EXPECT_EQ(panel().MyRow(), 10);
    // Gold, silver and bronze for the first three, the plain disc after them.
    auto medal = [&](int n) { return rows[static_cast<size_t>(n - 1)]->imgMedal->color; };
    EXPECT_EQ(medal(1).r, Tournament::Look::gold.r);
    EXPECT_EQ(medal(2).r, Tournament::Look::silver.r);
    EXPECT_EQ(medal(3).r, Tournament::Look::bronze.r);
    EXPECT_EQ(medal(4).r, Tournament::Look::plainMedal.r);

    // Eight rows a page, seven pages.
    EXPECT_EQ(ShownRows(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(Active("gobPager"));
    EXPECT_EQ(TextOf("txvPage"), "1 / 7");
    EXPECT_FALSE(Interactable("btnPrevPage"));
    Press("btnNextPage");
    EXPECT_EQ(ShownRows(), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(rows[9]->gameObject().localPosition.y, rows[1]->gameObject().localPosition.y);
    for (int i = 0; i < 6; ++i) panel().BtnNextPage();
    EXPECT_EQ(ShownRows(), (std::vector<int>{49, 50}));
    EXPECT_EQ(TextOf("txvPage"), "7 / 7");
    EXPECT_FALSE(Interactable("btnNextPage"));
    EXPECT_TRUE(Interactable("btnPrevPage"));

    // A new reply replaces every row; names arrive in any script and with "|" intact.
    Back();
    Frames(40);
    server.Reply(
        200, Envelope(Payload(R"([{"name":"Bo\u007cb","score":9},{"name":"محمد","score":8},{"name":"राहुल","score":7}])",
                              "0", "x")));
    ASSERT_EQ(OpenFromMenu(), ExchangeResult::Shown);
    Frames(1);  // the old rows are gone at the end of the frame
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Find("scrContent")->childCount(), 3);
    const engine::Text& bob = *rows[0]->txvName;
    const engine::Text& arabic = *rows[1]->txvName;
    const engine::Text& hindi = *rows[2]->txvName;
    EXPECT_EQ(bob.text, "Bo|b");
    EXPECT_EQ(bob.font, "Fonts/en");
    EXPECT_EQ(arabic.font, "Fonts/en");
    EXPECT_TRUE(arabic.rightToLeft);
    EXPECT_EQ(hindi.font, "Fonts/hi");
    EXPECT_EQ(TextOf("txvMyRank"), "51");  // an unreadable rank: nobody is highlighted
    EXPECT_EQ(panel().MyRow(), 0);
    EXPECT_FALSE(Active("gobPager"));
    EXPECT_FALSE(Active("gobEmpty"));

    Back();
    Frames(40);
    server.Reply(200, Envelope(Payload("[]")));
    ASSERT_EQ(OpenFromMenu(), ExchangeResult::Shown);
    Frames(1);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Active("gobEmpty"));
    EXPECT_TRUE(Active("pnlTournamentAnimated"));
}

TEST_F(ScreenTest, RewardShowsTheMenusCoinDialogOverThePanelAndBackClosesItFirst) {
    ScriptedServer server;
    UseServer(server.Url());
    Store().SetTournamentName("Alice");
    Store().SetCoin(5);
    server.Reply(200, Envelope(Payload(Users(3), "200")));

    ASSERT_EQ(OpenFromMenu(), ExchangeResult::Shown);
    EXPECT_EQ(Store().GetCoin(), 205);
    ASSERT_TRUE(Active("dialogCoin"));
    EXPECT_NE(TextOf(Find("dialogCoin")->FindDeep("txvCoinCount")).find("200"), std::string::npos);

    Back();
    Frames(40);
    EXPECT_FALSE(Active("dialogCoin"));
    EXPECT_TRUE(Active("pnlTournamentAnimated"));
    EXPECT_EQ(menu_->txvCoinCount->text, "205");  // the menu's coin label counted up

    // Two backs during the slide: it slides out once.
    auto& anim = *menu_->themeAnim;
    const auto fired = [&] {
        return std::count(anim.firedTriggers().begin(), anim.firedTriggers().end(), "hide tournament");
    };
    Back();
    Back();
    EXPECT_EQ(fired(), 1);
    Frames(40);
    EXPECT_FALSE(Active("pnlTournamentAnimated"));
}

TEST_F(ScreenTest, TimeLeftShowsDaysHoursAndMinutesAndTheMenuFollowsTheStoredEnd) {
    ScriptedServer server;
    UseServer(server.Url());
    Store().SetTournamentName("Alice");
    // One day, one hour, one minute and 31 seconds: the menu reads the stored end against the
    // wall clock, and the half minute keeps a slow, loaded machine within the same minute.
    server.Reply(200, Envelope(Payload(Users(1), "0", "0", "10", "90091")));
    ASSERT_EQ(OpenFromMenu(), ExchangeResult::Shown);
    EXPECT_EQ(TextOf("txvTime"), "01   :   01   :   01");
    Back();
    Frames(40);
    EXPECT_TRUE(Active("txvTournamentTimer"));
    EXPECT_EQ(TextOf("txvTournamentTimer"), "01 : 01 : 01");

    // A time that is not a number: zero left, and the menu shows the tournament finished.
    server.Reply(200, Envelope(Payload(Users(1), "0", "0", "10", "soon")));
    ASSERT_EQ(OpenFromMenu(), ExchangeResult::Shown);
    EXPECT_EQ(TextOf("txvTime"), "00   :   00   :   00");
    Back();
    Frames(40);
    EXPECT_FALSE(Active("txvTournamentTimer"));
    EXPECT_TRUE(Active("txvTournamentFinished"));
}

}  // namespace
}  // namespace tournamenttest
