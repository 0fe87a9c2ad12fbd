#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

// A physical push button: every entry or collision start presses the cap and raises onPress,
// every exit or collision end lets it back to rest and raises onRelease. Contacts are not
// counted, so the latest entry or exit decides.
class HandButton : public engine::Component {
public:
    engine::Ref<engine::Transform> infuencedTransform;  // the cap; rests at its local origin
    glm::vec3 pressedPos{0.0f};                         // the cap's local position while pressed
    engine::EventList<> onPress;
    engine::EventList<> onRelease;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    void Press();
    void Release();
};
