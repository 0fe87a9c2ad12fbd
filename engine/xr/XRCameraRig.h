#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/events/Delegate.h"

namespace engine {

// The player's tracked rig. Each frame, after the per-frame steps (the engine's late phase), it
// places its anchors from the XR input in tracking space (local to `trackingSpace`, or to the
// anchors' own parents when that is unset) and then raises anchors-updated. Unset anchors are
// skipped.
class XRCameraRig final : public Component {
public:
    Ref<Transform> trackingSpace;
    Ref<Transform> centerEyeAnchor;
    Ref<Transform> leftHandAnchor;
    Ref<Transform> rightHandAnchor;

    // Subscribes `handler` on behalf of `owner`: a failure is logged with the owner as context
    // and does not keep the other subscribers from running; a destroyed owner is skipped.
    Delegate<>::Id OnAnchorsUpdated(const Component& owner, std::function<void()> handler);
    void RemoveAnchorsUpdated(Delegate<>::Id id) { anchorsUpdated_.Remove(id); }
    Delegate<>& anchorsUpdated() { return anchorsUpdated_; }

    // Moves the anchors and raises anchors-updated; the engine's late phase calls it each frame.
    void UpdateAnchors();

    void Fields(FieldVisitor& visit) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Delegate<> anchorsUpdated_;
    Subscription latePhaseHook_;  // while enabled
};

}  // namespace engine
