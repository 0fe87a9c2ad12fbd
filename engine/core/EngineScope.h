#pragma once

#include "engine/log/LogSource.h"

namespace engine {

class Engine;

// Makes an engine the current engine of this thread while the scope lives, then restores the one
// before. The static facades (Time, SceneManager::Current, RenderSettings, XRInput::Current,
// MainThreadQueue::Enqueue, ...) talk to the current engine; the log stamps its lines with the
// current engine's source tag.
//
// Who is current: an Engine makes itself current on the thread that constructs it (so the code
// that builds its first objects reaches it) until another one is made or entered there; it is
// current while it runs anything (Tick, a scene load, the lifecycle steps of adding, switching
// and destroying, its shutdown), whoever calls. Code with an object at hand uses the object's
// engine instead (gameObject().engine()). A scope may be opened on any thread, for instance by a
// receive thread so its queued actions go to its engine; only the engine's thread-safe parts
// (the main-thread queue, the log) may be used from there. An engine must outlive the scopes
// that name it and every scope opened while it was current.
class EngineScope {
public:
    explicit EngineScope(Engine& engine);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    // This thread's current engine, if any.
    static Engine* Current();

private:
    friend class Engine;
    static void Replace(Engine* engine);

    Engine* previous_;
    LogSource::Tag previousTag_;
};

}  // namespace engine
