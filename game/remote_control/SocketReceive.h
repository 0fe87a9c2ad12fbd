#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/connection/ComponentHandlers.h"

class ElevatorManager;
class HeatingSurface;
class RefillRecipe;
class UnlockProgress;

// The remote participant's control of the kitchen: the oven's temperature, the elevator's goods,
// the recipe-card refill and the progress stage. Registers its handlers on the shared client in
// its creation step, so it finds the client only in a scene loaded after MainSocket connected.
//
// Threads: the handlers run on the client's receive thread; each logs, reads its argument and
// queues its change for the main thread, where a failure inside it is dropped without a line.
class SocketReceive : public engine::Component {
public:
    using Data = Networking::ComponentHandlers::Data;

    // The last one created, absent once destroyed: a facade onto the current engine's.
    static engine::Ref<SocketReceive>& instance();

    // Editor fields.
    engine::Ref<HeatingSurface> stove;
    engine::Ref<ElevatorManager> elevatorManager;
    engine::Ref<RefillRecipe> refillRecipe;
    engine::Ref<UnlockProgress> unlockProgress;

    // Registers the four handlers; without a shared client, warns and registers nothing.
    void Init();

    // Handlers, on the receive thread.
    void EventSetTemperatureOven(const Data& data);
    void EventSetElevatorState(const Data& data);
    void EventRefillRecipe(const Data& data);
    void EventSetGameprogress(const Data& data);

    void Awake() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    Networking::ComponentHandlers handlers_;
};
