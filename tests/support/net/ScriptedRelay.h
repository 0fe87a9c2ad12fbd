#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/LogCapture.h"
#include "game/event_client/Client.h"
#include "tests/support/net/HeadsetScenes.h"
#include "tests/support/net/LoopbackPeer.h"
#include "tests/support/net/ScopedEnvironment.h"

namespace galley_test {

inline std::string Address(const LoopbackPeer& peer) {
    return "127.0.0.1:" + std::to_string(peer.port());
}

// The lines from the first one that is exactly `from` on.
inline std::vector<std::string> LinesFrom(const engine::LogCapture& log, const std::string& from) {
    std::vector<std::string> lines;
    for (const auto& text : log.texts())
        if (!lines.empty() || text == from) lines.push_back(text);
    return lines;
}

// The headset's scenes pointed at a relay the test scripts byte by byte (GALLEY_SERVER), with no
// server domain in the environment.
struct ScriptedRelay {
    ScriptedRelay() : server("GALLEY_SERVER", Address(peer)) {}

    // Loads the lobby, whose MainSocket connects before its first frame, and accepts it.
    void Start() {
        scenes.engine.scenes().LoadScene("Lobby");
        peer.Accept();
    }
    // Start, then the room request, which the relay answers with `code`.
    void StartInRoom(const std::string& code) {
        Start();
        (void)Read();
        Send("room_request_answer", std::vector<protocol::NetValue>{protocol::NetValue(code)});
    }
    // Then the kitchen, whose components find the shared client, and its first frame.
    void StartInKitchen() {
        Start();
        (void)Read();
        scenes.engine.scenes().LoadScene("Kitchen");
        scenes.engine.Tick(0.02f);
    }
    protocol::NetEvent Read() { return Networking::Client::FromByteArray(peer.ReadFrame()); }
    void Send(const std::string& name, protocol::NetEvent::Data data) {
        peer.Send(Networking::Client::ToFrame(protocol::NetEvent(name, std::move(data))));
    }

    LoopbackPeer peer;
    ScopedEnvironment server;
    ScopedEnvironment noDomain{"GALLEY_SERVER_DOMAIN", std::nullopt};
    HeadsetScenes scenes;
};

}  // namespace galley_test
