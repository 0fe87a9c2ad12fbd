/*
 * Owns a GLFW window with its OpenGL context and hands input events on. GLFW's callbacks are plain
 * function pointers and cannot capture anything, so the router travels in the window's user
 * pointer: Route stores it, RouterOf fetches it, and the callbacks drop the event when it is null.
 */
#include "apps/desktop/gl/DesktopWindow.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "apps/desktop/gl/GlfwInputRouter.h"

namespace desktop {

namespace {
// The cast relies on Route being the only writer of the user pointer.
GlfwInputRouter* RouterOf(GLFWwindow* window) {
    return static_cast<GlfwInputRouter*>(glfwGetWindowUserPointer(window));
}

// glfwGetError also clears the error, so a second call would not return the same text.
std::string LastGlfwError() {
    const char* text = nullptr;
    glfwGetError(&text);
    return text ? text : "unknown error";
}
}  // namespace

DesktopWindow::DesktopWindow(glm::ivec2 size, const char* title) {
    if (glfwInit() != GLFW_TRUE) {
        throw std::runtime_error("GLFW cannot start: " + LastGlfwError());
    }
    // Hints affect only windows created after them. macOS needs the forward-compatible flag to
    // give a core context.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    window_ = glfwCreateWindow(size.x, size.y, title, nullptr, nullptr);
    if (!window_) {
        // The text is copied before glfwTerminate, which can invalidate GLFW's own string. GLFW is
        // ended here because the destructor does not run when a constructor throws.
        const std::string why = LastGlfwError();
        glfwTerminate();
        throw std::runtime_error("no OpenGL 3.3 window: " + why);
    }
    // The swap interval below applies to the current context, so this comes first.
    glfwMakeContextCurrent(window_);
    // Frames as fast as they come: the frame rate is what is measured.
    glfwSwapInterval(0);

    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
        if (auto* r = RouterOf(w)) r->Key(key, scancode, action, mods);
    });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int mods) {
        if (auto* r = RouterOf(w)) r->MouseButton(button, action, mods);
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
        if (auto* r = RouterOf(w)) r->CursorPos(x, y);
    });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double x, double y) {
        if (auto* r = RouterOf(w)) r->Scroll(x, y);
    });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) {
        if (auto* r = RouterOf(w)) r->FramebufferSize(width, height);
    });
}

DesktopWindow::~DesktopWindow() {
    glfwDestroyWindow(window_);
    glfwTerminate();
}

void DesktopWindow::Route(GlfwInputRouter* router) {
    glfwSetWindowUserPointer(window_, router);
}

glm::ivec2 DesktopWindow::framebufferSize() const {
    glm::ivec2 size{0, 0};
    // In pixels, which on a high-density screen can be more than the size the window was created
    // with.
    glfwGetFramebufferSize(window_, &size.x, &size.y);
    return size;
}

const char* DesktopWindow::rendererName() const {
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

bool DesktopWindow::shouldClose() const {
    return glfwWindowShouldClose(window_) == GLFW_TRUE;
}
void DesktopWindow::PollEvents() {
    glfwPollEvents();
}
void DesktopWindow::SwapBuffers() {
    glfwSwapBuffers(window_);
}

}  // namespace desktop
