#include "apps/galley/GalleyRuntime.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "apps/galley/EmbeddedRelay.h"
#include "apps/galley/EventTrace.h"
#include "apps/galley/KitchenGameSession.h"
#include "apps/galley/NetworkWatch.h"
#include "apps/galley/ParticipantPart.h"
#include "apps/galley/RemoteBot.h"
#include "apps/galley/RuntimeCommandLine.h"
#include "apps/galley/SessionSummary.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Random.h"
#include "game/connection/ServerSetting.h"
#include "game/remote_control/SocketReceive.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the runtime waits on the wall clock for an event it knows is on its way (the room's
// code, the participant's join, one of its commands) before it plays on without it.
constexpr std::chrono::milliseconds kNetworkWait{5000};

// Where galley-remote finds galley-remote: beside this program's build folder when it is there.
std::string RemoteProgram() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string path(self, static_cast<std::size_t>(n));
        const auto slash = path.rfind('/');
        const std::string sibling = path.substr(0, slash) + "/../remote/galley-remote";
        if (::access(sibling.c_str(), X_OK) == 0) {
            char resolved[4096];
            if (::realpath(sibling.c_str(), resolved)) return resolved;
        }
    }
    return "galley-remote";
}

// The session the options ask for; nothing, with the reason in `error`, when they ask for what it
// cannot play.
std::unique_ptr<GameSession> MakeSession(const RuntimeOptions& options, std::string& error) {
    KitchenSession::Options kitchen;
    kitchen.script = KitchenSession::DefaultScript();
    kitchen.seed = options.seed;
    if (!options.scene.empty()) {
        // The kitchen is a content folder: its assets and its scenes, read together, and the
        // script that plays it beside them.
        if (!std::filesystem::is_directory(options.scene)) {
            error = "--scene '" + options.scene +
                    "': a content folder with assets/ and scenes/, as content/ is";
            return nullptr;
        }
        kitchen.content = options.scene;
        kitchen.script = kitchen.content / "scripts" / "kitchen.json";
    }
    if (!options.script.empty()) kitchen.script = options.script;
    return std::make_unique<KitchenGameSession>(std::move(kitchen));
}

}  // namespace

std::string GalleyRuntime::JoinCommand(const std::vector<std::string>& server,
                                       const std::string& room) {
    std::string command = RemoteProgram();
    for (const auto& word : server) command += " " + word;
    return command + " --room " + room;
}

int GalleyRuntime::Main(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    const RuntimeCommandLine::Parsed parsed = RuntimeCommandLine::Parse(args);
    if (const auto status = RuntimeCommandLine::Usage().Answer(parsed, out, err)) return *status;
    return Play(parsed.options, out, err);
}

int GalleyRuntime::Play(const RuntimeOptions& options, std::ostream& out, std::ostream& err) {
    engine::Log::SetEcho(!options.quiet);
    engine::Log::SetEchoLevel(options.logLevel);

    std::string error;
    std::unique_ptr<GameSession> session = MakeSession(options, error);
    if (!session) {
        err << "galley: " << error << "\n";
        return 2;
    }

    // The relay is chosen for the session's engine alone, ahead of the environment, which the
    // relay's threads and the game's may be reading: nothing of the process is changed.
    std::unique_ptr<EmbeddedRelay> relay;
    std::vector<std::string> where;
    Networking::ServerSetting::Chosen chosen;
    try {
        if (!options.domain.empty()) {
            chosen.domain = options.domain;
            chosen.origin = "galley --domain";
            where = {"--domain", options.domain};
        } else {
            if (!options.server) relay = std::make_unique<EmbeddedRelay>(options.seed);
            const app::HostPort server = relay ? relay->endpoint() : *options.server;
            chosen.server = Networking::ServerSetting::Endpoint{server.host, server.port};
            chosen.origin = relay ? "galley (its own relay)" : "galley --server";
            where = {"--server", server.ToString()};
        }
    } catch (const std::exception& failure) {
        err << "galley: cannot start the relay: " << failure.what() << "\n";
        return 1;
    }

    engine::Engine& engine = session->engine();
    Networking::ServerSetting::Choose(engine, std::move(chosen));
    {
        const engine::EngineScope scope(engine);
        engine::Random::Seed(options.seed);
    }
    std::unique_ptr<EventTrace> trace;
    try {
        trace = std::make_unique<EventTrace>(engine, options.trace);
    } catch (const std::exception& failure) {
        err << "galley: " << failure.what() << "\n";
        return 1;
    }
    auto watch = std::make_unique<NetworkWatch>(
        engine.logSource(),
        [&trace](Networking::TrafficTap::Direction direction, const protocol::NetEvent& event) {
            trace->OnNetwork(direction, event);
        },
        kNetworkWait);

    out << "galley: playing " << session->description() << "\n";
    // Where the relay listens depends on what else the machine runs, so it is said here, on
    // standard output beside the wall time, and not in the game's log.
    if (relay) out << "galley: the embedded relay listens on " << relay->address() << "\n";
    out.flush();
    auto wallStart = Clock::now();
    try {
        session->Begin();
    } catch (const std::exception& failure) {
        // A script or content with faults: each is named, and nothing is played.
        err << "galley: " << failure.what() << "\n";
        return 2;
    }

    const float frame = session->frameSeconds();
    const bool limited = options.seconds || options.frames;
    const std::int64_t frames =
        options.frames
            ? *options.frames
            : static_cast<std::int64_t>(std::llround(
                  options.seconds.value_or(RuntimeOptions::kDefaultLimitSeconds) / frame));
    // A person in the room plays along on the wall clock.
    const bool realtime = options.realtime || !options.bot;
    auto pace = Clock::now();
    std::int64_t played = 0;
    const auto frameTime = [frame](std::int64_t count) {
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(count) * frame));
    };

    // The room: the game asks for one when its lobby connects, and goes on only once the answer
    // is in (NetworkWatch); the participant joins before the next frame. So both land between
    // the same frames on every run.
    std::optional<std::string> room;
    std::unique_ptr<RemoteBot> bot;
    std::optional<ParticipantPart> part;
    std::optional<double> partStart;
    const auto meetTheRoom = [&] {
        if (room || !(room = watch->roomCode())) return;
        out << "galley: room code " << *room << "\n";
        if (options.bot) {
            bot = std::make_unique<RemoteBot>(where, *room);
            if (!watch->WaitUntilArrived("room_player_joined", 1, kNetworkWait))
                err << "galley: the scripted remote participant did not join in time\n";
            part.emplace(*bot, *watch, RemoteBot::DefaultPart(), kNetworkWait);
        } else {
            out << "galley: waiting for a remote participant; join with\n  "
                << JoinCommand(where, *room) << "\n"
                << "galley: then type commands, one a line, once the kitchen is open:";
            for (const auto& command : RemoteBot::DefaultPart()) out << " " << command.line << ";";
            out << " ...\n";
            out.flush();
            const auto waitStart = Clock::now();
            while (!watch->WaitUntilArrived("room_player_joined", 1, std::chrono::seconds(1))) {
            }
            out << "galley: a remote participant joined\n";
            // The wait is no time of the game, nor of its play.
            pace = Clock::now() - frameTime(played);
            wallStart += Clock::now() - waitStart;
        }
        out.flush();
    };
    meetTheRoom();
    while (played < frames) {
        if (part) {
            // The part's times count from when the kitchen's remote control is there to hear it.
            if (!partStart && engine.FindObjectOfType<SocketReceive>())
                partStart = engine.clock().time;
            if (partStart) part->SendDue(engine.clock().time - *partStart, err);
        }
        session->Step();
        trace->AfterFrame();
        meetTheRoom();
        ++played;
        if (!limited && session->Over()) break;
        if (realtime) std::this_thread::sleep_until(pace + frameTime(played));
    }

    SessionSummary summary;
    summary.frames = played;
    summary.simulatedSeconds = engine.clock().time;
    summary.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    summary.Take(session->Report(), *trace, engine);

    if (!room) out << "galley: no room from a relay; played without a remote participant\n";
    // The game goes first: its shutdown closes the room, which ends the participant.
    part.reset();
    watch.reset();
    trace.reset();
    session.reset();
    if (bot) {
        const int botExit = bot->Finish();
        // 6: the room ended as the game left, which is how its part ends.
        if (botExit != 0 && botExit != 6)
            err << "galley: the scripted remote participant ended with status " << botExit << ":\n"
                << bot->messages();
    }
    relay.reset();
    summary.Print(out);
    out.flush();
    return summary.ended ? 0 : 1;
}
