#pragma once
// The grants and the tools' prices, as the scene names them (game/core/Powers.h).
#include "game/core/Powers.h"

namespace GamePlay {
namespace Power = Core::Power;
}  // namespace GamePlay
