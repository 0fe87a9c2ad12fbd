#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    PhysicsWorld::Acquire()->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world && world->IsIgnoring(a, b);
}

glm::vec3 Physics::gravity() { return PhysicsWorld::Acquire()->gravity(); }

void Physics::SetGravity(glm::vec3 gravity) { PhysicsWorld::Acquire()->SetGravity(gravity); }

}  // namespace engine
