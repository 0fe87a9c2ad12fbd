#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "game/interaction/Grabbable.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

// A grabbable whose outline shows, at the width authored in its material, only while it is a
// hand's closest candidate.
class OutlineGrabbable : public Grabbable {
public:
    std::string m_materialOutlineWidthField;
    std::shared_ptr<engine::Material> m_materialPropertyBlock;  // kept for the editor; unused

    // The authored width, read from the material at the first frame.
    float materialOutlineWidth() const { return m_materialOutlineWidth; }

    void HighlightBegin() override;
    void HighlightEnd() override;
    void Fields(engine::FieldVisitor& visit) override;

protected:
    void Start() override;

private:
    float m_materialOutlineWidth = 0.0f;
    engine::Ref<engine::Renderer> m_renderer;  // the renderer on this object, from the first frame
};
