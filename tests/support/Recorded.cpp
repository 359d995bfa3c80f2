#include "support/Recorded.h"

namespace support {
namespace {
engine::Recorder g_recorder;
// Installed while the program starts, so the first test's sounds and lines are kept too.
const bool g_installed = (engine::Recorder::Install(&g_recorder), true);
}  // namespace

engine::Recorder& Recorded() {
    (void)g_installed;
    return g_recorder;
}

}  // namespace support
