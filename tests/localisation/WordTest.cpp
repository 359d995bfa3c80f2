// Self-translating labels: text, font, style, size and line spacing per language.
#include "LanguageFixture.h"
#include "game/localisation/HindiText.h"
#include "game/localisation/UHindi.h"
#include "platform/rtl/RtlFixer.h"

using engine::FontStyle;
using Localisation::LanguageTypes;

namespace {

void Switch(LanguageTypes t) { fixture::TheServices().languages.OnChangeLanguageTo(t); }

void ExpectLooks(const engine::Text& label, const std::string& text, const std::string& font, FontStyle style,
                 float size, float lineSpacing) {
    EXPECT_EQ(label.text, text);
    EXPECT_EQ(label.font, font);
    EXPECT_EQ(label.fontStyle, style);
    EXPECT_FLOAT_EQ(label.fontSize, size);
    EXPECT_FLOAT_EQ(label.lineSpacing, lineSpacing);
}

TEST_F(LanguageFixture, LabelFollowsEveryLanguage) {
    fixture::Prefs().SetInt("Language", 2);
    engine::Text& label = Label("lod", 30, 1.25F);
    Step();
    ExpectLooks(label, "yksfMax", "Fonts/hi", FontStyle::Bold, 40, 1.0F);  // "लोडिंग" for the legacy font

    Switch(LanguageTypes::en);
    ExpectLooks(label, "Loading", "Fonts/en", FontStyle::Normal, 30, 1.25F);
    Switch(LanguageTypes::fr);
    ExpectLooks(label, "chargement", "Fonts/fr", FontStyle::Normal, 26, 1.25F);
    Switch(LanguageTypes::ar);
    ExpectLooks(label, rtl::RtlFixer::Fix("جارِ التحميل"), "Fonts/ar", FontStyle::Bold, 30, 1.25F);
    EXPECT_EQ(fixture::TheServices().languages.GetTranslate("lod"), "جارِ التحميل");
    EXPECT_EQ(fixture::Prefs().GetInt("Language"), 1);
}

// A same-colour outline thickens Latin captions; the Arabic and Hindi bold faces must not
// get it (it fills the gaps between dots and letters), and it comes back in en and fr.
// An outline of another colour is a real outline and stays.
TEST_F(LanguageFixture, ThickeningOutlineOnlyOnTheNormalFaces) {
    engine::Text& thick = Label("yrrew", 58);
    thick.outlineColor = thick.color;
    thick.outlineWidth = 1.5F;
    thick.color.a = 0.4F;  // its dialog is fading in when the label starts
    engine::Text& outlined = Label("cn", 40);
    outlined.outlineColor = engine::Color::Black();
    outlined.outlineWidth = 3;
    Step();
    const struct {
        LanguageTypes language;
        float thickening;
    } cases[] = {{LanguageTypes::ar, 0},
                 {LanguageTypes::en, 1.5F},
                 {LanguageTypes::hi, 0},
                 {LanguageTypes::fr, 1.5F},
                 {LanguageTypes::ar, 0}};
    for (const auto& c : cases) {
        Switch(c.language);
        EXPECT_FLOAT_EQ(thick.outlineWidth, c.thickening) << Localisation::LanguageName(c.language);
        EXPECT_FLOAT_EQ(outlined.outlineWidth, 3) << Localisation::LanguageName(c.language);
    }
}

TEST_F(LanguageFixture, TextThatIsNoKeyIsNeverTouched) {
    engine::Text& label = Label("123", 30, 1.5F);
    label.font = "Fonts/digits";
    label.fontStyle = FontStyle::Italic;
    Step();
    for (const auto t : {LanguageTypes::hi, LanguageTypes::ar, LanguageTypes::fr, LanguageTypes::en}) {
        Switch(t);
        ExpectLooks(label, "123", "Fonts/digits", FontStyle::Italic, 30, 1.5F);
    }
}

TEST_F(LanguageFixture, LabelsThatHaveNotStartedTranslateWhenTheyStart) {
    engine::Text& early = Label("yes", 30);
    engine::Text& hidden = Label("no", 30, 1.25F, false);
    Step();
    EXPECT_EQ(early.text, "yes");
    Switch(LanguageTypes::fr);
    EXPECT_EQ(early.text, "oui");
    EXPECT_EQ(hidden.text, "no");  // not started yet: still its key
    hidden.gameObject().SetActive(true);
    Step();
    EXPECT_EQ(hidden.text, "non");
    // A started label that is hidden again keeps following the switches.
    hidden.gameObject().SetActive(false);
    Switch(LanguageTypes::en);
    EXPECT_EQ(hidden.text, "no");
}

TEST_F(LanguageFixture, SwitchOutsideTheLanguagesReshowsTheOldOne) {
    engine::Text& label = Label("day", 30);
    Step();
    Switch(LanguageTypes::fr);
    label.text = "changed";
    Switch(static_cast<LanguageTypes>(7));
    EXPECT_EQ(label.text, "jour");
    EXPECT_EQ(fixture::TheServices().languages.GetLanguage(), LanguageTypes::fr);
}

TEST_F(LanguageFixture, TranslateThisRekeysTheLabel) {
    engine::Text& label = Label("lod", 30, 1.25F);
    Step();
    auto* word = label.gameObject().GetComponent<Localisation::Word>();
    Switch(LanguageTypes::hi);
    word->TranslateThis("slang", 40);
    ExpectLooks(label, "fganh", "Fonts/hi", FontStyle::Bold, 50, 1.0F);  // "हिंदी"
    Switch(LanguageTypes::en);
    ExpectLooks(label, "english", "Fonts/en", FontStyle::Normal, 40, 1.25F);

    // Re-keyed before it ever started: the start keeps the new key and size.
    engine::Text& button = Label("buyt", 20, 1.0F, false);
    button.gameObject().GetComponent<Localisation::Word>()->TranslateThis("selc", 28);
    button.gameObject().SetActive(true);
    Step();
    Switch(LanguageTypes::fr);
    ExpectLooks(button, "séléctionner", "Fonts/fr", FontStyle::Normal, 24, 1.0F);
}

TEST_F(LanguageFixture, DestroyedLabelsLeaveTheEvent) {
    engine::Text& label = Label("yes", 30);
    Label("no", 30);
    Step();
    const Localisation::ChangeLanguageEvent& event = fixture::TheServices().translate.ChangeLanguage;
    EXPECT_EQ(event.SubscriberCount(), 2U);
    engine::Destroy(label.gameObject());
    Step();
    EXPECT_EQ(event.SubscriberCount(), 1U);
    Switch(LanguageTypes::fr);  // must not reach the destroyed label
    // A torn-down world takes the labels and the broadcaster together: no label reaches
    // an event that is gone (the sanitizer run sees it).
    fixture::ServiceSlot().reset();
    engine::World::Reset();
}

TEST_F(LanguageFixture, HindiTextConvertsAtEveryShowing) {
    engine::GameObject& object = engine::CreateObject("txvName");
    object.SetActive(false);
    auto& label = object.AddComponent<engine::Text>("कि", 30.0F);
    object.AddComponent<Localisation::HindiText>();
    object.SetActive(true);
    EXPECT_EQ(label.text, "fd");
    object.SetActive(false);
    label.text = "हिंदी";
    object.SetActive(true);
    EXPECT_EQ(label.text, "fganh");
}

TEST_F(LanguageFixture, DetectLanguageSetsTextAndFont) {
    engine::GameObject& object = engine::CreateObject("txvPlayer");
    auto& label = object.AddComponent<engine::Text>("", 30.0F);
    Localisation::UHindi::DetectLanguage("Ali", label);
    EXPECT_EQ(label.text, "Ali");
    EXPECT_EQ(label.font, "Fonts/en");
    Localisation::UHindi::DetectLanguage("हिंदी", label);
    EXPECT_EQ(label.text, "fganh");
    EXPECT_EQ(label.font, "Fonts/hi");
}

}  // namespace
