/*
 * Translates GLFW's key, mouse and size events into calls on the controls, owning neither them nor
 * the window. Held actions pass on both press and release, while Tab and Escape act on the press
 * alone. The only state kept is which of the two grip inputs is down.
 */
#include "apps/desktop/gl/GlfwInputRouter.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "apps/desktop/sim/DesktopControls.h"

namespace desktop {

using Move = DesktopControls::Move;

GlfwInputRouter::GlfwInputRouter(DesktopControls& controls, GLFWwindow* window)
    : controls_(controls), window_(window) {}

void GlfwInputRouter::Key(int key, int /*scancode*/, int action, int /*mods*/) {
    // Without this a repeat would count as "not pressed" below, and holding W would stop the walk.
    if (action == GLFW_REPEAT) return;
    const bool down = action == GLFW_PRESS;
    switch (key) {
        case GLFW_KEY_W:
            controls_.SetMoving(Move::Forward, down);
            break;
        case GLFW_KEY_S:
            controls_.SetMoving(Move::Back, down);
            break;
        case GLFW_KEY_A:
            controls_.SetMoving(Move::Left, down);
            break;
        case GLFW_KEY_D:
            controls_.SetMoving(Move::Right, down);
            break;
        case GLFW_KEY_E:
            controls_.SetMoving(Move::Up, down);
            break;
        case GLFW_KEY_Q:
            controls_.SetMoving(Move::Down, down);
            break;
        case GLFW_KEY_TAB:
            // Acting on the release as well would switch straight back.
            if (down) controls_.SelectOtherHand();
            break;
        case GLFW_KEY_T:
            controls_.SetThumbstickPressed(down);
            break;
        case GLFW_KEY_B:
            controls_.SetDebugButtonPressed(down);
            break;
        case GLFW_KEY_G:
            gripByKey_ = down;
            // The grip is held while either input is down: with G and the left button both down,
            // letting go of G still gives true, and the grip opens when the button follows.
            controls_.SetGripHeld(gripByKey_ || gripByMouse_);
            break;
        case GLFW_KEY_ESCAPE:
            // Only raises the window's close flag; the window stays until its owner acts on it.
            if (down && window_) glfwSetWindowShouldClose(window_, GLFW_TRUE);
            break;
        default:
            break;
    }
}

void GlfwInputRouter::MouseButton(int button, int action, int /*mods*/) {
    const bool down = action == GLFW_PRESS;
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        gripByMouse_ = down;
        controls_.SetGripHeld(gripByKey_ || gripByMouse_);
    } else if (button == GLFW_MOUSE_BUTTON_RIGHT) {
        controls_.SetLooking(down);
        // A captured cursor turns the head without ever reaching the window's edge.
        if (window_) {
            glfwSetInputMode(window_, GLFW_CURSOR,
                             down ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
        }
    }
}

void GlfwInputRouter::CursorPos(double x, double y) {
    controls_.CursorMoved({static_cast<float>(x), static_cast<float>(y)});
}

void GlfwInputRouter::Scroll(double /*xOffset*/, double yOffset) {
    // Sideways scrolling is dropped.
    controls_.Scrolled(static_cast<float>(yOffset));
}

void GlfwInputRouter::FramebufferSize(int width, int height) {
    // A minimised window can report 0 by 0, which is passed on as it is.
    controls_.SetViewport({width, height});
}

}  // namespace desktop
