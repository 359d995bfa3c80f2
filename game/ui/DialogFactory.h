#pragma once
// Builders for the dialogs of every scene, so they share one look and one animation.
//
// MakeDialogShell makes, under `parent`, the dialog root `name` (inactive; show it with
// SetActive(true)) with:
//   "Backdrop"  a dimmed full-screen image that swallows taps behind the dialog
//   "Panel"     the rounded panel ("Sprites/UI/round", slice border 24) of panelSize
//               world units; put the dialog's content under it (DialogPanel)
//   an engine::Animator: default clip "show" (pop-in: scale up with overshoot, fade in)
//   and trigger "hide" -> clip "hide" (scale down, fade out) that ends with
//   DialogEvent::DeactivateDialog
//   a DialogEvent
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "game/ui/DicePalette.h"

namespace SPP {
class Spp;
}
namespace Localisation {
class LanguageManager;
}

namespace Kit {

class ToggleButton;

inline constexpr float kDialogShowSeconds = 0.28f;
inline constexpr float kDialogHideSeconds = 0.2f;

engine::GameObject& MakeDialogShell(engine::GameObject& parent, const std::string& name, engine::Vec2 panelSize);
// The panel of a dialog made by MakeDialogShell (the dialog itself if it has none).
engine::GameObject& DialogPanel(engine::GameObject& dialog);

// The two clips on their own, for dialogs built another way.
engine::AnimClip MakeShowClip();
engine::AnimClip MakeHideClip();
// Adds the Animator with "show"/"hide" and a DialogEvent to an existing object.
void AddDialogBehaviour(engine::GameObject& dialog);

// A title label at the top of a panel (white, bold, 60 px).
engine::GameObject& AddDialogTitle(engine::GameObject& panel, const std::string& text, float panelHeight);
// A coloured disc with a glyph ("Badge" and its "Icon", over "BadgeShadow"), half above
// the panel's top edge; the sides in world units.
void AddDialogBadge(engine::GameObject& panel, const std::string& icon, const Palette::Rgba& colour, float panelHeight,
                    float discSide = 1.2f, float iconSide = 0.68f);
// The round close button of a dialog panel, top right.
void AddCloseButton(engine::GameObject& panel, const std::string& name, engine::Vec2 panelSize,
                    std::function<void()> onClose);
// A rounded button with a label under `parent` at `localPos`, size in world units.
engine::GameObject& MakeDialogButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                                     engine::Vec2 localPos, engine::Vec2 size, engine::Color color);
// A switch: background image with the two knobs "Circle Off" / "Circle On", a Button and
// a ToggleButton (knob sprites "Sprites/UI/circle"; the backgrounds tinted on and off).
ToggleButton& MakeToggleSwitch(engine::GameObject& parent, const std::string& name, engine::Vec2 localPos);
// The settings dialog's two switch rows, music ("gmu", "tglMusic") and sound effects
// ("seff", "tglSound"): an icon "<label>Icon", the translated label (left-aligned) and a
// switch per row, and a DialogSettings on `dialog` that sets them from the store when it
// is first shown. Each screen places the rows, adds its own rows and wires the switches.
struct SwitchRowsLayout {
    float iconX = 0;
    float iconSide = 0.5f;
    float labelX = 0;
    engine::Vec2 labelBox{2.0f, 0.5f};
    float switchX = 0;
    float musicY = 0;
    float soundY = 0;
    engine::FontStyle labelStyle = engine::FontStyle::Normal;
};
struct SoundSwitches {
    ToggleButton& music;
    ToggleButton& sound;
};
// The switches start from the stored ones in `store` (Spp GetMusic / GetSoundEffects).
SoundSwitches AddSoundSwitchRows(engine::GameObject& dialog, SPP::Spp& store, Localisation::LanguageManager& words,
                                 const SwitchRowsLayout& layout);

// The loading dialog shown while a rewarded video loads: the translated "wad" ("Waiting
// For Ads . please wait") under a turning badge. Every screen shows this one.
engine::GameObject& MakeLoadingAdDialog(Localisation::LanguageManager& words, engine::GameObject& parent,
                                        const std::string& name = "dialogLoadingAd");

}  // namespace Kit
