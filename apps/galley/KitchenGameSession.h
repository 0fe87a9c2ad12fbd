#pragma once

#include <string>

#include "apps/galley/GameSession.h"
#include "apps/galley/kitchen/KitchenSession.h"

// A kitchen as a runtime session: a content folder's scenes (the game's content/ by default) and
// the player's script; it is over when the script has played to its end or failed.
class KitchenGameSession final : public GameSession {
public:
    explicit KitchenGameSession(KitchenSession::Options options);

    void Begin() override { session_.Begin(); }
    void Step() override { session_.Step(); }
    bool Over() const override { return session_.over(); }
    SessionReport Report() const override;
    std::string description() const override;
    engine::Engine& engine() override { return session_.engine(); }
    float frameSeconds() const override { return KitchenSession::kFrame; }

private:
    KitchenSession::Options options_;
    KitchenSession session_;
};
