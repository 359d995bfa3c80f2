#include "engine/web/WebTextInput.h"

#include <emscripten.h>

#include <string>

#include "engine/Input.h"
#include "engine/World.h"
#include "engine/ui/InputField.h"

namespace engine::web {
namespace {

// The box and its queue of typed pieces: text, "\b" backspace, "\n" enter, "\x1b" escape.
// IME compositions are taken whole when they end, not piece by piece.
// The EM_JS bodies are JavaScript: the C++ layout stays off them (it splits `===`).
// clang-format off
EM_JS(void, JsTextFocus, (int on), {
    var box = document.getElementById("quorvel-text");
    if (!box) {
        if (!on) return;
        box = document.createElement("input");
        box.id = "quorvel-text";
        box.type = "text";
        box.autocomplete = "off";
        box.spellcheck = false;
        box.setAttribute("autocapitalize", "off");
        box.setAttribute("autocorrect", "off");
        box.setAttribute("aria-label", "text entry");
        // Off the game's picture, but focusable; 16px keeps phones from zooming in.
        box.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;" +
                            "border:0;padding:0;margin:0;font-size:16px;";
        var queue = Module.quorvelTyped = [];
        var composing = false;
        function take() {
            if (box.value) queue.push(box.value);
            box.value = "";
        }
        box.addEventListener("compositionstart", function() { composing = true; });
        box.addEventListener("compositionend", function() { composing = false; take(); });
        box.addEventListener("input", function() { if (!composing) take(); });
        box.addEventListener("keydown", function(e) {
            // (no backslash escapes in this code: it travels inside a JSON text)
            var key = {Backspace: 8, Enter: 10, Escape: 27}[e.key];
            if (key && !composing && !box.value) {
                queue.push(String.fromCharCode(key));
                e.preventDefault();
            }
        });
        document.body.appendChild(box);
    }
    if (on) {
        if (document.activeElement !== box) box.focus();
    } else if (document.activeElement === box) {
        box.blur();
        if (Module.canvas) Module.canvas.focus();
    }
});
// clang-format on

// The next typed piece into `out` (UTF-8, at most `size` bytes); 0 when none waits.
// clang-format off
EM_JS(int, JsTextTake, (char* out, int size), {
    var queue = Module.quorvelTyped;
    if (!queue || !queue.length) return 0;
    var piece = queue.shift();
    stringToUTF8(piece, out, size);
    return 1;
});
// clang-format on

bool g_focused = false;

}  // namespace

void WebTextInput::Pump() {
    InputField* field = InputField::Focused();
    if ((field != nullptr) != g_focused) {
        g_focused = field != nullptr;
        JsTextFocus(g_focused ? 1 : 0);
    }
    char piece[1024];
    while (JsTextTake(piece, sizeof piece)) {
        const std::string text = piece;
        if (text == "\x1b") {
            World::Get().input().BackKey();
            continue;
        }
        field = InputField::Focused();
        if (!field) continue;
        if (text == "\b") field->Backspace();
        else if (text == "\n") field->Submit();
        else field->Append(text);
    }
}

}  // namespace engine::web
