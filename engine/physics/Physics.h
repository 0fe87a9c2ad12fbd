#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;

// Scene-wide physics queries and settings of the running engine's world.
class Physics {
public:
    // Switches contacts between two colliders off (`ignore`) or back on. Takes effect at the
    // next step; a pair that stops touching because of it ends with the usual notifications.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    static glm::vec3 gravity();
    static void SetGravity(glm::vec3 gravity);
};

}  // namespace engine
