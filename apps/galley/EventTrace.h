#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/LogEntry.h"
#include "game/event_client/TrafficTap.h"
#include "protocol/NetEvent.h"

namespace engine {
class Engine;
class LogCapture;
}  // namespace engine

// The session's game events, one JSON object each: grabs and releases, cooking started, done and
// aborted, deliveries with their scores, ratings, stage changes, and the network events in and
// out. It counts them for the summary and, given a file, writes one line per event there:
//   {"t":3.122,"event":"grab","hand":"RightHand","object":"Tomato(Clone)"}
// Cooking, deliveries and stages are read from the engine's log lines, grabs from the hands after
// each frame, the network from the client's traffic.
class EventTrace {
public:
    struct Delivery {
        int score = 0;
        int wanted = 0;
        bool perfect = false;
    };

    // path empty: count only. Throws std::runtime_error when the file cannot be written.
    EventTrace(engine::Engine& engine, const std::string& path);
    ~EventTrace();
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;

    // After each frame, on the main thread.
    void AfterFrame();
    // From the network watch, on whichever thread reports.
    void OnNetwork(Networking::TrafficTap::Direction direction, const protocol::NetEvent& event);

    std::vector<Delivery> deliveries() const;
    std::vector<std::string> ratings() const;
    int count(const std::string& event) const;

    // "happy" for 1, as submit_rating carries it.
    static std::string RatingName(int rating);
    static std::string Quote(const std::string& text);

private:
    void OnLog(const engine::LogEntry& entry);
    // `fields` is the rest of the object after the event's name: `,"recipe":"Soup"` or empty.
    void Emit(double time, const std::string& event, const std::string& fields);
    double Now() const;

    engine::Engine& engine_;
    mutable std::mutex mutex_;
    std::FILE* file_ = nullptr;
    std::map<std::string, int> counts_;
    std::vector<Delivery> deliveries_;
    std::vector<std::string> ratings_;
    // What each hand held after the last frame, by hand.
    std::map<const void*, std::string> held_;
    std::uint64_t subscription_ = 0;
};
