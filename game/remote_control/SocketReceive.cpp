#include "game/remote_control/SocketReceive.h"

#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisteredInstance.h"
#include "engine/log/Log.h"
#include "engine/tasks/MainThreadQueue.h"
#include "game/connection/MainSocket.h"
#include "game/cooking/HeatingSurface.h"
#include "game/event_client/EventArguments.h"
#include "game/orders/RefillRecipe.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/ElevatorManager.h"

using Networking::EventArguments;

engine::Ref<SocketReceive>& SocketReceive::instance() {
    return engine::RegisteredInstance<SocketReceive>::Current();
}

void SocketReceive::Awake() {
    engine::RegisteredInstance<SocketReceive>::In(gameObject().engine()) =
        engine::Ref<SocketReceive>(this);
    Init();
}

void SocketReceive::OnDestroy() {
    handlers_.Release();
}

void SocketReceive::Init() {
    const auto client = MainSocket::ClientIn(gameObject().engine());
    if (!client) {
        engine::Log::Warning("MainSocket not found", this);
        return;
    }
    engine::Log::Info("-- Initializing SocketReceive --", this);
    client->On("event_set_temperature_oven",
               handlers_.Bind(*this, &SocketReceive::EventSetTemperatureOven));
    engine::Log::Info("Initialized event_set_temperature_oven", this);
    client->On("event_set_elevator_state",
               handlers_.Bind(*this, &SocketReceive::EventSetElevatorState));
    engine::Log::Info("Initialized event_set_elevator_state", this);
    client->On("event_refill_recipe", handlers_.Bind(*this, &SocketReceive::EventRefillRecipe));
    engine::Log::Info("Initialized event_refill_recipe", this);
    client->On("event_set_gameprogress",
               handlers_.Bind(*this, &SocketReceive::EventSetGameprogress));
    engine::Log::Info("Initialized event_set_gameprogress", this);
    engine::Log::Info("-- Initialized SocketReceive-- ", this);
}

// The handlers log without a context object: they run on the receive thread. Their actions hold a
// reference to this component, so one queued by a component destroyed since does nothing.

void SocketReceive::EventSetTemperatureOven(const Data& data) {
    engine::Log::Info("event_set_temperature_oven");
    // Read here: anything but an Int32 fails the handler before anything is queued.
    const std::int32_t temperature =
        EventArguments::First(data, "event_set_temperature_oven").AsInt32();
    engine::Log::Info("Temperature of oven was updated: " + std::to_string(temperature));
    gameObject().engine().mainThreadQueue().Push(
        [self = engine::Ref<SocketReceive>(this), temperature] {
            self->stove->temperature = static_cast<float>(temperature);
        },
        /*logFailures=*/false);
}

void SocketReceive::EventSetElevatorState(const Data& data) {
    protocol::NetValue state = EventArguments::FirstNotNull(data, "event_set_elevator_state");
    engine::Log::Info("event_set_elevator_state: " + state.ToString());
    // Read only in the action: a value of another kind fails there, quietly.
    gameObject().engine().mainThreadQueue().Push(
        [self = engine::Ref<SocketReceive>(this), state = std::move(state)] {
            self->elevatorManager->SetState(state.AsInt32());
        },
        /*logFailures=*/false);
}

void SocketReceive::EventRefillRecipe(const Data& /*data: not read, may be anything or nothing*/) {
    engine::Log::Info("event_refill_recipe");
    gameObject().engine().mainThreadQueue().Push(
        [self = engine::Ref<SocketReceive>(this)] { self->refillRecipe->Refill(); },
        /*logFailures=*/false);
}

void SocketReceive::EventSetGameprogress(const Data& data) {
    engine::Log::Info("event_set_gameprogress");
    const std::int32_t progress = EventArguments::First(data, "event_set_gameprogress").AsInt32();
    engine::Log::Info("Progress was updated globally: " + std::to_string(progress));
    // Through the setter, which raises the stage lists; a received change is not sent back.
    gameObject().engine().mainThreadQueue().Push(
        [self = engine::Ref<SocketReceive>(this), progress] {
            self->unlockProgress->SetUnlockProgress(progress);
        },
        /*logFailures=*/false);
}

void SocketReceive::Fields(engine::FieldVisitor& visit) {
    visit("stove", stove)("elevatorManager", elevatorManager)("refillRecipe", refillRecipe)(
        "unlockProgress", unlockProgress);
}
