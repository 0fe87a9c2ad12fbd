#include "game/world/AnimateRotate.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void AnimateRotate::Update() {
    engine::Transform& t = transform();
    // The step is applied in the object's own frame, in the engine's Euler order.
    t.SetLocalRotation(t.localRotation() *
                       engine::EulerToQuat(rotation * engine::Time::deltaTime()));
}

void AnimateRotate::Fields(engine::FieldVisitor& visit) {
    visit("rotation", rotation);
}
