#pragma once

namespace engine {

// The game clock, read by game code. It is the engine's own and advances only through
// Engine::Tick, so tests control time exactly. Inside a fixed step, `time` is that step's time
// and `deltaTime` the fixed step.
// A facade onto the current engine's clock (EngineScope); it throws with no current engine.
class Time {
public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float fixedDeltaTime();
    static float unscaledTime() { return time(); }
    static long long frameCount();
    static bool inFixedStep();
};

}  // namespace engine
