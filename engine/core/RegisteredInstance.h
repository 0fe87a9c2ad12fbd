#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

// The one registered instance of T in an engine, for components that others reach through a
// static reference: each engine keeps its own, so engines side by side never see each other's.
// Main thread only, like every engine service.
template <class T>
class RegisteredInstance {
public:
    RegisteredInstance() = delete;

    static Ref<T>& In(Engine& engine) { return engine.Service<Slot>().instance; }
    // The current engine's (EngineScope).
    static Ref<T>& Current() { return In(Engine::Instance()); }

private:
    struct Slot {
        Ref<T> instance;
    };
};

}  // namespace engine
