#include "game/cooking/BreakOnImpact.h"

#include <glm/geometric.hpp>

#include "engine/physics/Collision.h"

void BreakOnImpact::OnCollisionEnter(const engine::Collision& collision) {
    if (impact) return;
    if (!(glm::length(collision.relativeVelocity) > impactSpeed)) return;
    impact = true;
    const glm::vec3 position = transform().position();
    const glm::quat rotation = transform().rotation();
    // Copies are made from a snapshot of the list: a copy's own creation cannot disturb the walk.
    const std::vector<engine::Ref<engine::GameObject>> templates = breakTemplates;
    for (const auto& piece : templates)
        engine::Object::Instantiate(*piece, position, rotation, nullptr);
    engine::Object::Destroy(gameObject());
}

void BreakOnImpact::Fields(engine::FieldVisitor& visit) {
    visit("breakTemplates", breakTemplates)("impactSpeed", impactSpeed)("impact", impact);
}
