/*
 * Start subscribes to the grab-end event of the modular interact object, and the handler writes
 * the hand's release velocities to the body found on this module's own object.
 */
#include "game/interaction/ApplyThrowForceModule.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

void ApplyThrowForceModule::Start() {
    modularInteract()->onGrabEnd +=
        [self = engine::Ref<ApplyThrowForceModule>(this)](glm::vec3 linear, glm::vec3 angular) {
            if (ApplyThrowForceModule* module = self.get()) module->OnGrabEnd(linear, angular);
        };
}

void ApplyThrowForceModule::OnGrabEnd(glm::vec3 linearVelocity, glm::vec3 angularVelocity) {
    engine::Ref<engine::Rigidbody> body(GetComponent<engine::Rigidbody>());
    body->SetVelocity(linearVelocity);
    body->SetAngularVelocity(angularVelocity);
}
