/*
 * Adapts DemoKitchen to the GameSession interface by forwarding each call to the kitchen it owns.
 */
#pragma once

#include <string>

#include "apps/galley/DemoKitchen.h"
#include "apps/galley/GameSession.h"

// The demonstration kitchen as a runtime session: it ends once the tomato has cooked.
class DemoSession final : public GameSession {
public:
    DemoSession() = default;

    void Begin() override { kitchen_.Begin(); }
    void Step() override { kitchen_.Step(); }
    // May be asked before Begin, when the count is 0, and stays true after the first cooked tomato
    // because the count comes from the accumulated log.
    bool Over() const override { return kitchen_.cookingDone() > 0; }
    SessionReport Report() const override;
    std::string description() const override {
        return "the demonstration kitchen (built in code) with its scripted player";
    }
    engine::Engine& engine() override { return kitchen_.engine(); }
    float frameSeconds() const override { return DemoKitchen::kFrame; }

private:
    DemoKitchen kitchen_;
};
