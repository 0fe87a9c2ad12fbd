/*
 * Switches a smoke object as the temperature crosses a threshold, and reports contacts to the pots
 * touched. Collisions and triggers feed the same AddSurface and RemoveSurface pair, so a begun
 * contact adds one entry at the pot and an ended one takes one away.
 */
#include "game/cooking/HeatingSurface.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/cooking/VariableTemperature.h"

namespace {

// Null when the collision has no object left or the object is no pot; the callers then ignore the
// contact.
VariableTemperature* PotOf(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.get();
    return other ? other->GetComponent<VariableTemperature>() : nullptr;
}

}  // namespace

// Acts only on a change: with a threshold of 60, 61 switches the smoke on, 59 switches it off, and
// 60 keeps the last state.
void HeatingSurface::Update() {
    // Strict on both sides: at the threshold, or with a NaN temperature, nothing changes.
    if (particlesEnabled_ && temperature < minSmokeTemperature) {
        particlesEnabled_ = false;
        smokeParticles->gameObject().SetActive(false);
    } else if (!particlesEnabled_ && temperature > minSmokeTemperature) {
        particlesEnabled_ = true;
        smokeParticles->gameObject().SetActive(true);
    }
}

void HeatingSurface::OnCollisionEnter(const engine::Collision& collision) {
    if (VariableTemperature* pot = PotOf(collision)) pot->AddSurface(*this);
}

void HeatingSurface::OnCollisionExit(const engine::Collision& collision) {
    if (VariableTemperature* pot = PotOf(collision)) pot->RemoveSurface(*this);
}

void HeatingSurface::OnTriggerEnter(engine::Collider& other) {
    if (auto* pot = other.gameObject().GetComponent<VariableTemperature>()) pot->AddSurface(*this);
}

void HeatingSurface::OnTriggerExit(engine::Collider& other) {
    if (auto* pot = other.gameObject().GetComponent<VariableTemperature>())
        pot->RemoveSurface(*this);
}

void HeatingSurface::Fields(engine::FieldVisitor& visit) {
    Temperature::Fields(visit);
    visit("smokeParticles", smokeParticles)
        .Alias("particleSystem")("minSmokeTemperature", minSmokeTemperature)
        .Alias("minParticleTemperature");
}
