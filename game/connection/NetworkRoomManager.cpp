/*
 * Keeps one registered manager per engine, subscribes it to room events on the shared client, and
 * turns the server's answers into a stored room code, log lines, a display update and a
 * player-join event. The handlers run on the client's receive thread, so the code is kept behind a
 * mutex, and work on the display or on onPlayerJoin is queued for the main thread. Init and the
 * requests need MainSocket to hold a client already.
 */
#include "game/connection/NetworkRoomManager.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisteredInstance.h"
#include "engine/log/Log.h"
#include "engine/tasks/MainThreadQueue.h"
#include "game/connection/GetRoomCode.h"
#include "game/connection/MainSocket.h"
#include "game/event_client/EventArguments.h"

using Networking::EventArguments;

engine::Ref<NetworkRoomManager>& NetworkRoomManager::instance() {
    return engine::RegisteredInstance<NetworkRoomManager>::Current();
}

void NetworkRoomManager::Awake() {
    auto& registered = engine::RegisteredInstance<NetworkRoomManager>::In(gameObject().engine());
    // An absent registration, or one that is already this instance, passes; only another live
    // manager makes this one remove itself, and it returns before touching the registration.
    if (registered && registered.get() != this) {
        Destroy(*this);
        return;
    }
    registered = engine::Ref<NetworkRoomManager>(this);
}

void NetworkRoomManager::OnDestroy() {
    // Done in the destroy step, so a handler running on the receive thread finishes before this
    // object goes.
    handlers_.Release();
}

std::string NetworkRoomManager::roomCode() const {
    std::lock_guard lock(roomCodeMutex_);
    // The copy is made under the lock, so the caller's string stays intact when an answer replaces
    // the code.
    return roomCode_;
}

void NetworkRoomManager::SetRoomCode(std::string code) {
    std::lock_guard lock(roomCodeMutex_);
    roomCode_ = std::move(code);
}

// The operation only completes the error text: "JoinRoom" gives "NetworkRoomManager.JoinRoom needs
// the shared client, and MainSocket has none".
std::shared_ptr<Networking::Client> NetworkRoomManager::SharedClient(const char* operation) const {
    auto client = MainSocket::ClientIn(gameObject().engine());
    // Only a caller outside the game gets here: MainSocket calls Init once it has connected.
    if (!client)
        throw std::logic_error(std::string("NetworkRoomManager.") + operation +
                               " needs the shared client, and MainSocket has none");
    return client;
}

void NetworkRoomManager::Init() {
    const auto client = SharedClient("Init");
    engine::Log::Info("NetworkRoomManager - Initializing", this);
    UpdateRoomCodeUI();
    // A reconnect makes a new client and runs Init again, which binds the handlers to that one.
    client->On("message", handlers_.Bind(*this, &NetworkRoomManager::MessageReceived));
    client->On("room_request_answer",
               handlers_.Bind(*this, &NetworkRoomManager::RoomRequestAnswer));
    client->On("room_join_answer", handlers_.Bind(*this, &NetworkRoomManager::RoomJoinAnswer));
    client->On("room_player_joined", handlers_.Bind(*this, &NetworkRoomManager::RoomPlayerJoined));
    // Comes after the handlers are registered, as the answer may arrive on the receive thread at
    // once.
    if (createNewRoomOnStart) RequestRoomID();
}

void NetworkRoomManager::RequestRoomID() {
    const auto client = SharedClient("RequestRoomID");
    engine::Log::Info("NetworkRoomManager.RequestRoomID - room_request", this);
    client->Emit("room_request");
}

void NetworkRoomManager::JoinRoom(const std::string& code) {
    const auto client = SharedClient("JoinRoom");
    // The stored room code stays as it was: RoomJoinAnswer only logs the reply.
    client->Emit("room_join", protocol::NetValue(code));
    engine::Log::Info("NetworkRoomManager.JoinRoom - Try join room: " + code, this);
}

void NetworkRoomManager::UpdateRoomCodeUI() {
    // The code is read when the action runs, not now: the display shows the latest one.
    gameObject().engine().mainThreadQueue().Push(
        [self = engine::Ref<NetworkRoomManager>(this)] {
            // The manager may be destroyed between the push and the run, so it is looked up again
            // here.
            NetworkRoomManager* manager = self.get();
            if (!manager) return;
            const auto& display = GetRoomCode::InstanceIn(manager->gameObject().engine());
            if (!display) return;
            display->roomCodeDisplay->SetText(manager->roomCode());
        },
        /*logFailures=*/true);
    // No context object: this may run on the receive thread.
    engine::Log::Info("NetworkRoomManager.UpdateRoomCodeUI - RoomCode: " + roomCode());
}

void NetworkRoomManager::MessageReceived(const Data& data) {
    // A null element appends nothing.
    engine::Log::Info("Message Received" + EventArguments::First(data, "message").ToString());
}

void NetworkRoomManager::RoomRequestAnswer(const Data& data) {
    // Stored before the update is queued; in the other order the main thread could still show the
    // old code.
    SetRoomCode(EventArguments::FirstNotNull(data, "room_request_answer").ToString());
    engine::Log::Info("NetworkRoomManager.RoomRequestAnswer - room_request_answer: " + roomCode());
    UpdateRoomCodeUI();
}

void NetworkRoomManager::RoomJoinAnswer(const Data& data) {
    engine::Log::Info("NetworkRoomManager.RoomJoinAnswer - room_join_answer: " +
                      EventArguments::FirstNotNull(data, "room_join_answer").ToString());
}

void NetworkRoomManager::RoomPlayerJoined(const Data& data) {
    engine::Log::Info("NetworkRoomManager.RoomPlayerJoined - room_player_joined: " +
                      EventArguments::FirstNotNull(data, "room_player_joined").ToString());
    // One action is queued per event, so two joins invoke onPlayerJoin twice, on the main thread.
    gameObject().engine().mainThreadQueue().Push(
        [self = engine::Ref<NetworkRoomManager>(this)] {
            if (NetworkRoomManager* manager = self.get()) manager->onPlayerJoin.Invoke();
        },
        /*logFailures=*/true);
}

void NetworkRoomManager::Fields(engine::FieldVisitor& visit) {
    visit("roomCode", roomCode_)("createNewRoomOnStart", createNewRoomOnStart)("onPlayerJoin",
                                                                               onPlayerJoin);
}
