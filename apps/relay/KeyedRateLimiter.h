#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "apps/relay/TokenBucket.h"

namespace relay {

// One TokenBucket per key (a source address). Only keys that have spent something are held, and
// those whose budget is whole again are forgotten, so the map stays as small as the set of
// recent offenders.
class KeyedRateLimiter {
public:
    using Clock = TokenBucket::Clock;

    KeyedRateLimiter(std::size_t capacity, Clock::duration refill)
        : capacity_(capacity), refill_(refill) {}

    bool Available(std::string_view key, Clock::time_point now) const;
    void Take(std::string_view key, Clock::time_point now);
    std::size_t TrackedKeys() const { return buckets_.size(); }

private:
    void ForgetWhole(Clock::time_point now);

    std::size_t capacity_;
    Clock::duration refill_;
    std::map<std::string, TokenBucket, std::less<>> buckets_;
    std::size_t takesSinceSweep_ = 0;
};

}  // namespace relay
