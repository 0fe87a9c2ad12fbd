#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The pair's own engine: a collider on an object belongs to that object's engine.
void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    PhysicsWorld::Acquire(a.gameObject().engine())->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsWorld* world = PhysicsWorld::Of(a.gameObject().engine());
    return world && world->IsIgnoring(a, b);
}

glm::vec3 Physics::gravity() {
    return PhysicsWorld::Acquire()->gravity();
}

void Physics::SetGravity(glm::vec3 gravity) {
    PhysicsWorld::Acquire()->SetGravity(gravity);
}

}  // namespace engine
