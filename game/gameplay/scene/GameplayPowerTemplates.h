#pragma once
// Object templates and clips of the powers and tools: the rocket blasts, the hammer's
// blow and hit, the rockets' launch, and the five bubbles.
#include "engine/GameObject.h"

namespace GamePlay {

class GameManager;

// A rocket's blast effect with its JetBomb (smoke trail along the line).
engine::GameObject& MakeRocketBlast(engine::GameObject& parent, bool vertical);
// The hammer's hit: a DestroyParticle with three particle systems; removes itself.
engine::GameObject& MakeHammerHit(engine::GameObject& parent);
// The blow clip on a die's hammer overlay (Dice::kBlowClip): wind-up, strike at 0.65 s,
// and the die squashed away by 1 s.
void AddHammerBlow(engine::GameObject& overlay);
// The launch clip of a rocket die ("launch", 0.9 s): a flame at its tail and a shiver.
void AddRocketLaunch(engine::GameObject& die, bool vertical);
// The bubble of a bubble index (0 a 7, 1 dynamite, 2 and 3 the rockets, 4 the hammer),
// drifting over the board for kBubbleSeconds and then removing itself; a tap asks `gm`.
inline constexpr float kBubbleSeconds = 14.f;
engine::ObjectTemplate MakeBubbleTemplate(int bubbleIndex, GameManager& gm);

}  // namespace GamePlay
