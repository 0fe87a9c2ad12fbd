/*
 * Starts an X server as a child process, waits on a pipe for the display number it chose, and
 * points DISPLAY at it. The child's pid is stored only once that number has arrived in full, so
 * every earlier exit from the constructor leaves the object failed, with a message and DISPLAY
 * untouched. The destructor ends the child and restores the variable.
 */
#include "apps/desktop/xvfb/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <chrono>
#include <vector>

extern char** environ;

namespace desktop {

namespace {
constexpr int kStartSeconds = 20;
}

XvfbDisplay::XvfbDisplay(int width, int height) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // -displayfd: the server finds a free display number itself and writes it to the pipe once it
    // accepts connections, so parallel tests never race for a number.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args{"Xvfb",      "-displayfd", "3",        "-screen",    "0",  screen,
                                  "-nolisten", "tcp",        "-noreset", "+extension", "GLX"};
    // These pointers refer into the strings of args, which must stay unchanged until the spawn;
    // the null entry ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end reaches the server as descriptor 3 (dup2 clears close-on-exec); its chatter
    // goes nowhere.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a server that dies early ends the pipe, and read returns 0
    // instead of waiting out the deadline.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        error_ = std::string("cannot run Xvfb: ") + std::strerror(spawned);
        return;
    }

    std::string number;
    // One deadline covers the whole number: each poll gets just the time that is left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char c = 0;
        if (read(fds[0], &c, 1) != 1) break;
        number += c;
    }
    close(fds[0]);
    // At least one character and the newline are required: "12\n" passes and becomes ":12".
    if (number.size() < 2 || number.back() != '\n') {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        error_ = "Xvfb did not report a display";
        return;
    }
    number.pop_back();
    pid_ = pid;
    name_ = ":" + number;
    // The flag tells an unset DISPLAY from one set to an empty string.
    if (const char* previous = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = previous;
    }
    setenv("DISPLAY", name_.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    if (hadDisplay_) {
        setenv("DISPLAY", previousDisplay_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

}  // namespace desktop
