/*
 * Hides the outline at the start by zeroing its width in the material, then writes the remembered
 * width back when the highlight begins and zero again when it ends.
 */
#include "game/interaction/OutlineGrabbable.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"

void OutlineGrabbable::Start() {
    Grabbable::Start();
    m_renderer = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    const std::shared_ptr<engine::Material> material = m_renderer->material();
    // Must come before the width is zeroed below, as this copy is what HighlightBegin restores.
    m_materialOutlineWidth = material->GetFloat(m_materialOutlineWidthField);
    material->SetFloat(m_materialOutlineWidthField, 0.0f);
}

void OutlineGrabbable::HighlightBegin() {
    m_renderer->material()->SetFloat(m_materialOutlineWidthField, m_materialOutlineWidth);
    engine::Log::Info("Set Float - HighBegin", this);
}

void OutlineGrabbable::HighlightEnd() {
    m_renderer->material()->SetFloat(m_materialOutlineWidthField, 0.0f);
    engine::Log::Info("Set Float - HighEnd", this);
}

void OutlineGrabbable::Fields(engine::FieldVisitor& visit) {
    Grabbable::Fields(visit);
    visit("m_materialOutlineWidthField", m_materialOutlineWidthField);
}
