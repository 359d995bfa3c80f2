#pragma once
// A short message at the bottom of the screen, drawn over everything for a few seconds.
#include <string>
#include <vector>

#include "engine/DrawList.h"

namespace engine {

class ToastOverlay {
public:
    static void Show(const std::string& text, double seconds = 2.5);
    static const std::string& current();  // empty when none shows
    // Every toast shown since the last call (tests and the runner).
    static std::vector<std::string> TakeShown();
    static void Emit(DrawList& out, double now);
    static void Reset();
};

}  // namespace engine
