#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

// Runs the loops of cooking processes. Neither the volume nor an ingredient can own a loop: an
// abandoned process must still notice that its volume is gone, and a pot switched off must not
// silently stop the processes that block its recipes. One hidden object per scene holds them.
class CookingProcessRunner final : public engine::Component {
public:
    // The runner of the scene `object` is in, in `object`'s engine, made on first use.
    static CookingProcessRunner& For(engine::GameObject& object);
};
