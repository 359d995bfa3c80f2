#include <cstdlib>

#include <nlohmann/json.hpp>

#include "game/services/AnalyticsEvents.h"
#include "game/services/DestroyAfter.h"
#include "game/services/G.h"
#include "game/services/Settings.h"
#include "game/services/Toast.h"
#include "game/localisation/LanguageManager.h"
#include "game/localisation/Word.h"
#include "engine/DrawList.h"
#include "engine/Time.h"
#include "engine/ui/Toast.h"
#include "engine/Shell.h"
#include "ServicesFixture.h"
#include "support/Recorded.h"

namespace servicestest {
namespace {

using Services::AnalyticsEvents;
using Services::G;

using HelpersTest = ServicesTest;

// Events are cast from raw numbers, not named constants, so a reordered enum fails here. The names
// are compared letter by letter, odd capitals included: number 10 must go out as "CliCk_Share".
TEST_F(HelpersTest, EveryEventIsSentByItsExactNameAndWrittenAsOneJsonLine) {
    const std::vector<std::pair<int, std::string>> names = {
        {0, "New_Install"}, {5, "Continue_Video"},   {10, "CliCk_Share"},   {11, "Click_Rate_Us"},
        {16, "Buy_Theme"},  {19, "Open_Tournament"}, {22, "Select_French"}, {23, "Select_Hindi"}};
    for (const auto& [value, name] : names)
        G::LogEvent(fixture::TheServices().analytics, static_cast<AnalyticsEvents>(value));
    // Each number must survive the trip to its name and back. Two events sharing a name would
    // fail, because the lookup can give back only one of them.
    for (int v = 0; v < Services::AnalyticsEventCount; ++v) {
        const auto ev = static_cast<AnalyticsEvents>(v);
        EXPECT_EQ(Services::AnalyticsEventFromName(Services::ToString(ev)), ev) << v;
    }

    const auto sent = fixture::TheServices().analytics.TakeEventNames();
    ASSERT_EQ(sent.size(), names.size());
    std::istringstream file(ReadFile(dir_ / "analytics.jsonl"));
    std::string line;
    std::size_t i = 0;
    // The counter lives outside the loop so both kinds of mismatch show: a surplus line stops at
    // the ASSERT before names is read past its end, and a lacking line leaves i too small for the
    // check after the loop.
    for (; std::getline(file, line); ++i) {
        ASSERT_LT(i, names.size());
        EXPECT_EQ(sent[i], names[i].second);
        const auto json = nlohmann::json::parse(line);
        EXPECT_EQ(json.at("event"), names[i].second);
        EXPECT_TRUE(json.at("time").is_string());
    }
    EXPECT_EQ(i, names.size());
    EXPECT_TRUE(fixture::TheServices().analytics.TakeEventNames().empty()) << "taken once";
}

// The result is an optional event, looked up by position in the language list.
TEST_F(HelpersTest, LanguageListPositionsMapToTheirEvents) {
    EXPECT_EQ(Services::LanguageSelectEvent(0), AnalyticsEvents::Select_English);
    EXPECT_EQ(Services::LanguageSelectEvent(1), AnalyticsEvents::Select_Arabic);
    // The last two positions cross over: position 2 gives event 23, Select_Hindi, and position 3
    // gives 22, Select_French. Adding the position to a base number would therefore log the wrong
    // language.
    EXPECT_EQ(static_cast<int>(*Services::LanguageSelectEvent(2)), 23);
    EXPECT_EQ(static_cast<int>(*Services::LanguageSelectEvent(3)), 22);
    // The list has four languages, so position 4 is the first one past the end and yields no
    // event.
    EXPECT_FALSE(Services::LanguageSelectEvent(4));
}

// The three fields are days, hours and minutes; leftover seconds are cut off, not rounded. 35999
// seconds is 9 hours, 59 minutes and 59 seconds, and shows as 00, 09, 59.
TEST_F(HelpersTest, SecondsToStringWritesDaysHoursMinutes) {
    struct Case {
        long long secs;
        const char* first;
        const char* second;
    };
    // The cases sit on the edges of the format: 59 seconds is still zero minutes, 600 seconds and
    // 36000 seconds are the first two-digit minute and hour, and 100 days widens the first field
    // to three digits instead of wrapping. The two text columns differ only in the spaces round
    // the colons, three against one.
    const Case cases[] = {
        {86400 + 3600 + 60 + 1, "01   :   01   :   01", "01 : 01 : 01"},
        {3599, "00   :   00   :   59", "00 : 00 : 59"},
        {864000, "10   :   00   :   00", "10 : 00 : 00"},
        {36000, "00   :   10   :   00", "00 : 10 : 00"},
        {35999, "00   :   09   :   59", "00 : 09 : 59"},
        {600, "00   :   00   :   10", "00 : 00 : 10"},
        {59, "00   :   00   :   00", "00 : 00 : 00"},
        {100LL * 86400 + 5 * 3600, "100   :   05   :   00", "100 : 05 : 00"},
        {-600, "00   :   00   :   00", "00 : 00 : 00"},  // a time already past shows zero
    };
    for (const auto& c : cases) {
        EXPECT_EQ(G::SecondsToString(c.secs), c.first) << c.secs;
        EXPECT_EQ(G::SecondsToString2(c.secs), c.second) << c.secs;
    }
}

// An id needs at least two parts joined by dots, and a part may not be empty or start with a digit
// or a hyphen. Characters that could change the address, such as a slash, question mark, hash or
// percent sign, are refused and not escaped.
TEST_F(HelpersTest, StorePageAcceptsOnlyReverseDomainIdsAndEncodesThem) {
    for (const char* bad :
         {"com.x/../evil", "https://evil", "a b", "", "com", ".com.x", "com..x", "com.x.", "1com.x", "com.1x",
          "com.x?id=y", "com.x#y", "com.x%2F", "-com.x", "com.x\n.y", "javascript:alert.x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(G::StorePageAddresses(fixture::TheServices().settings, bad));
        // The same id goes through the opening call as well, since a refusal has to stop the page
        // and not merely yield no address. An empty id counts as refused here; only leaving the
        // argument out means the game's own page.
        G::GoToGooglePage(fixture::TheServices().bridge, fixture::TheServices().settings, std::string(bad));
        EXPECT_TRUE(fixture::TheServices().bridge.TakeOpened().empty());
    }
    // The log is taken once after the loop, so this shows that refusals are logged, not that there
    // is one line for each id.
    EXPECT_TRUE(LogHas(support::Recorded().TakeLines(), "store page refused"));

    // Capitals, an underscore and a digit after a part's first letter are all allowed, and the id
    // keeps its letter case in both addresses.
    const auto page = G::StorePageAddresses(fixture::TheServices().settings, "com.Other_app.v2");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->web, "https://play.google.com/store/apps/details?id=com.Other_app.v2");
    EXPECT_EQ(page->market, "market://details?id=com.Other_app.v2");

    // Blanks, tabs and line ends around an id are trimmed before it is checked, while the same
    // characters inside one were refused above. Of the two addresses, the web one is opened.
    G::GoToGooglePage(fixture::TheServices().bridge, fixture::TheServices().settings,
                      std::string(" \tcom.other.app \n"));
    EXPECT_EQ(fixture::TheServices().bridge.TakeOpened(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.other.app"});
    // With no id given, the page is that of the application id in the settings.
    G::GoToGooglePage(fixture::TheServices().bridge, fixture::TheServices().settings);
    EXPECT_EQ(fixture::TheServices().bridge.TakeOpened(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=" +
                                       fixture::TheServices().settings.ApplicationId()});
}

TEST_F(HelpersTest, SettingsComeFromTheEnvironmentOnlyWhenUsable) {
    ::setenv("QUORVEL_SERVER", "http://10.0.0.5:9000/", 1);
    ::setenv("QUORVEL_APP_ID", "org.example.dice", 1);
    // Changed variables are picked up by Reload. The slash at the end of the server address is
    // dropped, so a path can be appended without doubling it.
    fixture::TheServices().settings.Reload();
    EXPECT_EQ(fixture::TheServices().settings.ServerAddress(), "http://10.0.0.5:9000");
    EXPECT_EQ(fixture::TheServices().settings.ApplicationId(), "org.example.dice");

    ::setenv("QUORVEL_SERVER", "file:///etc/passwd", 1);
    ::setenv("QUORVEL_APP_ID", "org.example/../x", 1);
    ::setenv("QUORVEL_STORE_URL", "https://evil.example/", 1);
    // Unusable values lead back to the built-in defaults, not to the good values loaded a moment
    // ago. The store address is held to more than being a well-formed web address: an https one on
    // another host is ignored too.
    fixture::TheServices().settings.Reload();
    EXPECT_EQ(fixture::TheServices().settings.ServerAddress(), "http://127.0.0.1:8787");
    EXPECT_EQ(fixture::TheServices().settings.ApplicationId(), "com.quorvel.game");
    EXPECT_EQ(fixture::TheServices().settings.StoreWebAddress(), "https://play.google.com/store/apps/details?id=");

    ::unsetenv("QUORVEL_SERVER");
    ::unsetenv("QUORVEL_APP_ID");
    ::unsetenv("QUORVEL_STORE_URL");
    // The variables belong to the whole process and would reach later tests. The checks above are
    // EXPECTs, which do not leave the test, so this clean-up is reached even after one fails; the
    // reload then makes the settings forget the last values.
    fixture::TheServices().settings.Reload();
}

TEST_F(HelpersTest, ShareCopiesTheBodyShowsAToastAndLogsIt) {
    // Line breaks, quotes and shell characters are in the text on purpose: it must come through as
    // plain data, neither expanded nor escaped. The title is not part of what is copied.
    const std::string body = "My best: 1234\n\nGet it: $(rm -rf ~) `x` \"q\"";
    G::ShareText(fixture::TheServices().bridge, fixture::TheServices().languages, "Quorvel Game", body);
    EXPECT_EQ(fixture::TheServices().bridge.TakeCopied(), std::vector<std::string>{body});
    EXPECT_EQ(support::Recorded().TakeShown().size(), 1u);
    EXPECT_TRUE(LogHas(support::Recorded().TakeLines(), body));
}

TEST_F(HelpersTest, ToastShowsOnScreen) {
    Services::Toast::Show(fixture::TheServices().languages, "connection error!!! retry again.");
    EXPECT_EQ(engine::ToastOverlay::current(), "connection error!!! retry again.");
    // The message is still up after 180 frames and gone after 60 more, so a long toast ends
    // between three and four seconds.
    Run(3.0);
    EXPECT_EQ(engine::ToastOverlay::current(), "connection error!!! retry again.") << "a long toast";
    Run(1.0);
    EXPECT_EQ(engine::ToastOverlay::current(), "");
}

// A toast is drawn like a label of its language: the language's font, Arabic joined and
// right to left, Hindi converted for its legacy font (whose ASCII codes draw Devanagari,
// so an English text there would show as the wrong letters). Showing one stores nothing.
TEST_F(HelpersTest, ToastsShowThePlayersLanguageInItsFont) {
    using Localisation::LanguageTypes;
    struct Case {
        LanguageTypes language;
        const char* font;
        engine::FontStyle style;
        bool rightToLeft;
    };
    const Case cases[] = {
        {LanguageTypes::en, "Fonts/en", engine::FontStyle::Normal, false},
        {LanguageTypes::ar, "Fonts/ar", engine::FontStyle::Bold, true},
        {LanguageTypes::hi, "Fonts/hi", engine::FontStyle::Bold, false},
        {LanguageTypes::fr, "Fonts/fr", engine::FontStyle::Normal, false},
    };
    auto* manager = (&fixture::TheServices().languages);
    ASSERT_NE(manager, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(Localisation::LanguageName(c.language));
        // The language is written straight to the stored preference as a number. No other call
        // follows, so the toast has to find the current language by itself when it is shown.
        fixture::Prefs().SetInt("Language", static_cast<int>(c.language));
        // The snapshot is taken after the language is written, so any difference found later comes
        // from showing the toast.
        const auto before = fixture::Prefs().All();
        Services::Toast::ShowWord(fixture::TheServices().languages, "nmsh");
        EXPECT_EQ(fixture::Prefs().All(), before);
        // The expected text is built with the game's own lookup and conversion. This proves that
        // the toast applies them for the right language, not that the conversion itself is
        // correct.
        const std::string stored = manager->GetTranslateIn("nmsh", c.language);
        EXPECT_EQ(engine::ToastOverlay::current(), Localisation::Word::ShownText(c.language, stored));
        engine::DrawList list;
        engine::ToastOverlay::Emit(list, engine::Time::time());
        // The text is the second drawing command; the ASSERT keeps the index below within the
        // list.
        ASSERT_EQ(list.commands.size(), 2u);
        const engine::TextCmd& text = list.commands[1].text;
        EXPECT_EQ(text.font, c.font);
        EXPECT_EQ(text.style, c.style);
        EXPECT_EQ(text.rightToLeft, c.rightToLeft);
    }
    // The loop never takes the shown toasts, so all four are still recorded and the front one is
    // the English case.
    EXPECT_EQ(support::Recorded().TakeShown().front(), "name is short!!!");
}

// The desktop as the window program's shell offers it, recording what reaches it.
struct FakeShell : engine::ShellBackend {
    // Returned by both calls, but only after the text is recorded. A refused call therefore still
    // appears in the lists, which tells "asked and refused" from "never asked".
    bool answer = true;
    std::vector<std::string> clipboard, opened;
    bool SetClipboardText(const std::string& text) override {
        clipboard.push_back(text);
        return answer;
    }
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return answer;
    }
};

TEST_F(HelpersTest, ShareAndLinksReachTheDesktopThroughTheEngineShellOnly) {
    FakeShell shell;
    // Runs on every way out of the test, a failed ASSERT included. It is declared after the shell
    // and so destroyed before it, which means the engine never keeps a pointer to a dead backend.
    struct Restore {
        ~Restore() {
            engine::Shell::SetBackend(nullptr);
            fixture::TheServices().bridge.SetDryRun(true);
        }
    } restore;
    engine::Shell::SetBackend(&shell);
    // In dry-run the bridge only records; with it off, the calls travel on to the backend set just
    // above.
    fixture::TheServices().bridge.SetDryRun(false);
    const std::string body = "My best: 1234\n$(touch x) `id` ; | & \"q\"";
    G::ShareText(fixture::TheServices().bridge, fixture::TheServices().languages, "Quorvel Game", body);
    EXPECT_EQ(shell.clipboard, std::vector<std::string>{body}) << "the text arrives verbatim";
    EXPECT_EQ(support::Recorded().TakeShown().size(), 1u);

    // Refused addresses never reach the desktop; market links have no desktop program.
    for (const char* bad : {"file:///etc/passwd", "-v", "javascript:alert(1)", "https://a b", "market://details?id=a"})
        EXPECT_FALSE(fixture::TheServices().bridge.OpenUrl(bad)) << bad;
    EXPECT_TRUE(fixture::TheServices().bridge.OpenUrl("https://example.org/a?b=c"));
    // The list holds exactly the one accepted address, so the refused ones were stopped in the
    // bridge and never passed on.
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://example.org/a?b=c"});

    // A desktop that refuses, or none at all (the headless runner): the share says so.
    shell.answer = false;
    EXPECT_FALSE(fixture::TheServices().bridge.CopyToClipboard("x"));
    engine::Shell::SetBackend(nullptr);
    EXPECT_FALSE(fixture::TheServices().bridge.CopyToClipboard("x"));
    EXPECT_FALSE(fixture::TheServices().bridge.OpenUrl("https://example.org/"));
    // Two entries: the shared text and the "x" the shell refused. The second "x" came when no
    // backend was set, so it was not recorded.
    EXPECT_EQ(shell.clipboard.size(), 2u);
}

// The bridge is in dry-run here, and the address check still decides the result. A space or line
// break inside an otherwise good web address is enough to refuse it.
TEST_F(HelpersTest, BrowserOpensOnlyWebAndStoreAddresses) {
    EXPECT_TRUE(fixture::TheServices().bridge.OpenUrl("https://example.org/a?b=c"));
    for (const char* bad : {"file:///etc/passwd", "-v", "javascript:alert(1)", "https://a b", "https://a\nb"})
        EXPECT_FALSE(fixture::TheServices().bridge.OpenUrl(bad)) << bad;
}

TEST_F(HelpersTest, DestroyAfterRemovesItsObjectAfterItsTime) {
    engine::GameObject& fx = engine::CreateObject("Coin Text");
    fx.AddComponent<Services::DestroyAfter>(0.5f);
    // The reference fx must not be used once the object is destroyed; this handle can still be
    // asked and then tests false.
    const engine::ObjectRef ref(&fx);
    // 0.45 seconds is 27 frames, just short of the limit. The 6 frames run after hiding bring the
    // total to 0.55 seconds, past it, so the countdown has to go on while the object is inactive.
    Run(0.45);
    EXPECT_TRUE(ref);
    fx.SetActive(false);  // still goes when hidden meanwhile
    Run(0.1);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace servicestest
