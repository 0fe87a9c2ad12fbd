#pragma once

namespace engine {

// The engine's clock state.
struct Clock {
    double time = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float fixedDeltaTime = 1.0f / 90.0f;  // the headset's display rate
    long long frameCount = 0;
    bool inFixedStep = false;

    // The time and the step length game code sees: the fixed step's inside one.
    double now() const { return inFixedStep ? fixedTime : time; }
    float stepDelta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace engine
