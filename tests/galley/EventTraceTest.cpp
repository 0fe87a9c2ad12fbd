/*
 * Checks that EventTrace turns an engine's log lines and network messages into a file of JSON
 * lines stamped with the engine's time. The two tests that write a file let trace and engine go in
 * an inner block, then read the file back and compare it whole, so a missing, extra or reordered
 * line fails. Log echo is off while the engines run and back on before the file is compared. The
 * last test needs no engine and maps rating numbers to names.
 */
#include "apps/galley/EventTrace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace {

using Networking::TrafficTap;
using protocol::NetEvent;
using protocol::NetValue;

// A file that can't be opened gives an empty vector, so a trace that was never written fails the
// comparison.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(EventTrace, TurnsTheGamesLinesAndTrafficIntoOneJsonLineEach) {
    // The process id keeps test processes running at the same time from writing to one file.
    const std::string path =
        testing::TempDir() + "event_trace_" + std::to_string(::getpid()) + ".jsonl";
    engine::Log::SetEcho(false);
    // Filled inside the block and checked after it, when the trace itself is gone.
    std::vector<EventTrace::Delivery> deliveries;
    std::vector<std::string> ratings;
    {
        engine::Engine engine;
        EventTrace trace(engine, path);
        // Moves the clock to 0.5, which is why every expected line carries 0.500.
        engine.Tick(0.5f);
        engine::Log::Info("Started cooking Soup");
        // Quotes in a recipe's name have to come out escaped, or the line would not be JSON.
        engine::Log::Info("Aborted cooking \"Soup\"");
        engine::Log::Info("Cooking Done");
        // One log entry holding a line break, its fields run together: "Wanted: 2" and "Score:
        // 1/2" give wanted 2 and score 1, and "False" ends where the dashes begin.
        engine::Log::Info(
            "-------FoodHole------\r\n        Wanted: 2Current: 3Score: 1/2Perfect: False"
            "--------------------");
        engine::Log::Info("Unlock progress was updated locally: 2");
        // Matches no event, so it must leave no line in the file.
        engine::Log::Info("Some other line");
        // An outgoing rating gives two lines, the message and then the rating by name: 1 is
        // "happy".
        trace.OnNetwork(TrafficTap::Direction::Out,
                        NetEvent("submit_rating", std::vector<NetValue>{NetValue(1)}));
        trace.OnNetwork(TrafficTap::Direction::In,
                        NetEvent("event_light_value", std::vector<NetValue>{NetValue(0.5f)}));
        deliveries = trace.deliveries();
        ratings = trace.ratings();
        EXPECT_EQ(trace.count("cooking_started"), 1);
        EXPECT_EQ(trace.count("net_out"), 1);
    }
    engine::Log::SetEcho(true);
    EXPECT_EQ(
        Lines(path),
        (std::vector<std::string>{
            R"({"t":0.500,"event":"cooking_started","recipe":"Soup"})",
            R"({"t":0.500,"event":"cooking_aborted","recipe":"\"Soup\""})",
            R"({"t":0.500,"event":"cooking_done"})",
            R"({"t":0.500,"event":"delivery","score":1,"wanted":2,"perfect":false})",
            R"({"t":0.500,"event":"stage","stage":2})",
            R"({"t":0.500,"event":"net_out","message":{"eventName":"submit_rating","data":[{"type":"Int32","value":1}]}})",
            R"({"t":0.500,"event":"rating","rating":"happy"})",
            R"({"t":0.500,"event":"net_in","message":{"eventName":"event_light_value","data":[{"type":"Single","value":0.5}]}})",
        }));
    // Stops the test here if the list is empty, before its first element is read.
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].score, 1);
    EXPECT_EQ(deliveries[0].wanted, 2);
    EXPECT_FALSE(deliveries[0].perfect);
    EXPECT_EQ(ratings, (std::vector<std::string>{"happy"}));
    std::remove(path.c_str());
}

// A cooking that the shutdown cuts off, as a pot's does when the game quits.
class AbortsOnDestroy : public engine::Component {
public:
    void OnDestroy() override { engine::Log::Info("Aborted cooking Gone"); }
};

TEST(EventTrace, KeepsOutLinesOfOtherEnginesAndOfTheShutdown) {
    const std::string path =
        testing::TempDir() + "event_trace_other_" + std::to_string(::getpid()) + ".jsonl";
    engine::Log::SetEcho(false);
    {
        engine::Engine other;
        auto engine = std::make_unique<engine::Engine>();  // current from here on
        engine->CreateGameObject("Pot").AddComponent<AbortsOnDestroy>();
        EventTrace trace(*engine, path);
        {
            // Makes the other engine current up to the closing brace, so this line belongs to an
            // engine the trace was not given.
            const engine::EngineScope scope(other);
            engine::Log::Info("Started cooking Elsewhere");
        }
        engine::Log::Info("Started cooking Here");
        // Destroys the engine while the trace still exists: the pot's "Aborted cooking Gone" is
        // logged during this call and must not reach the file.
        engine.reset();
    }
    engine::Log::SetEcho(true);
    EXPECT_EQ(
        Lines(path),
        (std::vector<std::string>{R"({"t":0.000,"event":"cooking_started","recipe":"Here"})"}));
    std::remove(path.c_str());
}

TEST(EventTrace, RatingsByName) {
    // Numbers without a name, above or below the named range, come back as their digits.
    const std::pair<int, const char*> cases[] = {
        {0, "empty"}, {1, "happy"}, {2, "meh"}, {3, "sad"}, {4, "printing-request"},
        {5, "5"},     {-1, "-1"}};
    for (const auto& [rating, name] : cases) EXPECT_EQ(EventTrace::RatingName(rating), name);
}

}  // namespace
