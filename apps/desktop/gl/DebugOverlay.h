#pragma once

#include <glm/vec2.hpp>

struct GLFWwindow;

namespace desktop {

class DesktopSession;
class RenderScale;

// The window's overlay (Dear ImGui): the room code, the stage, the frame time, the scene's
// resolution and the simulated
// controllers' state (selected hand, grips against the grab and release thresholds, poses,
// buttons, what each hand holds), and the controls. It only shows: it takes no input.
class DebugOverlay {
public:
    explicit DebugOverlay(GLFWwindow* window);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    void Draw(DesktopSession& session, float frameSeconds, const RenderScale& scale,
              glm::ivec2 sceneSize);
};

}  // namespace desktop
