#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine
namespace Networking {
class Client;
}

// Owns the game's one connection to the relay server. The first one to start registers itself,
// survives later scene loads, finds the server (the program's choice, GALLEY_SERVER, or the SRV
// lookup: ServerSetting) and connects the shared client before its first frame, blocking the
// main thread while it does; a later one removes itself. Connecting starts the room manager, and
// every scene load shows the room code again. Destroying the registered one, and quitting,
// disconnect.
class MainSocket : public engine::Component {
public:
    // The shared event client, empty until the first successful lookup: a facade onto the
    // current engine's connection (ClientIn for a given engine).
    static std::shared_ptr<Networking::Client> client();
    static std::shared_ptr<Networking::Client> ClientIn(engine::Engine& engine);
    // The registered instance, absent once destroyed: a facade onto the current engine's.
    static engine::Ref<MainSocket>& mainSocket();
    static engine::Ref<MainSocket>& MainSocketIn(engine::Engine& engine);

    // Looks the server up, makes a new shared client, subscribes its three callbacks and
    // connects; a failed lookup leaves the previous client in place. Blocks.
    void ConnectToServer();
    // Writes whether the shared client is connected, "True" or "False": "False" also once the
    // connection was lost (see ConnectionLostIn).
    void IsConnected();
    // Why the shared client's connection counts as lost (its receive loop met bytes it could not
    // follow, such as a frame that does not decode); nothing while it holds, when it was closed
    // on purpose and when there is no client. For the program's report: the client's log has
    // said it once already.
    static std::optional<std::string> ConnectionLost();
    static std::optional<std::string> ConnectionLostIn(engine::Engine& engine);

    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    static void OnConnected();
    static void OnSceneLoaded(engine::Scene& scene);
    // The registered one disconnects the shared client, if there is one.
    void DisconnectIfRegistered();
};
