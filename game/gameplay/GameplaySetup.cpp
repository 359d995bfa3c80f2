/*
 * Registers the gameplay scene's builder under its index; each build puts the new controller in
 * the shared GameScreen, where the runner's commands find it.
 */
#include "game/gameplay/GameplaySetup.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/scene/GameplayScene.h"
#include "game/services/Services.h"

namespace GamePlay {

void RegisterGameplayScene(engine::SceneManager& scenes, std::shared_ptr<GameScreen> screen) {
    scenes.Register(kGamePlaySceneIndex, "GamePlay",
                    [screen = std::move(screen)] { screen->shown = &GamePlay::BuildGameplayScene(screen->services); });
}

}  // namespace GamePlay
