#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "apps/desktop/xvfb/XvfbDisplay.h"

namespace engine::render_gl::test {

// An OpenGL 3.3 core context for the renderer's tests: a hidden GLFW window on a private Xvfb,
// drawn by Mesa's software renderer on the test's own thread (its rasteriser threads synchronise
// in ways ThreadSanitizer cannot follow), with its shader cache off so nothing is written under
// the home directory. The renderer draws into offscreen targets; the window is never shown.
class GlContext {
public:
    GlContext() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("LP_NUM_THREADS", "0", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        display_ = std::make_unique<desktop::XvfbDisplay>(320, 240);
        if (display_->failed()) {
            error_ = "no X server: " + display_->error();
            return;
        }
        if (glfwInit() != GLFW_TRUE) {
            error_ = "GLFW cannot start";
            return;
        }
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(64, 64, "render_gl tests", nullptr, nullptr);
        if (!window_) {
            error_ = "no OpenGL 3.3 context";
            glfwTerminate();
            return;
        }
        glfwMakeContextCurrent(window_);
    }
    ~GlContext() {
        if (window_) {
            glfwDestroyWindow(window_);
            glfwTerminate();
        }
    }
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool failed() const { return window_ == nullptr; }
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<desktop::XvfbDisplay> display_;
    GLFWwindow* window_ = nullptr;
    std::string error_;
};

}  // namespace engine::render_gl::test
