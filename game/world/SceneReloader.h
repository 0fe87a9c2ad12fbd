#pragma once

#include "engine/core/Component.h"

// Restarts the current scene when the right tracked hand's thumbstick is pressed in: the active
// scene is loaded again by its build index, at once, in place of all loaded scenes. Holding the
// stick does not repeat the reload.
class SceneReloader : public engine::Component {
public:
    void Update() override;
};
