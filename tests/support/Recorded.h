#pragma once
// The recorder every test program installs before its first test: what the engine
// played, logged and showed as toasts, read back with Take*.
#include "engine/Recorder.h"

namespace support {

engine::Recorder& Recorded();

}  // namespace support
