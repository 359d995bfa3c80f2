/*
 * Builds dialogs and switches in code, then shows, hides and taps them to check how they look and
 * what they call. A dialog starts inactive; activating it plays its show clip, while hiding fires
 * a trigger and leaves the object active until the hide clip has run. Tests therefore call Run()
 * between steps to let the clips finish. The switch tests keep the two ways of changing a switch
 * apart: a click runs its event list, setOn() doesn't.
 */
#include "ServicesFixture.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/DialogEvent.h"
#include "game/ui/DialogFactory.h"
#include "game/ui/DialogSettings.h"
#include "game/ui/ToggleButton.h"

namespace servicestest {
namespace {

using Kit::DialogEvent;
using Kit::ToggleButton;

class DialogTest : public ServicesTest {
protected:
    // Makes a new canvas at each call, so a test that needs two things on the same canvas must
    // keep the reference.
    engine::GameObject& Canvas() { return engine::CreateObject("Canvas"); }
};

TEST_F(DialogTest, ShellIsBuiltHiddenWithBackdropPanelAndItsAnimations) {
    engine::GameObject& dialog = Kit::MakeDialogShell(Canvas(), "dialogLose", {4.6f, 5.0f});
    EXPECT_FALSE(dialog.activeSelf());
    // Stops the test here if the shell has no backdrop.
    ASSERT_NE(dialog.Find("Backdrop"), nullptr);
    auto* panel = dialog.Find("Panel")->GetComponent<engine::Image>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sprite, "Sprites/UI/round");
    EXPECT_FLOAT_EQ(panel->sliceBorder, 24);
    // DialogPanel() must give the same object that a search by name finds, since callers put their
    // content in it.
    EXPECT_EQ(&Kit::DialogPanel(dialog), dialog.Find("Panel"));
    auto* animator = dialog.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->HasClip("show"));
    EXPECT_TRUE(animator->HasClip("hide"));
    EXPECT_NE(dialog.GetComponent<DialogEvent>(), nullptr);

    // The show clip starts inside this call, before any frame has run. Half a second then outlasts
    // it and leaves the panel at full scale.
    dialog.SetActive(true);
    EXPECT_EQ(animator->currentClip(), "show") << "pops in whenever it is shown";
    Run(0.5);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_FLOAT_EQ(dialog.Find("Panel")->localScale.x, 1.0f);
}

// A dialog that isn't shown has nothing to leave, so neither way of closing it may fire the hide
// trigger.
TEST_F(DialogTest, HideOnAHiddenDialogChangesNothing) {
    engine::GameObject& dialog = Kit::MakeDialogShell(Canvas(), "dialogContinue", {4, 4});
    dialog.GetComponent<DialogEvent>()->HideDialog();
    dialog.GetComponent<DialogEvent>()->OnBackPress();
    EXPECT_FALSE(dialog.activeSelf());
    EXPECT_TRUE(dialog.GetComponent<engine::Animator>()->firedTriggers().empty());
}

TEST_F(DialogTest, HideLeavesThroughTheAnimationAndDeactivatesAtItsEnd) {
    engine::GameObject& dialog = Kit::MakeDialogShell(Canvas(), "dialogNewScore", {4, 4});
    auto* backdrop = dialog.Find("Backdrop")->GetComponent<engine::Image>();
    // The dimming as built, read before any clip has touched it, to compare with after the fade.
    const float dim = backdrop->color.a;
    dialog.SetActive(true);
    Run(0.5);
    auto* ev = dialog.GetComponent<DialogEvent>();
    EXPECT_TRUE(ev->IsShown());

    // The back button leaves the same way as HideDialog(): it fires the trigger and marks the
    // dialog as leaving.
    ev->OnBackPress();
    EXPECT_EQ(dialog.GetComponent<engine::Animator>()->firedTriggers(), std::vector<std::string>{"hide"});
    EXPECT_TRUE(ev->IsLeaving());
    // Halfway through the hide clip the dialog is still active and its backdrop has already begun
    // to fade.
    Run(Kit::kDialogHideSeconds / 2);
    EXPECT_TRUE(dialog.activeSelf()) << "still leaving";
    EXPECT_LT(backdrop->color.a, dim);
    ev->HideDialog();  // again while leaving: fires again, still ends hidden
    EXPECT_EQ(dialog.GetComponent<engine::Animator>()->firedTriggers().size(), 2u);
    // Waits a full hide time counted from the second call, so the dialog is gone even if that call
    // started the clip over.
    Run(Kit::kDialogHideSeconds + 0.05);
    EXPECT_FALSE(dialog.activeSelf());
    EXPECT_FALSE(ev->IsLeaving());
    EXPECT_FLOAT_EQ(backdrop->color.a, dim) << "colours come back for the next showing";

    // A second showing must not begin from the faded colours the hide clip ended with.
    dialog.SetActive(true);
    Run(0.5);
    EXPECT_FLOAT_EQ(backdrop->color.a, dim);
}

TEST_F(DialogTest, BackdropSwallowsTapsMeantForWhatIsBehind) {
    engine::GameObject& canvas = Canvas();
    engine::GameObject& behind = engine::CreateObject("btnHome", &canvas);
    behind.localPosition = {2, 4};  // outside the panel: only the backdrop covers it
    behind.AddComponent<engine::Image>("", engine::Vec2{1, 1});
    int clicks = 0;
    behind.AddComponent<engine::Button>().AddListener([&] { ++clicks; });
    engine::GameObject& dialog = Kit::MakeDialogShell(canvas, "dialogLose", {4, 4});
    // This first tap proves that the button can be reached while the dialog is inactive, so the
    // later miss is due to the backdrop alone.
    Tap({2, 4});
    EXPECT_EQ(clicks, 1);
    dialog.SetActive(true);
    Run(0.5);
    Tap({2, 4});
    EXPECT_EQ(clicks, 1);
}

TEST_F(DialogTest, SwitchRunsItsEventListBeforeTheLookChanges) {
    ToggleButton& tgl = Kit::MakeToggleSwitch(Canvas(), "tglMusic", {0, 0});
    tgl.setOn(false);
    std::vector<std::string> calls;
    // Each handler notes the state it finds when called. A tap on a switch that is off runs
    // onClickPos while isOn() is still false, and the switch turns on afterwards.
    tgl.onClickPos = [&] { calls.push_back(tgl.isOn() ? "pos while on" : "pos while off"); };
    tgl.onClickNeg = [&] { calls.push_back(tgl.isOn() ? "neg while on" : "neg while off"); };

    Tap(tgl.gameObject().position());
    EXPECT_EQ(calls, std::vector<std::string>{"pos while off"});
    EXPECT_TRUE(tgl.isOn());
    EXPECT_FALSE(tgl.circleOff->activeSelf());
    EXPECT_TRUE(tgl.circleOn->activeSelf());

    // Calls the handler directly, without a tap, and must take the same path in the other
    // direction.
    tgl.OnClick();
    EXPECT_EQ(calls.back(), "neg while on");
    EXPECT_FALSE(tgl.isOn());

    calls.clear();
    tgl.setOn(true);
    // Setting the same state twice is harmless and leaves the switch on.
    tgl.setOn(true);
    EXPECT_TRUE(tgl.isOn());
    EXPECT_TRUE(calls.empty()) << "setOn only changes the look";
}

TEST_F(DialogTest, SwitchSetsItsBackgroundSprite) {
    engine::GameObject& sw = engine::CreateObject("tglSound");
    auto& img = sw.AddComponent<engine::Image>("Sprites/UI/sound_on", engine::Vec2{1, 1});
    sw.AddComponent<engine::Button>();
    engine::GameObject& off = engine::CreateObject("off", &sw);
    engine::GameObject& on = engine::CreateObject("on", &sw);
    // The test connects no listener, yet the click below flips the switch: ToggleButton hooks
    // itself to the Button on the same object.
    auto& tgl = sw.AddComponent<ToggleButton>();
    tgl.circleOff = &off;
    tgl.circleOn = &on;
    tgl.spriteOff = "Sprites/UI/sound_off";
    tgl.spriteOn = "Sprites/UI/sound_on";
    // The image starts with the "on" sprite, so this call has a visible change to make.
    tgl.setOn(false);
    EXPECT_EQ(img.sprite, "Sprites/UI/sound_off");
    sw.GetComponent<engine::Button>()->Click();
    EXPECT_EQ(img.sprite, "Sprites/UI/sound_on");
}

TEST_F(DialogTest, SettingsSwitchesFollowTheStoreAtTheFirstShowing) {
    struct Case {
        int music, effects;
    };
    // Covers both values of each setting, and the two unequal pairs would show up switches wired
    // to each other's setting.
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.music << c.effects);
        fixture::TheServices().spp.SetMusic(c.music == 1);
        fixture::TheServices().spp.SetSoundEffects(c.effects == 1);
        engine::GameObject& dialog = Kit::MakeDialogShell(Canvas(), "dialogSettings", {4, 4});
        auto& settings = dialog.AddComponent<Kit::DialogSettings>();
        // The store and both switches must be in place before the dialog is activated, because the
        // first showing reads them.
        settings.store = &fixture::TheServices().spp;
        settings.tglMusic = &Kit::MakeToggleSwitch(Kit::DialogPanel(dialog), "tglMusic", {0, 0.5f});
        settings.tglSound = &Kit::MakeToggleSwitch(Kit::DialogPanel(dialog), "tglSound", {0, -0.5f});
        settings.tglMusic->setOn(c.music == 0);  // deliberately wrong until shown
        dialog.SetActive(true);
        EXPECT_EQ(settings.tglMusic->isOn(), c.music == 1);
        EXPECT_EQ(settings.tglSound->isOn(), c.effects == 1);

        // Only the first showing reads the store; the switches keep their own look after.
        settings.tglMusic->setOn(c.music == 0);
        dialog.GetComponent<DialogEvent>()->HideDialog();
        // Lets the hide clip end, so that the next activation is a real second showing.
        Run(0.5);
        dialog.SetActive(true);
        // With music at 1 the store says on, but the switch was set to off above and must stay
        // off. Reading the store again would turn it back on.
        EXPECT_EQ(settings.tglMusic->isOn(), c.music == 0);
    }
}

}  // namespace
}  // namespace servicestest
