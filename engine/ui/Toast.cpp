#include "engine/ui/Toast.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Recorder.h"
#include "engine/Time.h"
#include "engine/ui/TextFit.h"
#include "quorvel/utf8/Utf8.h"

namespace engine {
namespace {
constexpr float kBottomMargin = 24;  // reference pixels from the screen's bottom edge
constexpr float kMinHeight = 84;     // one line of text, with room around it

struct ToastState {
    std::string text;
    double until = 0;
    ToastLook look;
    // The box's size, measured once per toast (not at every frame it is shown).
    bool measured = false;
    float width = 0, height = 0;
};
ToastState& State() {
    static ToastState s;
    return s;
}
}  // namespace

void ToastOverlay::Show(const std::string& text, double seconds, const ToastLook& look) {
    ToastState& s = State();
    s.text = text;
    s.look = look;
    s.until = Time::time() + seconds;
    s.measured = false;
    if (Recorder* r = Recorder::Installed()) r->Toasted(text);
    Log::Write("toast: " + text);
}

const std::string& ToastOverlay::current() {
    ToastState& s = State();
    if (!s.text.empty() && Time::time() > s.until) s.text.clear();
    return s.text;
}

const ToastLook& ToastOverlay::currentLook() { return State().look; }

void ToastOverlay::Reset() { State() = ToastState{}; }

void ToastOverlay::Emit(DrawList& out, double now) {
    ToastState& s = State();
    if (s.text.empty() || now > s.until) return;
    const float fade = static_cast<float>(std::min(1.0, (s.until - now) / 0.3));
    DrawCmd bg;
    bg.kind = DrawCmd::Kind::Sprite;
    bg.sprite.sprite = "Sprites/UI/round";
    bg.sprite.slice = 24;
    // The box fits the text as the renderer lays it out: measured where a text measure is
    // installed (a script's width per character differs: Arabic runs wider than Latin),
    // else about 0.58 em a character, counted in characters, not bytes. A text too long
    // for one line gets the lines it needs.
    if (!s.measured) {
        float run = 0.58f * s.look.size * static_cast<float>(quorvel::utf8::CountCodePoints(s.text));
        float lineHeight = s.look.size * 1.3f;
        TextMeasure* measure = GetTextMeasure();
        const int px = std::max(1, static_cast<int>(std::lround(s.look.size)));
        if (measure) run = static_cast<float>(measure->LineWidth(s.look.font, px, s.look.style, s.text));
        s.width = std::min(980.f, 120.f + run);
        float lines = std::max(1.f, std::ceil(run / (s.width - 40)));
        if (measure) {
            lines = std::max(1.f, static_cast<float>(WrapText(*measure, s.look.font, px, s.look.style, s.text,
                                                              static_cast<int>(s.width - 40), s.look.rightToLeft)
                                                         .size()));
            lineHeight = std::max(lineHeight, static_cast<float>(measure->LineSkip(s.look.font, px, s.look.style)));
        }
        s.height = std::max(kMinHeight, lines * lineHeight + 28);
        s.measured = true;
    }
    const float width = s.width, height = s.height;
    // Its bottom edge keeps a margin from the screen's and a longer text grows upwards: a
    // line of text stays below the menu's bottom row of buttons and the gameplay tray's
    // piece, over the tray's lower edge only.
    bg.sprite.center = {kCanvasWidth / 2, kCanvasHeight - kBottomMargin - height / 2};
    bg.sprite.size = {width, height};
    bg.sprite.color = Color(0.08f, 0.08f, 0.1f, 0.88f * fade);
    out.commands.push_back(bg);
    DrawCmd t;
    t.kind = DrawCmd::Kind::Text;
    t.text.text = s.text;
    t.text.font = s.look.font;
    t.text.style = s.look.style;
    t.text.size = s.look.size;
    t.text.rightToLeft = s.look.rightToLeft;
    t.text.center = bg.sprite.center;
    t.text.box = {width - 40, height - 10};
    t.text.color = Color(1, 1, 1, fade);
    out.commands.push_back(t);
}

}  // namespace engine
