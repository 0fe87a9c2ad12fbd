#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/cooking/Temperature.h"

class HeatingSurface;

// The heat of a pot or pan: drifts every frame towards the mean of the ambient temperature and
// the heating surfaces it touches, with a time constant of about one second.
class VariableTemperature : public Temperature {
public:
    // One entry per contact that has begun and not ended: a surface touched through two contacts
    // is listed, and counted, twice.
    const std::vector<engine::Ref<HeatingSurface>>& surfaces() const { return surfaces_; }

    void AddSurface(HeatingSurface& heatingSurface);
    // Removes the first entry of the surface, if any.
    void RemoveSurface(HeatingSurface& heatingSurface);

    void Start() override;
    void Update() override;

private:
    std::vector<engine::Ref<HeatingSurface>> surfaces_;
};
