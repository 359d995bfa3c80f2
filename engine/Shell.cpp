#include "engine/Shell.h"

namespace engine {
namespace {
// Set and read on the main thread only, like the audio backend.
ShellBackend*& Current() {
    static ShellBackend* current = nullptr;
    return current;
}
}  // namespace

void Shell::SetBackend(ShellBackend* backend) { Current() = backend; }
ShellBackend* Shell::backend() { return Current(); }

bool Shell::SetClipboardText(const std::string& text) { return Current() && Current()->SetClipboardText(text); }
bool Shell::OpenUrl(const std::string& url) { return Current() && Current()->OpenUrl(url); }

}  // namespace engine
