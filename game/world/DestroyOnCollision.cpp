/*
 * Solid contacts and trigger entries both reduce to the rigidbody involved, and one shared routine
 * then ignores, resets or destroys that body's object.
 */
#include "game/world/DestroyOnCollision.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/interaction/ModularInteract.h"

void DestroyOnCollision::OnCollisionEnter(const engine::Collision& collision) {
    HandleBody(collision.rigidbody.get());
}

void DestroyOnCollision::OnTriggerEnter(engine::Collider& other) {
    HandleBody(other.attachedRigidbody());
}

void DestroyOnCollision::HandleBody(engine::Rigidbody* body) {
    // A collider with no rigidbody attached gives null here and is left alone.
    if (!body) return;
    engine::GameObject& object = body->gameObject();
    if (object.CompareTag("Environment")) return;
    auto* interact = object.GetComponent<ModularInteract>();
    if (interact && interact->undestructable) {
        engine::Log::Info("Undestructable", this);
        // Moving the body alone would not stop it; the speed it arrived with would carry on from
        // the new place.
        body->SetVelocity(glm::vec3(0.0f));
        body->SetPosition(glm::vec3(0.0f, 1.0f, 0.0f));
        return;
    }
    // A ModularInteract releases and unsnaps itself as it goes.
    engine::Object::Destroy(object);
}
