#pragma once

#include <algorithm>
#include <chrono>
#include <climits>

namespace engine::sockets {

// A point in time by which a blocking socket operation must be over, so that an operation of
// several waits (a write in pieces, a connect to several addresses, several datagrams) is bounded
// as a whole and not wait by wait.
class Deadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit Deadline(std::chrono::milliseconds budget)
        : budget_(budget), at_(Clock::now() + Clamp(budget)) {}

    // The budget it was made with, for messages.
    std::chrono::milliseconds budget() const { return budget_; }
    bool Passed() const { return Clock::now() >= at_; }
    Clock::time_point at() const { return at_; }

    // Milliseconds left for poll(): rounded up, so that a wait never ends just short of the
    // deadline and turns into a busy loop; 0 once it has passed.
    int PollTimeout() const {
        const auto left = at_ - Clock::now();
        if (left <= Clock::duration::zero()) return 0;
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        return static_cast<int>(std::min<long long>(ms, INT_MAX));
    }

private:
    // Far enough for any wait, near enough not to overflow the clock.
    static std::chrono::milliseconds Clamp(std::chrono::milliseconds budget) {
        constexpr std::chrono::milliseconds kLongest = std::chrono::hours(24 * 365);
        return std::clamp(budget, std::chrono::milliseconds::zero(), kLongest);
    }

    std::chrono::milliseconds budget_;
    Clock::time_point at_;
};

}  // namespace engine::sockets
