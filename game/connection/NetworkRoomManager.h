#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "game/connection/ComponentHandlers.h"

// Asks the relay for a room when the connection is made, shows the room code it receives on the
// registered GetRoomCode display, and learns when the other participant has joined. The first one
// created registers itself; a later one removes itself. It must outlive scene loads for the code
// to reach the displays of later scenes: put it on the MainSocket's object (or below it).
//
// Threads: the four handlers run on the client's receive thread; they log, read their argument
// and queue their changes for the main thread. `roomCode` is shared between the two and guarded.
class NetworkRoomManager : public engine::Component {
public:
    using Data = Networking::ComponentHandlers::Data;

    // The registered room manager, absent once destroyed: a facade onto the current engine's.
    static engine::Ref<NetworkRoomManager>& instance();

    // Editor fields, after `roomCode` (the code shown until the first answer, kept guarded below):
    // whether to ask for a room as soon as the connection is made, and what runs (on the main
    // thread, in a later frame) when the other participant joins.
    bool createNewRoomOnStart = false;
    engine::EventList<> onPlayerJoin;

    // The current room code: the editor's until the first "room_request_answer". Any thread.
    std::string roomCode() const;
    void SetRoomCode(std::string code);

    // Registers the room handlers on the shared client and, when configured, asks for a room.
    // Called by MainSocket once connected.
    void Init();
    // Sends "room_join" with the code; the manager's own code stays as it is.
    void JoinRoom(const std::string& code);
    // Has the display show the code in a later frame, and logs it now. Any thread.
    void UpdateRoomCodeUI();

    // Handlers, on the receive thread.
    void MessageReceived(const Data& data);
    void RoomRequestAnswer(const Data& data);
    void RoomJoinAnswer(const Data& data);
    void RoomPlayerJoined(const Data& data);

    void Awake() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    void RequestRoomID();
    // The shared client; throws when there is none.
    std::shared_ptr<Networking::Client> SharedClient(const char* operation) const;

    // Written by RoomRequestAnswer on the receive thread, read by the display's action on the
    // main thread. The engine's field operations (copies, dumps) read it without the lock: they
    // run while the scene is built, before any handler is registered.
    mutable std::mutex roomCodeMutex_;
    std::string roomCode_;
    Networking::ComponentHandlers handlers_;
};
