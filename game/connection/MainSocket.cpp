#include "game/connection/MainSocket.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisteredInstance.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "game/connection/NetworkRoomManager.h"
#include "game/connection/ServerSetting.h"
#include "game/event_client/Client.h"
#include "game/event_client/DnsResolver.h"

namespace {

// The engine's connection to the relay. Clients replaced by a later ConnectToServer are kept,
// neither closed nor used again, until the engine goes: handlers registered on them stay valid.
struct Connection {
    std::shared_ptr<Networking::Client> client;
    std::vector<std::shared_ptr<Networking::Client>> replaced;
};

Connection& ConnectionOf(engine::Engine& engine) {
    return engine.Service<Connection>();
}

// The relay to connect to: the one the program chose for this engine, else GALLEY_SERVER, else
// the first SRV record of the domain (the program's, the environment's or the build's) in the
// order of the answer, whatever its priority. The log says which. Nothing when there is none,
// with the error logged.
std::optional<Networking::ServerSetting::Endpoint> FindServer(engine::Engine& engine,
                                                              const engine::Object* context) {
    using Networking::ServerSetting;
    const std::string prefix(Netwoking::DnsResolver::kServicePrefix);
    std::string domain;
    try {
        // The log says who chose the relay, not where it is: a relay started for the session
        // may listen on any free port, and the same session must log the same lines wherever
        // it connects (a failed connect names the address).
        const auto chosen = ServerSetting::ChosenFor(engine);
        if (chosen && chosen->server) {
            engine::Log::Info("MainSocket - the server was chosen by " + chosen->origin +
                                  ": connecting without the SRV lookup",
                              context);
            return chosen->server;
        }
        if (chosen && !chosen->domain.empty()) {
            domain = ServerSetting::ParseDomain(chosen->domain, chosen->origin);
            engine::Log::Info("MainSocket - the domain was chosen by " + chosen->origin +
                                  ": looking up " + prefix + domain,
                              context);
        } else if (auto direct = ServerSetting::DirectServer()) {
            engine::Log::Info("MainSocket - " + std::string(ServerSetting::kServerVariable) +
                                  " is set: connecting without the SRV lookup",
                              context);
            return direct;
        } else {
            domain = ServerSetting::Domain();
        }
        const auto records = Netwoking::DnsResolver::GetSrvRecords(domain);
        if (records.empty()) {
            engine::Log::Error("MainSocket - no server found: the lookup of " + prefix + domain +
                                   " has no SRV record",
                               context);
            return std::nullopt;
        }
        return ServerSetting::Endpoint{records.front().Target, records.front().Port};
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("MainSocket - no server found: ") + error.what(), context);
        return std::nullopt;
    }
}

}  // namespace

std::shared_ptr<Networking::Client> MainSocket::client() {
    return ClientIn(engine::Engine::Instance());
}

std::shared_ptr<Networking::Client> MainSocket::ClientIn(engine::Engine& engine) {
    return ConnectionOf(engine).client;
}

std::optional<std::string> MainSocket::ConnectionLost() {
    return ConnectionLostIn(engine::Engine::Instance());
}

std::optional<std::string> MainSocket::ConnectionLostIn(engine::Engine& engine) {
    const auto shared = ClientIn(engine);
    return shared ? shared->lostReason() : std::nullopt;
}

engine::Ref<MainSocket>& MainSocket::mainSocket() {
    return engine::RegisteredInstance<MainSocket>::Current();
}

engine::Ref<MainSocket>& MainSocket::MainSocketIn(engine::Engine& engine) {
    return engine::RegisteredInstance<MainSocket>::In(engine);
}

void MainSocket::Start() {
    engine::Engine& engine = gameObject().engine();
    engine::Ref<MainSocket>& registered = MainSocketIn(engine);
    if (registered && registered.get() != this) {
        engine::Log::Warning("Second MainSocket detected!", this);
        // The component only, not its object; the shared connection stays as it is.
        Destroy(*this);
        return;
    }
    registered = engine::Ref<MainSocket>(this);
    engine.scenes().DontDestroyOnLoad(gameObject());
    // Never removed; it uses nothing of this instance.
    engine.scenes().sceneLoaded() += [](engine::Scene& scene) { OnSceneLoaded(scene); };
    engine::Log::Info("MainSocket - Connecting", this);
    ConnectToServer();
}

void MainSocket::ConnectToServer() {
    const auto server = FindServer(gameObject().engine(), this);
    if (!server) return;
    Connection& connection = ConnectionOf(gameObject().engine());
    if (connection.client) connection.replaced.push_back(std::move(connection.client));
    connection.client = std::make_shared<Networking::Client>();
    Networking::Client& client = *connection.client;
    client.onConnected += [] { OnConnected(); };
    client.onConnectionFailed += [] { engine::Log::Info("Connection failed"); };
    client.onDisconnected += [] { engine::Log::Info("Disconnected"); };
    // OnConnected runs inside, on this thread.
    client.ConnectTo(server->host, server->port);
}

void MainSocket::OnConnected() {
    engine::Log::Info("Connected");
    if (const auto& manager = NetworkRoomManager::instance()) manager->Init();
}

void MainSocket::OnSceneLoaded(engine::Scene& /*scene*/) {
    if (const auto& manager = NetworkRoomManager::instance()) manager->UpdateRoomCodeUI();
}

void MainSocket::IsConnected() {
    // Without a client there is no connection: "False" rather than a failure.
    const auto shared = ClientIn(gameObject().engine());
    engine::Log::Info(shared && shared->connected ? "True" : "False", this);
}

void MainSocket::DisconnectIfRegistered() {
    engine::Engine& engine = gameObject().engine();
    // A second instance that removed itself leaves the connection alone.
    if (MainSocketIn(engine).get() != this) return;
    if (const auto shared = ClientIn(engine)) shared->Disconnect();
}

void MainSocket::OnDestroy() {
    DisconnectIfRegistered();
}

void MainSocket::OnApplicationQuit() {
    DisconnectIfRegistered();
}
