#pragma once

#include <functional>

struct GLFWwindow;

namespace desktop {

class DesktopControls;

// The window's input callbacks, in GLFW's own terms (key codes, actions, buttons), turned into
// the controls' events. The window installs these as its GLFW callbacks; tests call them the
// same way. The overlay only shows, so it takes no input.
//
// Keys: W A S D walk, E and Q rise and crouch, Tab selects the other hand, T presses the
// thumbstick, B the debug button, G squeezes like the left mouse button, Escape closes.
// Mouse: the left button squeezes the grip, the right button held turns the head, the wheel
// moves the selected hand nearer or further.
class GlfwInputRouter {
public:
    // `window` may be null (the cursor is then never captured).
    GlfwInputRouter(DesktopControls& controls, GLFWwindow* window);

    void Key(int key, int scancode, int action, int mods);
    void MouseButton(int button, int action, int mods);
    void CursorPos(double x, double y);
    void Scroll(double xOffset, double yOffset);
    void FramebufferSize(int width, int height);

private:
    DesktopControls& controls_;
    GLFWwindow* window_;
    bool gripByMouse_ = false;
    bool gripByKey_ = false;
};

}  // namespace desktop
