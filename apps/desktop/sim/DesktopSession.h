#pragma once

#include <memory>

#include "apps/desktop/sim/CameraView.h"
#include "apps/desktop/sim/DesktopControls.h"
#include "apps/desktop/sim/KitchenLoader.h"

namespace engine {
class Engine;
class SimulatedXRInput;
}  // namespace engine

namespace desktop {

// One running kitchen played from the desktop: its engine, the simulated XR input the controls
// drive, and the eye the window looks through. Headless: the window only reads it.
class DesktopSession {
public:
    static constexpr float kFixedStep = 1.0f / 90.0f;

    explicit DesktopSession(const KitchenLoader& load);
    DesktopSession(const KitchenLoader& load, DesktopControls::Settings settings);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // The controls' input for `deltaTime`, then one frame of the engine.
    void Step(float deltaTime);

    engine::Engine& engine() { return *engine_; }
    engine::SimulatedXRInput& input() { return *input_; }
    DesktopControls& controls() { return *controls_; }
    const DesktopControls& controls() const { return *controls_; }

    // The head's eye in the world: the head pose in the camera rig's tracking space (the world's
    // origin when the scene has no rig), for a picture of the given aspect.
    CameraView Eye(float aspect) const;

private:
    // The engine goes before the input: its objects read the input while they shut down.
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::SimulatedXRInput> input_;
    std::unique_ptr<DesktopControls> controls_;
};

}  // namespace desktop
