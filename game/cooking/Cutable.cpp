#include "game/cooking/Cutable.h"

#include <limits>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/cooking/Blade.h"

void Cutable::OnCollisionEnter(const engine::Collision& collision) {
    // The marker must be on the colliding collider's own object, not on an ancestor.
    if (!collision.collider->gameObject().GetComponent<Blade>()) return;
    const std::int32_t before = neededCuts;
    // Counting on past the lowest value would overflow; it would never cut anyway.
    if (neededCuts != std::numeric_limits<std::int32_t>::min()) --neededCuts;
    if (before != 1) return;

    engine::Object::Destroy(gameObject());
    if (engine::GameObject* form = cutObject.get()) {
        engine::Object::Instantiate(*form, transform().position(), transform().rotation(), nullptr);
    }
    if (engine::GameObject* effect = cutParticles.get()) {
        engine::Object::Instantiate(*effect, collision.contacts.at(0).point, glm::quat(1, 0, 0, 0),
                                    nullptr);
    }
}

void Cutable::Fields(engine::FieldVisitor& visit) {
    visit("neededCuts", neededCuts)("cutObject", cutObject)("cutParticles", cutParticles);
}
