/*
 * Runs an endless refresh sequence from Start: wait, build the panel text from scratch, hand it to
 * the widget. Nothing is cached between rounds, so each text shows the values found at that
 * moment. A source that throws while the text is built leaves the widget untouched, because
 * SetText runs only on a finished string.
 */
#include "game/stats/DebugStats.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineScope.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DeviceCulture.h"
#include "engine/platform/NumberFormat.h"
#include "game/connection/MainSocket.h"
#include "game/cooking/HeatingSurface.h"
#include "game/event_client/Client.h"
#include "game/kinds/IngredientSO.h"
#include "game/orders/FoodHole.h"
#include "game/orders/RefillRecipe.h"
#include "game/progress/UnlockProgress.h"
#include "game/remote_control/SocketReceive.h"
#include "game/world/GameManager.h"

namespace {

constexpr float kStatsRefreshPeriod = 0.5f;

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void DebugStats::Start() {
    StartSequence(Loop());
}

engine::Sequence DebugStats::Loop() {
    for (;;) {
        // Waiting comes first, so the widget keeps its initial text for the first 0.5 s.
        co_await engine::Wait(kStatsRefreshPeriod);
        // Missing sources throw here, which ends the loop: the widget keeps its last text.
        text->SetText(PanelText());
    }
}

std::string DebugStats::PanelText() const {
    engine::Engine& engine = gameObject().engine();
    // Must precede the instance() calls below, which resolve against the current engine.
    const engine::EngineScope scope(engine);
    std::string panel;
    // Without a client the whole line is left out rather than showing False.
    if (const auto client = MainSocket::ClientIn(engine)) {
        panel += "\nMainSocketConnected: ";
        panel += TrueFalse(client->connected.load());
    }
    panel += "\nGameProgress: ";
    panel += std::to_string(GameManager::instance()->unlockProgress->unlockProgress());
    panel += "\nOvenTemperature: ";
    panel += engine::NumberFormat::General(SocketReceive::instance()->stove->temperature,
                                           engine::DeviceCulture::Locale());
    panel += "\nCurrentRecipesFirstItem: ";
    const auto& wanted = FoodHole::WantedIngredientsIn(engine);
    // An absent or empty list, or a null first entry, leaves the label without a name.
    if (wanted && !wanted->empty() && wanted->front()) panel += wanted->front()->name;
    panel += "\nRefillEnabled: ";
    panel += TrueFalse(refillRecipe->refillEnabled);
    return panel;
}

void DebugStats::Fields(engine::FieldVisitor& visit) {
    visit("refillRecipe", refillRecipe)("text", text);
}
