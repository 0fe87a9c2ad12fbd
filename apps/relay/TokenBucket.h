#pragma once

#include <chrono>
#include <cstddef>

namespace relay {

// A budget of `capacity` attempts that regains one every `refill`. Kept as the one time at which
// the budget is whole again, so a bucket is two words and needs no timer. Time is passed in, so
// the arithmetic is tested without waiting.
class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(std::size_t capacity, Clock::duration refill)
        : capacity_(capacity), refill_(refill) {}

    // Whether one more attempt fits the budget now (without spending it).
    bool Available(Clock::time_point now) const;
    // Spends one attempt.
    void Take(Clock::time_point now);
    // The budget is whole: the bucket remembers nothing and may be forgotten.
    bool Full(Clock::time_point now) const { return wholeAt_ <= now; }

private:
    std::size_t capacity_;
    Clock::duration refill_;
    Clock::time_point wholeAt_{};
};

}  // namespace relay
