#include "game/services/DestroyAfter.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace Services {

// A delayed destroy rather than a task: it still happens if the object is hidden meanwhile.
void DestroyAfter::Start() { engine::Destroy(gameObject(), std::max(0.f, destroyTime)); }

}  // namespace Services
