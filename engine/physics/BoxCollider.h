#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, in the object's space (it scales with the object).
class BoxCollider final : public Collider {
public:
    glm::vec3 size() const { return size_; }
    void SetSize(glm::vec3 size);

    Bounds bounds() const override;
    Shape WorldShape() const override;
    void Fields(FieldVisitor& visit) override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine
