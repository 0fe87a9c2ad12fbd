#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class ContentLibrary;
class Engine;
class LogCapture;
class SimulatedXRInput;
}  // namespace engine
class ScriptedPlayer;
class IngredientLedger;

// A whole session of the game, headless: the scenes are read from a content folder (the game's
// content/, or a kitchen of the tests'), play starts in its scene "Start" (the game's lobby, which
// loads the kitchen), and a scripted player plays it through the simulated XR input from a script
// file. Each session has an engine of its own, so several may run side by side; the same seed and
// script give the same log.
//
// Begin loads "Start" and starts the player; each Step runs one frame at the headset's rate;
// Finish reports the session so far. Begin once, before any Step. The connection goes where the
// game's MainSocket finds the relay (a server chosen for the engine, GALLEY_SERVER or the SRV
// lookup); without a relay the game runs without a client.
class KitchenSession {
public:
    struct Options {
        std::filesystem::path script;  // the player's script
        std::uint32_t seed = 1;        // the engine's random source (recipe cards)
        std::filesystem::path content = DefaultContent();  // assets/ and scenes/ below it
    };
    // The source tree's content/ folder, and its content/scripts/kitchen.json.
    static std::filesystem::path DefaultContent();
    static std::filesystem::path DefaultScript();

    struct Delivery {
        int wanted = 0;      // entries of the order
        int delivered = 0;   // entries in the hatch
        int score = 0;       // out of `wanted`
        std::string rating;  // what the rating screen shows after it
        double time = 0.0;   // game time of the check
    };
    struct IngredientFate {
        std::string name;   // the object's name, numbered in order of appearance ("Tomato#1")
        std::string kind;   // its kind at the end (or when it went)
        std::string where;  // where it ended up
    };
    struct Result {
        std::vector<Delivery> deliveries;
        // The unlock stage reached; none when the kitchen has no game manager with a progress.
        std::optional<int> stage;
        long long frames = 0;
        double seconds = 0.0;  // game time
        std::vector<IngredientFate> ingredients;
        bool reachedEnd = false;  // the script played to its end
        // Why it did not: the step that failed, or the step the session was at when it was
        // finished before the script's end.
        std::string failure;
        std::vector<std::string> log;  // every log line of the session's engine, in order
    };

    explicit KitchenSession(Options options);
    ~KitchenSession();
    KitchenSession(const KitchenSession&) = delete;
    KitchenSession& operator=(const KitchenSession&) = delete;

    // Throws PlayerScriptError when the script cannot be read, and ContentError (one line per
    // fault) when the content folder has faults.
    void Begin();
    void Step();
    // The script has reached its end or failed.
    bool over() const;
    Result Finish() const;
    double seconds() const;
    engine::Engine& engine() { return *engine_; }

    // What the session says of how it went, a few lines for a summary: the deliveries and their
    // ratings, the stage reached, where each ingredient ended up, whether the script got through.
    static std::vector<std::string> Outcome(const Result& result);

    // Begin, then frames until the script is over or `maxSeconds` of game time have passed,
    // then Finish.
    Result Run(double maxSeconds);

    static constexpr float kFrame = 1.0f / 90.0f;

private:
    static void CheckContent(const std::filesystem::path& folder);
    void WatchDeliveries();

    Options options_;
    // The engine goes before the input: its objects read the input while they shut down.
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::SimulatedXRInput> input_;
    std::unique_ptr<engine::ContentLibrary> content_;  // its scene builders read from it
    std::unique_ptr<engine::LogCapture> capture_;      // from Begin on
    std::unique_ptr<ScriptedPlayer> player_;
    std::unique_ptr<IngredientLedger> ledger_;
    std::vector<Delivery> deliveries_;
    std::mutex checkLinesMutex_;
    std::vector<std::string> checkLines_;  // guarded by checkLinesMutex_
    std::uint64_t checkLinesSubscription_ = 0;
    long long frames_ = 0;
};
