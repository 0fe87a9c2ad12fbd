/*
 * Polls one button every frame. Input state and scene manager both come from this object's own
 * engine, so the press and the reload concern the same one.
 */
#include "game/world/SceneReloader.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/xr/XRInput.h"

void SceneReloader::Update() {
    engine::Engine& engine = gameObject().engine();
    // The hand-tracking controller, not the right touch controller.
    if (!engine::XRInput::In(engine).GetDown(engine::XRButton::PrimaryThumbstick,
                                             engine::XRController::RightHand))
        return;
    engine::SceneManager& scenes = engine.scenes();
    scenes.LoadScene(scenes.activeScene().buildIndex());
}
