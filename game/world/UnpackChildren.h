#pragma once

#include "engine/core/Component.h"
#include "engine/sequence/Sequence.h"

// A wrapper that holds a group of objects together until `delay` seconds after it is created,
// then lets them loose where they stand and removes itself.
class UnpackChildren : public engine::Component {
public:
    float delay = 0.0f;  // seconds of game time

    void Awake() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    engine::Sequence Unpack();
};
