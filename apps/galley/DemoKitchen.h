#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class LogCapture;
class SimulatedXRInput;
}  // namespace engine

// A small kitchen built in code, behind a lobby that connects to the relay, with a scripted player:
// the right hand picks a tomato off the counter, carries it over a pot that stands on a hot stove
// plate and lets it fall in; the pot warms up and the tomato cooks into sauce. It stands in for the
// authored kitchen and doubles as an end-to-end run of the grab, physics and cooking stacks. Each
// kitchen has an engine of its own, so several may run side by side in one process.
class DemoKitchen {
public:
    struct Result {
        std::vector<std::string> potContents;  // kind names of the ingredients in the pot
        int cookingDone = 0;                   // "Cooking Done" lines logged
        float potTemperature = 0.0f;
        float seconds = 0.0f;
        std::vector<std::string>
            log;  // every log line of this kitchen's engine since Begin, in order
    };

    DemoKitchen();
    ~DemoKitchen();
    DemoKitchen(const DemoKitchen&) = delete;
    DemoKitchen& operator=(const DemoKitchen&) = delete;

    // Frame by frame: Begin loads the kitchen and starts the scripted player, each Step runs
    // one frame at the headset's frame rate, Finish reports the session so far. Begin once,
    // before any Step.
    void Begin();
    void Step();
    Result Finish() const;
    // Game time played since Begin.
    float seconds() const;
    engine::Engine& engine() { return *engine_; }
    // "Cooking Done" lines logged since Begin.
    int cookingDone() const;

    // Begin, then frames until `seconds` of game time have passed, then Finish.
    Result Run(float seconds);

    static constexpr float kFrame = 1.0f / 90.0f;

private:
    // The engine goes before the input: its objects read the input while they shut down.
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::SimulatedXRInput> input_;
    std::unique_ptr<engine::LogCapture> capture_;  // from Begin on
};
