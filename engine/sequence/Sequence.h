#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

// Awaitables of a timed sequence, on the engine's game clock.
struct Wait {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};

// A timed sequence: a coroutine that a component starts with StartSequence and the engine resumes
// in the per-frame phase. `co_await Wait(s)` resumes it in the first frame at least `s` seconds of
// game time later; `co_await NextFrame()` in the next frame. It runs synchronously up to its first
// wait when started.
class Sequence {
public:
    enum class Resume { Now, NextFrame, AtTime };

    struct promise_type {
        Resume resume = Resume::Now;
        double resumeAt = 0.0;
        long long suspendedInFrame = 0;
        std::exception_ptr failure;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }

        std::suspend_always await_transform(Wait wait);
        std::suspend_always await_transform(NextFrame);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// Identifies a running sequence; empty when none was started.
struct SequenceHandle {
    unsigned long long id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

}  // namespace engine
