#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class SimulatedXRInput;
}  // namespace engine

// A small kitchen built in code, with a scripted player: the right hand picks a tomato off the
// counter, carries it over a pot that stands on a hot stove plate and lets it fall in; the pot
// warms up and the tomato cooks into sauce. It stands in for the authored kitchen and doubles as
// an end-to-end run of the grab, physics and cooking stacks.
class DemoKitchen {
public:
    struct Result {
        std::vector<std::string> potContents;  // kind names of the ingredients in the pot
        int cookingDone = 0;                   // "Cooking Done" lines logged
        float potTemperature = 0.0f;
        float seconds = 0.0f;
        std::vector<std::string> log;  // every log line of the run, in order
    };

    DemoKitchen();
    ~DemoKitchen();

    // Runs the scripted session for `seconds` of game time at the headset's frame rate.
    Result Run(float seconds);

    static constexpr float kFrame = 1.0f / 90.0f;

private:
    std::unique_ptr<engine::SimulatedXRInput> input_;
    std::unique_ptr<engine::Engine> engine_;
};
