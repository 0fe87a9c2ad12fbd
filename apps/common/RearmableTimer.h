#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace app {

// A timer that runs its action once it expires, unless it is armed again or cancelled first; it
// can be armed again at any time, expired or not. An expiry may already be queued when that
// happens: its generation then tells it is stale, and it does nothing, so (say) a write that
// completes just in time is not also a timeout. For the one thread that runs the executor.
class RearmableTimer {
public:
    explicit RearmableTimer(const boost::asio::any_io_executor& executor) : timer_(executor) {}

    // `onExpiry` runs on the executor after `after`. It must keep the owner, and so this timer,
    // alive until then (a connection's shared_ptr to itself does, or an io_context run to its end
    // inside the owner's lifetime).
    void Arm(std::chrono::steady_clock::duration after, std::function<void()> onExpiry) {
        armed_ = true;
        const auto generation = ++generation_;
        timer_.expires_after(after);
        timer_.async_wait([this, generation,
                           onExpiry = std::move(onExpiry)](const boost::system::error_code& error) {
            if (error || generation != generation_) return;
            armed_ = false;
            onExpiry();
        });
    }

    void Cancel() {
        ++generation_;
        // Nothing waits on a timer that is not armed; a connection cancels on every read: skip it.
        if (armed_) timer_.cancel();
        armed_ = false;
    }

    // Armed and not yet expired or cancelled.
    bool armed() const { return armed_; }

private:
    boost::asio::steady_timer timer_;
    std::uint64_t generation_ = 0;
    bool armed_ = false;
};

}  // namespace app
