#pragma once

#include "engine/core/Component.h"

// Writes a log line at each lifecycle step, to check the order the engine runs them in.
class ExecutionOrdertest : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
};
