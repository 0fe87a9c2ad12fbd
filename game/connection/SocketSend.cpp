/*
 * Emits this side's events through the engine's shared client, at the start of a scene or when
 * progress changes, and carries on without sending when there is no client.
 */
#include "game/connection/SocketSend.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/RegisteredInstance.h"
#include "engine/log/Log.h"
#include "game/connection/MainSocket.h"
#include "game/event_client/Client.h"
#include "game/progress/UnlockProgress.h"

engine::Ref<SocketSend>& SocketSend::instance() {
    return engine::RegisteredInstance<SocketSend>::Current();
}

// Each new component replaces the registered one, in its own object's engine rather than in
// whichever engine is current.
void SocketSend::Awake() {
    engine::RegisteredInstance<SocketSend>::In(gameObject().engine()) =
        engine::Ref<SocketSend>(this);
}

void SocketSend::Start() {
    if (!answerCallOnStart) return;
    engine::Log::Info("event_answer_call", this);
    // Without a client (the lookup failed at start) there is nothing to send through.
    if (const auto client = MainSocket::ClientIn(gameObject().engine()))
        client->Emit("event_answer_call");
}

void SocketSend::EventSetGameprogress(std::int32_t progress) {
    engine::Log::Info(
        "SocketSend: Unlock progress will be updated globally: " + std::to_string(progress), this);
    if (const auto client = MainSocket::ClientIn(gameObject().engine()))
        client->Emit("event_set_gameprogress", protocol::NetValue(progress));
    // unlockProgress must be assigned before this method is called, even when there is no client
    // to send through.
    unlockProgress->SetUnlockProgress(progress);
}

void SocketSend::Fields(engine::FieldVisitor& visit) {
    visit("unlockProgress", unlockProgress)("answerCallOnStart", answerCallOnStart);
}
