#pragma once

#include <sys/types.h>
#include <string>

namespace desktop {

// A private X server (Xvfb) on a display number it picks itself, for windows that nobody
// watches: the tests, the benchmark and screenshots. While it lives, DISPLAY names it; the
// previous DISPLAY comes back when it goes.
class XvfbDisplay {
public:
    // Starts Xvfb with one screen of the given size; failed() tells whether it came up.
    explicit XvfbDisplay(int width = 1280, int height = 1024);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool failed() const { return pid_ <= 0; }
    // Why it did not start, when it did not.
    const std::string& error() const { return error_; }
    // ":N"
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
    bool hadDisplay_ = false;
    std::string previousDisplay_;
};

}  // namespace desktop
