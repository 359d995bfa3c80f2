#include "game/gameplay/GameplaySetup.h"

#include "engine/Scene.h"
#include "game/gameplay/scene/GameplayScene.h"

namespace GamePlay {

void RegisterGameplayScene(engine::SceneManager& scenes) {
    scenes.Register(kGamePlaySceneIndex, "GamePlay", [] { GamePlay::BuildGameplayScene(); });
}

}  // namespace GamePlay
