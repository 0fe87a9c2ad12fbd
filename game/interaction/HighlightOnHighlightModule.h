#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "game/interaction/InteractBaseModule.h"

namespace engine {
class Renderer;
}

// Switches an integer flag of the object's own material on while it is a hand's closest candidate.
class HighlightOnHighlightModule : public InteractBaseModule {
public:
    std::string m_materialHighlightEnabled = "_HighlightEnabled";

    void Start() override;
    void HighlightBegin();
    void HighlightEnd();
    void Fields(engine::FieldVisitor& visit) override;

private:
    engine::Ref<engine::Renderer> m_renderer;  // the renderer on this object, from the first frame
};
