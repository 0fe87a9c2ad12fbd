#include "apps/relay/TokenBucket.h"

#include <algorithm>

namespace relay {

bool TokenBucket::Available(Clock::time_point now) const {
    // Spent attempts are the time still owed, in units of refill; one more must stay within
    // capacity.
    const auto owed = std::max(wholeAt_, now) - now;
    return owed + refill_ <= refill_ * static_cast<Clock::rep>(capacity_);
}

void TokenBucket::Take(Clock::time_point now) {
    wholeAt_ = std::max(wholeAt_, now) + refill_;
}

}  // namespace relay
