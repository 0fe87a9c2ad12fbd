/*
 * Start hooks two handlers onto the object's ModularInteract and then looks up the renderer. From
 * then on the start of a highlight writes 1, and its end 0, into the integer material property
 * named by m_materialHighlightEnabled.
 */
#include "game/interaction/HighlightOnHighlightModule.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

void HighlightOnHighlightModule::Start() {
    // The handlers stay subscribed for good, so they hold a Ref and do nothing once the module is
    // gone.
    const engine::Ref<HighlightOnHighlightModule> self(this);
    modularInteract()->onHighlightBegin += [self] {
        if (HighlightOnHighlightModule* module = self.get()) module->HighlightBegin();
    };
    modularInteract()->onHighlightEnd += [self] {
        if (HighlightOnHighlightModule* module = self.get()) module->HighlightEnd();
    };
    m_renderer = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
}

void HighlightOnHighlightModule::HighlightBegin() {
    m_renderer->material()->SetInt(m_materialHighlightEnabled, 1);
}

void HighlightOnHighlightModule::HighlightEnd() {
    m_renderer->material()->SetInt(m_materialHighlightEnabled, 0);
}

void HighlightOnHighlightModule::Fields(engine::FieldVisitor& visit) {
    visit("m_materialHighlightEnabled", m_materialHighlightEnabled);
}
