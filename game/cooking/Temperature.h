#pragma once

#include "engine/core/Component.h"

// A heat source: one temperature, in the unit shared by every heat source and recipe heat range.
class Temperature : public engine::Component {
public:
    float temperature = 0.0f;

    void Fields(engine::FieldVisitor& visit) override { visit("temperature", temperature); }
};
