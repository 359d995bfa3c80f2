#pragma once
// The "+points" text of a merge: it doubles in size over 1 s, rises 0.85 units over
// 1.5 s and is gone after 1.5 s.
#include "engine/Component.h"

namespace GamePlay {

class CoinTextEffect : public engine::Component {
public:
    void OnCreated() override;
};

}  // namespace GamePlay
