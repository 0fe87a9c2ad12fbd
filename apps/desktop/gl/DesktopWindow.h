#pragma once

#include <glm/vec2.hpp>

struct GLFWwindow;

namespace desktop {

class GlfwInputRouter;

// A GLFW window with an OpenGL 3.3 core context, current on the calling thread, that sends its
// input events to a router. GLFW is started with the first window and ended with it; one
// window at a time.
class DesktopWindow {
public:
    // Throws when GLFW cannot start or the context cannot be made.
    DesktopWindow(glm::ivec2 size, const char* title);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Events go to `router` from now on (null: nowhere).
    void Route(GlfwInputRouter* router);

    GLFWwindow* handle() const { return window_; }
    // The OpenGL implementation drawing, as the driver names it (GL_RENDERER).
    const char* rendererName() const;
    glm::ivec2 framebufferSize() const;
    bool shouldClose() const;
    void PollEvents();
    void SwapBuffers();

private:
    GLFWwindow* window_ = nullptr;
};

}  // namespace desktop
