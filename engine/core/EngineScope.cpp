/*
 * Keeps a per-thread engine pointer and the log's source tag in step: a scope saves both, switches
 * them and puts them back, so nested scopes must close in reverse order.
 */
#include "engine/core/EngineScope.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
thread_local Engine* currentEngine = nullptr;
}  // namespace

EngineScope::EngineScope(Engine& engine)
    : previous_(currentEngine), previousTag_(LogSource::Current()) {
    currentEngine = &engine;
    LogSource::Set(engine.logSource());
}

EngineScope::~EngineScope() {
    currentEngine = previous_;
    LogSource::Set(previousTag_);
}

Engine* EngineScope::Current() {
    return currentEngine;
}

void EngineScope::Replace(Engine* engine) {
    currentEngine = engine;
    // With null, the tag falls back to kNone.
    LogSource::Set(engine ? engine->logSource() : LogSource::kNone);
}

}  // namespace engine
