/*
 * Lets a pot's temperature follow its surroundings. Start sets it to the ambient value, so an
 * untouched pot has nothing to drift towards until a surface is added or the ambient changes.
 */
#include "game/cooking/VariableTemperature.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/cooking/AmbientTemperature.h"
#include "game/cooking/HeatingSurface.h"

void VariableTemperature::AddSurface(HeatingSurface& heatingSurface) {
    surfaces_.emplace_back(&heatingSurface);
}

void VariableTemperature::RemoveSurface(HeatingSurface& heatingSurface) {
    auto it = std::find(surfaces_.begin(), surfaces_.end(), &heatingSurface);
    if (it != surfaces_.end()) surfaces_.erase(it);
}

void VariableTemperature::Start() {
    temperature = AmbientTemperature::In(gameObject().engine())->temperature;
}

void VariableTemperature::Update() {
    const float ambient = AmbientTemperature::In(gameObject().engine())->temperature;
    // A destroyed surface can no longer end its contact; it stops counting instead of stopping
    // every later frame of the pot.
    std::erase_if(surfaces_, [](const engine::Ref<HeatingSurface>& s) { return !s; });
    float sum = 0.0f;
    for (const auto& surface : surfaces_) sum += surface->temperature;
    // The ambient counts as one more surface, which also keeps the divisor above zero: surfaces at
    // 200 and 100 with an ambient of 20 give 320 / 3, about 107.
    const float target = (sum + ambient) / static_cast<float>(surfaces_.size() + 1);
    // The upper bound makes a two-second frame land on the target instead of overshooting it.
    const float k = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
    temperature = temperature + (target - temperature) * k;
}
