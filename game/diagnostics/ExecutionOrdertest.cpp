/*
 * Each callback logs one fixed word with the component itself as the second argument, and keeps no
 * state between callbacks.
 */
#include "game/diagnostics/ExecutionOrdertest.h"

#include "engine/log/Log.h"

void ExecutionOrdertest::Awake() {
    engine::Log::Info("Awake", this);
}
void ExecutionOrdertest::OnEnable() {
    engine::Log::Info("Enable", this);
}
void ExecutionOrdertest::Start() {
    engine::Log::Info("Start", this);
}
void ExecutionOrdertest::OnDisable() {
    engine::Log::Info("Disable", this);
}
