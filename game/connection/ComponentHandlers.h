#pragma once

#include <memory>
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/EngineScope.h"
#include "engine/core/GameObject.h"
#include "game/event_client/Client.h"

namespace Networking {

// The handlers one component registers on the shared client, which outlives scenes and so the
// component. Each call runs on the client's receive thread with the component's engine current
// (its log lines carry that engine's tag, its queued actions go to that engine's queue), and only
// while the component lives: Release, in the component's destroy step, waits for a call that is
// running and turns the rest into no-ops. The handlers themselves stay registered, as the game
// never removes a handler.
class ComponentHandlers {
public:
    using Data = Client::NetEventDelegate::Data;

    ComponentHandlers() : shared_(std::make_shared<Shared>()) {}
    ~ComponentHandlers() { Release(); }
    ComponentHandlers(const ComponentHandlers&) = delete;
    ComponentHandlers& operator=(const ComponentHandlers&) = delete;

    // A handler that runs `(component.*handler)(data)`; call on the main thread, once the
    // component is on its object.
    template <class T>
    Client::NetEventDelegate Bind(T& component, void (T::*handler)(const Data&)) {
        return Client::NetEventDelegate([shared = shared_,
                                         engine = &component.gameObject().engine(),
                                         target = &component, handler](const Data& data) {
            // Held for the whole call, so the component cannot go while its handler runs. A
            // failure leaves through here: the client drops the event with a warning.
            std::lock_guard lock(shared->mutex);
            if (!shared->alive) return;
            const engine::EngineScope scope(*engine);
            (target->*handler)(data);
        });
    }

    void Release() {
        std::lock_guard lock(shared_->mutex);
        shared_->alive = false;
    }

private:
    struct Shared {
        std::mutex mutex;
        bool alive = true;
    };
    std::shared_ptr<Shared> shared_;
};

}  // namespace Networking
