/*
 * Awake stores the component in its engine's slot, which both accessors return by reference, so a
 * caller can also reassign it.
 */
#include "game/cooking/AmbientTemperature.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisteredInstance.h"

engine::Ref<AmbientTemperature>& AmbientTemperature::ambientTemperature() {
    return engine::RegisteredInstance<AmbientTemperature>::Current();
}

engine::Ref<AmbientTemperature>& AmbientTemperature::In(engine::Engine& engine) {
    return engine::RegisteredInstance<AmbientTemperature>::In(engine);
}

void AmbientTemperature::Awake() {
    // Goes by the object's own engine, not the current one; a later Awake there replaces this
    // entry.
    In(gameObject().engine()) = engine::Ref<AmbientTemperature>(this);
}
