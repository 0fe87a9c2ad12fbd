/*
 * Turns three sources into one stream of events: matching log lines, a comparison of the hands
 * after each frame, and network traffic. All of them end in Emit, which counts the event and, when
 * a file is open, writes its line. mutex_ guards the counts, the deliveries, the ratings and the
 * writes, since callers may be on different threads. held_ has no lock, as only AfterFrame touches
 * it.
 */
#include "apps/galley/EventTrace.h"

#include <cstdio>
#include <regex>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/log/LogTimeline.h"
#include "game/interaction/Grabbable.h"
#include "game/interaction/Grabber.h"
#include "protocol/EventJson.h"

using Networking::TrafficTap;

EventTrace::EventTrace(engine::Engine& engine, const std::string& path) : engine_(engine) {
    if (!path.empty()) {
        file_ = std::fopen(path.c_str(), "w");
        if (!file_) throw std::runtime_error("cannot write the trace to " + path);
    }
    const engine::LogSource::Tag source = engine.logSource();
    // Subscribing comes last: if opening the file throws, the destructor won't run, and no
    // subscription may be left pointing at this object.
    subscription_ =
        engine::Log::threadedStream().Subscribe([this, source](const engine::LogEntry& e) {
            // Other engines in the process can log to the same stream; only this one's entries
            // count.
            if (e.source == source) OnLog(e);
        });
}

EventTrace::~EventTrace() {
    // Unsubscribe before closing, because the callback writes to the file.
    engine::Log::threadedStream().Unsubscribe(subscription_);
    if (file_) std::fclose(file_);
}

std::string EventTrace::Quote(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A number outside the table comes back as digits: 7 gives "7".
std::string EventTrace::RatingName(int rating) {
    static const char* const names[] = {"empty", "happy", "meh", "sad", "printing-request"};
    if (rating >= 0 && rating < 5) return names[rating];
    return std::to_string(rating);
}

// Game time from the log's timeline, on the same engine tag as the log entries; 0 when the
// timeline has no stamp for it.
double EventTrace::Now() const {
    const auto stamp = engine::LogTimeline::Find(engine_.logSource());
    return stamp ? stamp->time : 0.0;
}

// Takes mutex_, which isn't recursive, so callers must have released it first. The count goes up
// even without a file.
void EventTrace::Emit(double time, const std::string& event, const std::string& fields) {
    std::lock_guard lock(mutex_);
    ++counts_[event];
    if (!file_) return;
    std::fprintf(file_, "{\"t\":%.3f,\"event\":%s%s}\n", time, Quote(event).c_str(),
                 fields.c_str());
    // Flushed line by line, so the events so far are in the file even if the process dies.
    std::fflush(file_);
}

void EventTrace::OnLog(const engine::LogEntry& entry) {
    static const std::string started = "Started cooking ";
    static const std::string aborted = "Aborted cooking ";
    static const std::string stage = "Unlock progress was updated locally: ";
    // [\s\S] also matches line breaks, which a dot would not, so the score may stand lines below
    // the marker. "Score: 80/100Perfect: True" gives score 80, wanted 100, perfect true.
    static const std::regex delivery(
        R"(-------FoodHole------[\s\S]*Score: (-?\d+)/(-?\d+)Perfect: (True|False))");
    if (entry.shuttingDown) return;  // what the shutdown undoes is no event of the game
    const std::string& text = entry.text;
    if (text.rfind(started, 0) == 0) {
        Emit(entry.time, "cooking_started", ",\"recipe\":" + Quote(text.substr(started.size())));
    } else if (text.rfind(aborted, 0) == 0) {
        Emit(entry.time, "cooking_aborted", ",\"recipe\":" + Quote(text.substr(aborted.size())));
    } else if (text == "Cooking Done") {
        Emit(entry.time, "cooking_done", "");
    } else if (text.rfind(stage, 0) == 0) {
        Emit(entry.time, "stage", ",\"stage\":" + text.substr(stage.size()));
    } else if (std::smatch m; std::regex_search(text, m, delivery)) {
        Delivery d{std::stoi(m[1]), std::stoi(m[2]), m[3] == "True"};
        {
            // The lock ends with this block, before Emit takes it again.
            std::lock_guard lock(mutex_);
            deliveries_.push_back(d);
        }
        Emit(entry.time, "delivery",
             ",\"score\":" + std::to_string(d.score) + ",\"wanted\":" + std::to_string(d.wanted) +
                 ",\"perfect\":" + (d.perfect ? "true" : "false"));
    }
}

// Reports only changes between frames, by object name. A hand that goes from "Tomato" to "Pot"
// within one frame gives a release of the first, then a grab of the second.
void EventTrace::AfterFrame() {
    const double time = Now();
    for (Grabber* hand : engine_.FindObjectsOfType<Grabber>()) {
        Grabbable* grabbed = hand->grabbedObject();
        const std::string now = grabbed ? grabbed->gameObject().name() : "";
        // A hand seen for the first time starts with an empty name, so whatever it already holds
        // is reported as a grab.
        std::string& before = held_[hand];
        if (now == before) continue;
        const std::string handName = ",\"hand\":" + Quote(hand->gameObject().name());
        if (!before.empty()) Emit(time, "release", handName + ",\"object\":" + Quote(before));
        if (!now.empty()) Emit(time, "grab", handName + ",\"object\":" + Quote(now));
        before = now;
    }
}

void EventTrace::OnNetwork(TrafficTap::Direction direction, const protocol::NetEvent& event) {
    const bool in = direction == TrafficTap::Direction::In;
    const double time = Now();
    Emit(time, in ? "net_in" : "net_out", ",\"message\":" + protocol::EventToJson(event));
    // Only ratings sent from here are recorded; an incoming submit_rating stays a plain net_in.
    if (!in && event.eventName == "submit_rating" && event.data && !event.data->empty()) {
        std::string rating;
        try {
            rating = RatingName(event.data->front().AsInt32());
        } catch (const std::exception&) {
            // A value that can't be read as an integer is kept as its text.
            rating = event.data->front().ToString();
        }
        {
            std::lock_guard lock(mutex_);
            ratings_.push_back(rating);
        }
        Emit(time, "rating", ",\"rating\":" + Quote(rating));
    }
}

// Returns a copy made under the lock, so the caller can read it while events still arrive.
std::vector<EventTrace::Delivery> EventTrace::deliveries() const {
    std::lock_guard lock(mutex_);
    return deliveries_;
}

std::vector<std::string> EventTrace::ratings() const {
    std::lock_guard lock(mutex_);
    return ratings_;
}

int EventTrace::count(const std::string& event) const {
    std::lock_guard lock(mutex_);
    // find rather than [], which would insert an entry and isn't allowed in a const method; an
    // event never emitted counts 0.
    const auto it = counts_.find(event);
    return it == counts_.end() ? 0 : it->second;
}
