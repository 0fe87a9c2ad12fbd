#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `radius` around `center`; it scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    Bounds bounds() const override;
    Shape WorldShape() const override;
    void Fields(FieldVisitor& visit) override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
