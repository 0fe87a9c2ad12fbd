/*
 * Shows the hand's current choice by recolouring the object's material, with white as the resting
 * colour whatever the material had before. Start must run first, since it finds the renderer that
 * both highlight hooks use.
 */
#include "game/interaction/HighlightGrabbable.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"

namespace {
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}

void HighlightGrabbable::Start() {
    Grabbable::Start();
    m_renderer = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    m_renderer->material()->SetColor(m_materialColorField, kWhite);
}

void HighlightGrabbable::HighlightBegin() {
    m_renderer->material()->SetColor(m_materialColorField, m_highlightColor);
    engine::Log::Info("Set Float - HighBegin", this);
}

void HighlightGrabbable::HighlightEnd() {
    m_renderer->material()->SetColor(m_materialColorField, kWhite);
    engine::Log::Info("Set Float - HighEnd", this);
}

void HighlightGrabbable::Fields(engine::FieldVisitor& visit) {
    // The base call keeps the grab fields visited and raises the grab-point version.
    Grabbable::Fields(visit);
    visit("m_highlightColor", m_highlightColor)("m_materialColorField", m_materialColorField);
}
