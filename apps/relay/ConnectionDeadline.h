#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>

namespace relay {

// One deadline of a connection (no room in time, a frame that stalls half-way) that can be
// armed again or called off at any time. An expiry already queued when that happens is stale,
// and its generation tells it so: it does nothing.
class ConnectionDeadline {
public:
    explicit ConnectionDeadline(const boost::asio::any_io_executor& executor) : timer_(executor) {}

    // `onExpiry` runs on the executor after `after`, unless the deadline is armed again or
    // cancelled first. It must keep the owner, and so this deadline, alive (a connection's
    // shared_ptr to itself does).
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
        // Nothing waits on a timer that is not armed; every read calls this, so skip the call.
        if (armed_) timer_.cancel();
        armed_ = false;
    }
    bool armed() const { return armed_; }

private:
    boost::asio::steady_timer timer_;
    std::uint64_t generation_ = 0;
    bool armed_ = false;
};

}  // namespace relay
