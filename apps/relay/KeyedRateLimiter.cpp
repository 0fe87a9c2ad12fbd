/*
 * Makes a key's bucket at its first Take and drops full buckets in an occasional sweep. A key
 * without a bucket counts as one with its whole budget, which is why a full bucket need not be
 * kept.
 */
#include "apps/relay/KeyedRateLimiter.h"

#include <iterator>

namespace relay {

bool KeyedRateLimiter::Available(std::string_view key, Clock::time_point now) const {
    const auto found = buckets_.find(key);
    return found == buckets_.end() || found->second.Available(now);
}

void KeyedRateLimiter::Take(std::string_view key, Clock::time_point now) {
    // A sweep every so many takes keeps the cost per take constant on average.
    if (++takesSinceSweep_ >= 64) {
        // Done before the lookup, so that the sweep cannot erase the bucket charged below.
        ForgetWhole(now);
        takesSinceSweep_ = 0;
    }
    auto found = buckets_.find(key);
    if (found == buckets_.end())
        found = buckets_.emplace(std::string(key), TokenBucket(capacity_, refill_)).first;
    found->second.Take(now);
}

void KeyedRateLimiter::ForgetWhole(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();)
        it = it->second.Full(now) ? buckets_.erase(it) : std::next(it);
}

}  // namespace relay
