#pragma once

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "game/interaction/Grabbable.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

// A grabbable tinted with `m_highlightColor` while it is a hand's closest candidate, white
// otherwise.
class HighlightGrabbable : public Grabbable {
public:
    glm::vec4 m_highlightColor{1.0f};
    std::string m_materialColorField;
    std::shared_ptr<engine::Material> m_materialPropertyBlock;  // kept for the editor; unused

    void HighlightBegin() override;
    void HighlightEnd() override;
    void Fields(engine::FieldVisitor& visit) override;

protected:
    void Start() override;

private:
    engine::Ref<engine::Renderer> m_renderer;  // the renderer on this object, from the first frame
};
