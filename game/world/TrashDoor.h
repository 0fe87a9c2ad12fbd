#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

// The bin's lid: opens when anything but the environment comes into its trigger volume and
// closes at the first thing that leaves. Nothing inside is counted.
class TrashDoor : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Ref<engine::Animator> _animator;  // on this object; boolean "DoorOpen"
};
