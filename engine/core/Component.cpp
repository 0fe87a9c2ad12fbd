/*
 * Passes a component's requests on to its game object and that object's engine, which do the work.
 * gameObject_ is null until the component is attached, and only owningEngine tests for that, so
 * the other calls need an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/EngineInternals.h"
#include "engine/sequence/SequenceRunner.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

Engine* Component::owningEngine() const {
    return gameObject_ ? &gameObject_->engine() : nullptr;
}

// The flag changes before the engine is told, since its handler reads enabled_ to choose between
// OnEnable and OnDisable.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    detail::EngineInternals::OnComponentEnabledChanged(gameObject_->engine(), *this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy() && awoken_;
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    // The sequence runs to its first wait now, reading its own engine's clock.
    const EngineScope scope(gameObject_->engine());
    return gameObject_->engine().sequences().Start(*this, std::move(sequence));
}

// Clears the caller's handle as well, but other copies of it keep their old value.
void Component::StopSequence(SequenceHandle& handle) {
    if (handle) gameObject_->engine().sequences().Stop(handle);
    handle = SequenceHandle{};
}

void Component::StopAllSequences() {
    gameObject_->engine().sequences().StopAll(*this);
}

bool Component::IsRunning(SequenceHandle handle) const {
    return gameObject_->engine().sequences().IsRunning(handle);
}

}  // namespace engine
