/*
 * Turns lines of script text into actions on the running game and prints one JSON reply for each
 * command. RegisterBuiltinCommands fills the shared command registry with handlers that drive the
 * host's frames, the world and the preference store; it has to run before the first line, because
 * Dispatch looks handlers up there by name. RunStream feeds RunLine, which splits off the
 * command's name, has Dispatch run it and prints the outcome. A handler returns an empty string
 * for success or an error text, and puts its data into the reply object. RunLine keeps that object
 * in last_, where Expect looks up fields.
 */
#include "game/app/ScriptRunner.h"

#include <cmath>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/Clock.h"
#include "engine/CommandRegistry.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Recorder.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "game/app/GameSetup.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplaySetup.h"

namespace App {
namespace {

using engine::CommandArgs;
using nlohmann::json;

// Any run of blanks or tabs separates two words, and no word is empty. Text whose inner spacing
// matters is therefore cut from the raw rest of the line, as `prefs set-str` and `type` do.
std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // An all-blank string has no first character to keep; going on would call substr with npos as
    // its start, which throws.
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The whole word has to be a decimal integer: for "12x" strtoll stops at the x, so *end is not the
// terminator and the result is false. v may be written even then, so callers use it only after
// true.
bool ParseInt(const std::string& s, long long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    v = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool ParseDouble(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // isfinite refuses "nan", "inf" and overflow such as 1e999, all of which strtod reads to the
    // end of the word. A NaN would otherwise pass the range check of `wait`, since every
    // comparison there is false for it.
    return end && *end == '\0' && std::isfinite(v);
}

json PrefJson(const engine::PrefValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    return std::get<std::string>(v);
}

// Names of dialogs and panels count as "active" in the state dump.
bool IsDialogName(const std::string& n) {
    // rfind with position 0 can match only at the start, so this is a case-sensitive prefix test:
    // "pnlShop" counts, "shopPnl" does not.
    return n.rfind("dialog", 0) == 0 || n.rfind("pnl", 0) == 0 || n.rfind("panel", 0) == 0;
}

engine::GameObject* FindButtonObject(const std::string& name) {
    engine::GameObject* found = nullptr;
    engine::World::Get().ForEach([&](engine::GameObject& o) {
        // The first match in the world's order wins; the test of found keeps later objects of the
        // same name from replacing it.
        if (!found && o.name() == name && o.GetComponent<engine::Button>()) found = &o;
    });
    return found;
}

// The handler holds the store weakly, so its place in the registry does not keep the store open.
// Each call locks it for its own duration and answers with an error once the last owner has let
// go.
void RegisterPrefs(const std::shared_ptr<engine::PrefStore>& store) {
    engine::CommandRegistry::Register(
        "prefs",
        [kept = std::weak_ptr<engine::PrefStore>(store)](const CommandArgs& a, json& out) -> std::string {
            if (a.words.empty()) return "usage: prefs set-int|set-str|get|delete|dump ...";
            const std::string& verb = a.words[0];
            const std::shared_ptr<engine::PrefStore> open = kept.lock();
            if (!open) return "the game's store is closed";
            engine::PrefStore& p = *open;
            if (verb == "dump") {
                json all = json::object();
                for (auto& [k, v] : p.All()) all[k] = PrefJson(v);
                out["prefs"] = all;
                return "";
            }
            if (a.words.size() < 2) return "missing key";
            // A key given here is a single word. A stored key with a blank in it can still be
            // checked by `prefs dump` followed by `expect` with a quoted path.
            const std::string& key = a.words[1];
            if (verb == "set-int") {
                long long v = 0;
                // ParseInt accepts 64-bit values while SetInt is given an int, so 2147483648 is
                // refused here instead of being changed by the cast.
                if (a.words.size() != 3 || !ParseInt(a.words[2], v) || v < INT32_MIN || v > INT32_MAX)
                    return "usage: prefs set-int KEY INTEGER";
                p.SetInt(key, static_cast<int>(v));
                return "";
            }
            if (verb == "set-str") {
                // The text is the rest of the line after the key (may be empty).
                std::string rest = a.rest;
                // The search starts behind the verb, so a key such as "str" is not found inside
                // "set-str" itself. For `set-str name Ann  Lee` the key is at 8, the text after it
                // is " Ann  Lee", and dropping one separating blank leaves "Ann  Lee" with its
                // inner blanks intact.
                const auto keyPos = rest.find(key, rest.find("set-str") + 7);
                std::string text = keyPos == std::string::npos ? "" : rest.substr(keyPos + key.size());
                if (!text.empty() && text[0] == ' ') text.erase(0, 1);
                p.SetString(key, text);
                return "";
            }
            if (verb == "get") {
                auto all = p.All();
                auto it = all.find(key);
                // A missing key is not an error: the reply holds null, so a script can test for
                // absence with `expect value null`.
                out["value"] = it == all.end() ? json(nullptr) : PrefJson(it->second);
                return "";
            }
            if (verb == "delete") {
                p.DeleteKey(key);
                return "";
            }
            return "unknown prefs verb " + verb;
        },
        "prefs set-int KEY V | set-str KEY TEXT | get KEY | delete KEY | dump");
}

}  // namespace

// The handlers for wait, press, tap, type, enter, back and screenshot keep a reference to app, so
// the host has to outlive every use of the registered commands.
void RegisterBuiltinCommands(engine::ScriptHost& app, const Game& game) {
    using engine::CommandRegistry;
    CommandRegistry::Register(
        "seed",
        [](const CommandArgs& a, json&) -> std::string {
            long long v = 0;
            if (a.words.size() != 1 || !ParseInt(a.words[0], v)) return "usage: seed N";
            // Negative seeds are valid and wrap to the unsigned range: -1 becomes
            // 18446744073709551615.
            engine::Random::Seed(static_cast<std::uint64_t>(v));
            return "";
        },
        "seed N: seeds the random source");

    CommandRegistry::Register(
        "now",
        [](const CommandArgs& a, json& out) -> std::string {
            std::tm tm{};
            if (a.words.size() != 1) return "usage: now YYYY-MM-DDTHH:MM:SS";
            std::istringstream in(a.words[0]);
            in >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
            if (in.fail()) return "usage: now YYYY-MM-DDTHH:MM:SS";
            // A negative value makes mktime work out whether daylight saving applies on that date;
            // the zero from the initialisation would claim standard time and could shift a summer
            // time by an hour.
            tm.tm_isdst = -1;
            const std::time_t t = std::mktime(&tm);
            if (t == static_cast<std::time_t>(-1)) return "date out of range";
            engine::WallClock::SetFake(std::chrono::system_clock::from_time_t(t));
            out["now"] = a.words[0];
            return "";
        },
        "now YYYY-MM-DDTHH:MM:SS: sets the wall clock (local time); it then runs with game time");

    RegisterPrefs(game.store);

    CommandRegistry::Register(
        "scene",
        [](const CommandArgs& a, json& out) -> std::string {
            long long v = 0;
            if (a.words.size() != 1 || !ParseInt(a.words[0], v)) return "usage: scene N";
            auto& scenes = engine::World::Get().scenes();
            if (!scenes.HasScene(static_cast<int>(v))) return "no scene " + a.words[0];
            scenes.LoadSceneNow(static_cast<int>(v));
            out["scene"] = v;
            return "";
        },
        "scene N: loads scene N now");

    CommandRegistry::Register(
        "wait",
        [&app](const CommandArgs& a, json& out) -> std::string {
            double s = 0;
            // The upper limit is one day, 86400 seconds of waiting in a single command.
            if (a.words.size() != 1 || !ParseDouble(a.words[0], s) || s < 0 || s > 24 * 3600)
                return "usage: wait SECONDS";
            app.Wait(s);
            out["time"] = engine::World::Get().time();
            return "";
        },
        "wait SECONDS: runs frames until that much time has passed (1/60 s frames of game time headless, real frames "
        "in the window)");

    CommandRegistry::Register(
        "press",
        [&app](const CommandArgs& a, json&) -> std::string {
            if (a.words.size() != 1) return "usage: press NAME";
            engine::GameObject* o = FindButtonObject(a.words[0]);
            if (!o) return "no active button named " + a.words[0];
            auto* b = o->GetComponent<engine::Button>();
            // Click is called directly, without a pointer event, so the states that should stop a
            // press are checked here first.
            if (!b->interactable() || !b->enabled()) return "button " + a.words[0] + " is not interactable";
            b->Click();
            // The frame lets the effects of the click show up before the next command reads the
            // state.
            app.StepFrames(1);
            return "";
        },
        "press NAME: clicks the active button on the object named NAME, then runs one frame");

    CommandRegistry::Register(
        "tap",
        [&app](const CommandArgs& a, json&) -> std::string {
            if (a.words.size() != 1) return "usage: tap NAME";
            engine::GameObject* o = engine::World::Get().FindActive(a.words[0]);
            if (!o) return "no active object named " + a.words[0];
            // The point is worked out once, before the first frame. The release then lands where
            // the press did even if the object moves or disappears in between, and o is not used
            // again after that frame.
            const engine::Vec2 w = engine::Canvas::CanvasToWindow(engine::WorldToCanvas(o->position()));
            auto& input = engine::World::Get().input();
            // Press and release each get a frame of their own, so the game sees the pointer held
            // down for one frame before it goes up.
            input.PointerDown(w);
            app.StepFrames(1);
            input.PointerUp(w);
            app.StepFrames(1);
            return "";
        },
        "tap NAME: presses and releases the pointer over the object named NAME (two frames)");

    CommandRegistry::Register(
        "type",
        [&app](const CommandArgs& a, json& out) -> std::string {
            // type NAME TEXT: focuses the input field on NAME, replaces its text by typing TEXT.
            if (a.words.empty()) return "usage: type NAME TEXT";
            engine::GameObject* o = engine::World::Get().FindActive(a.words[0]);
            auto* field = o ? o->GetComponent<engine::InputField>() : nullptr;
            if (!field) return "no active input field named " + a.words[0];
            // The text comes from the raw line to keep its blanks: for `type fldName Ann B` the
            // name has 7 characters, so the text starts at 8 and is "Ann B". With no text after
            // the name the result is empty and the command just clears the field.
            std::string text = a.rest.size() > a.words[0].size() ? a.rest.substr(a.words[0].size() + 1) : "";
            field->Focus();
            while (!field->text().empty()) field->Backspace();
            field->Append(text);
            app.StepFrames(1);
            // Read back from the field after the frame, so the reply shows what the field holds,
            // which need not equal what was typed.
            out["text"] = field->text();
            return "";
        },
        "type NAME TEXT: types TEXT into the input field on the object named NAME (replacing its text)");

    CommandRegistry::Register(
        "enter",
        [&app](const CommandArgs&, json&) -> std::string {
            auto* field = engine::InputField::Focused();
            if (!field) return "no input field has focus";
            field->Submit();
            app.StepFrames(1);
            return "";
        },
        "enter: the enter key in the focused input field");

    CommandRegistry::Register(
        "back",
        [&app](const CommandArgs&, json&) -> std::string {
            engine::World::Get().input().BackKey();
            app.StepFrames(1);
            return "";
        },
        "back: the back key, then one frame");

    // The handler shares ownership of the gameplay screen, so the screen object stays alive as
    // long as this command is registered.
    CommandRegistry::Register(
        "state",
        [gameplay = std::shared_ptr<const GamePlay::GameScreen>(game.gameplay)](const CommandArgs&,
                                                                                json& out) -> std::string {
            auto& w = engine::World::Get();
            out["scene"] = w.scenes().activeScene();
            json active = json::array();
            json texts = json::object();
            json byPath = json::object();  // labels that share a name stay apart here
            w.ForEach([&](engine::GameObject& o) {
                if (!o.activeInHierarchy()) return;
                if (IsDialogName(o.name())) active.push_back(o.name());
                auto* t = o.GetComponent<engine::Text>();
                if (!t || !t->enabled() || o.name().empty()) return;
                // When several active labels share a name, the first one visited supplies the
                // text; the others are found through textPaths.
                if (!texts.contains(o.name())) texts[o.name()] = t->text;
                std::string path = o.name();
                // Parents are put in front one by one up to the root, giving for example
                // "Canvas/pnlTop/txvScore".
                for (engine::GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
                if (!byPath.contains(path)) byPath[path] = t->text;
            });
            out["active"] = active;
            out["texts"] = texts;
            out["textPaths"] = byPath;
            out["toast"] = engine::ToastOverlay::current();
            // The look is asked for only while a toast is showing; otherwise the font is an empty
            // string.
            out["toastFont"] = engine::ToastOverlay::current().empty() ? "" : engine::ToastOverlay::currentLook().font;
            out["time"] = w.time();
            // The gameplay screen's hammer: bought or granted and waiting for its die.
            const GamePlay::GameManager* gm = gameplay->shown.Get();
            // With no game manager shown the pointer is null and the field is false, so `state`
            // works in every scene.
            out["hammerMode"] = gm && gm->HammerArmed();
            return "";
        },
        "state: scene, active dialogs and panels, texts of active named labels, hammer mode");

    CommandRegistry::Register(
        "log",
        [](const CommandArgs&, json& out) -> std::string {
            engine::Recorder* recorder = engine::Recorder::Installed();
            // Without an installed recorder the reply still has the field, as an empty list.
            out["lines"] = recorder ? recorder->TakeLines() : std::vector<std::string>{};
            return "";
        },
        "log: the log lines written since the last log");

    CommandRegistry::Register(
        "screenshot",
        [&app](const CommandArgs& a, json& out) -> std::string {
            if (a.words.size() != 1) return "usage: screenshot FILE.png";
            std::string error;
            if (!app.Screenshot(a.words[0], &error)) return error;
            out["file"] = a.words[0];
            return "";
        },
        "screenshot FILE.png: draws the frame (offscreen, or the window's) and saves it");

    // The runner itself answers `expect` (it reads the last reply); listed here for `help`.
    CommandRegistry::Register(
        "expect", [](const CommandArgs&, json&) -> std::string { return "expect runs in a script only"; },
        "expect PATH VALUE: the last reply's field PATH (keys and indexes joined by dots, as grid.12 or "
        "texts.txvScoreCount) holds VALUE (JSON, or a label's bare text); fails the command otherwise");

    CommandRegistry::Register(
        "help",
        [](const CommandArgs&, json& out) -> std::string {
            json list = json::object();
            for (auto& [name, help] : engine::CommandRegistry::List()) list[name] = help;
            out["commands"] = list;
            return "";
        },
        "help: every command");
}

// `expect PATH VALUE`: the field PATH (keys and array indexes joined by dots) of the last
// reply holds VALUE (JSON; a text field also matches the bare text).
std::string ScriptRunner::Expect(const std::string& rest, json& reply) const {
    // A path with blanks in it (a stored key such as "Sound Effects") is quoted.
    const bool quoted = !rest.empty() && rest[0] == '"';
    // For `"prefs.Sound Effects" 1` the closing quote is at 20, so the path is the 19 characters
    // from 1 and the value is read from 21, then trimmed to "1". Unquoted, the first blank ends
    // the path.
    const auto end = quoted ? rest.find('"', 1) : rest.find(' ');
    if (quoted && end == std::string::npos) return "expect: the quoted field has no closing quote";
    const std::string path = quoted ? rest.substr(1, end - 1) : rest.substr(0, end);
    const auto valueFrom = end == std::string::npos ? std::string::npos : end + 1;
    // With no value, valueFrom is npos or past the end; the test covers both and avoids a substr
    // that would throw.
    const std::string wanted = valueFrom >= rest.size() ? "" : Trim(rest.substr(valueFrom));
    if (path.empty()) return "expect needs a field and a value";
    if (!last_) return "expect: no reply before it to check";
    const json* at = &*last_;
    std::string::size_type from = 0;
    // The bound includes path.size() so that a trailing dot counts: "grid." gives a last, empty
    // key, which has to exist, instead of passing as "grid".
    while (from <= path.size()) {
        const auto dot = path.find('.', from);
        const std::string key = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        // Looking up an absent key in a const JSON object is undefined behaviour, so contains has
        // to come first. In an object "12" is a key; only in an array is it an index.
        if (at->is_object() && at->contains(key)) {
            at = &(*at)[key];
        } else if (at->is_array() && !key.empty() && key.find_first_not_of("0123456789") == std::string::npos &&
                   std::stoul(key) < at->size()) {
            at = &(*at)[std::stoul(key)];
        } else {
            return "the last reply has no " + path;
        }
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    // Set before the comparison, so a failed `expect` also reports the value it found.
    reply["path"] = path;
    reply["value"] = *at;
    // With exceptions turned off, text that is not JSON gives a discarded value, leaving only the
    // bare-text comparison. A wanted 5 thus matches both the number 5 and the label text "5",
    // while a wanted "5" in quotes does not match the number.
    const json parsed = json::parse(wanted, nullptr, false);
    const bool same =
        (at->is_string() && at->get<std::string>() == wanted) || (!parsed.is_discarded() && parsed == *at);
    if (same) return "";
    return path + " is " + at->dump(-1, ' ', false, json::error_handler_t::replace) + ", expected " + wanted;
}

// `quit` and `expect` are answered before the registry is asked, because they need the caller's
// quit flag and last_, which handlers do not get.
std::string ScriptRunner::Dispatch(const std::string& name, const std::string& rest, json& reply, bool& quit) {
    if (name == "quit") {
        quit = true;
        return "";
    }
    if (name == "expect") return Expect(rest, reply);
    const auto* handler = engine::CommandRegistry::Find(name);
    if (!handler) return "unknown command " + name;
    CommandArgs args{Split(rest), rest};
    // An exception from a handler becomes an ordinary error reply, so the script goes on with its
    // next line.
    try {
        return (*handler)(args, reply);
    } catch (const std::exception& e) {
        return std::string("command failed: ") + e.what();
    }
}

bool ScriptRunner::RunLine(const std::string& raw, std::ostream& out) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return true;
    const auto space = line.find(' ');
    const std::string name = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    json reply = json::object();
    bool quit = false;
    const std::string error = Dispatch(name, rest, reply, quit);
    // Stored before cmd, ok and error are added, so `expect` sees only the command's own fields. A
    // failed command replaces the earlier reply too, while skipping `expect` lets several checks
    // in a row test the same reply.
    if (name != "expect") last_ = reply;
    // "cmd" and "ok" (and "error") lead; the command's own keys follow.
    nlohmann::ordered_json head;
    head["cmd"] = name;
    head["ok"] = error.empty();
    if (!error.empty()) head["error"] = error;
    // A command's own key named cmd, ok or error would overwrite the leading one, so handlers must
    // not use these names.
    for (auto& [k, v] : reply.items()) head[k] = v;
    // Replacement of invalid UTF-8 keeps one JSON object per line whatever the content.
    out << head.dump(-1, ' ', false, json::error_handler_t::replace) << "\n" << std::flush;
    return !quit;
}

int ScriptRunner::RunStream(std::istream& in, std::ostream& out) {
    int failures = 0;
    for (std::string line; std::getline(in, line);) {
        std::ostringstream one;
        const bool more = RunLine(line, one);
        const std::string text = one.str();
        // This relies on the compact dump in RunLine, which puts no blank after the colon;
        // indented output would stop failures from being counted. Quotes inside string values are
        // escaped, so a label's text cannot match.
        if (text.find("\"ok\":false") != std::string::npos) ++failures;
        out << text << std::flush;
        // Closing is checked after the reply has been written, so the command during which the
        // window closed still gets its answer.
        if (!more || host_.Closing()) break;
    }
    return failures;
}

}  // namespace App
