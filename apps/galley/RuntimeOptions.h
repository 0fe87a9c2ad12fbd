#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apps/common/HostPort.h"
#include "engine/log/LogLine.h"

// What the command line asks of the kitchen runtime.
struct RuntimeOptions {
    bool realtime = false;  // frames paced at the headset's rate on the wall clock
    // How long to play; without either, until the session ends (at most kDefaultLimitSeconds).
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    std::uint32_t seed = 1;
    std::string scene;   // another kitchen, handed to the session
    std::string script;  // another player script, handed to the session
    // A real relay, by address or by the SRV record of a domain; neither: an embedded one.
    std::optional<app::HostPort> server;
    std::string domain;
    bool bot = true;    // the scripted remote participant joins and plays its part
    std::string trace;  // a file for one JSON line per game event
    bool quiet = false;
    engine::LogLevel logLevel = engine::LogLevel::Info;

    static constexpr double kDefaultLimitSeconds = 600.0;
};
