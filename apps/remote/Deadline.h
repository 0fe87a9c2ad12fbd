#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace remote {

// A timer that runs its action once it expires, unless it is set again or cancelled first. A
// timer's expiry may already be queued when it is cancelled; the generation tells that stale
// expiry from the current one, so a send that completes just in time is not also a timeout.
// For one thread only, the one that runs the io_context.
class Deadline {
public:
    explicit Deadline(boost::asio::io_context& io) : timer_(io) {}

    void Set(std::chrono::milliseconds after, std::function<void()> onExpiry) {
        ++generation_;
        timer_.expires_after(after);
        timer_.async_wait([this, generation = generation_,
                           onExpiry = std::move(onExpiry)](const boost::system::error_code& error) {
            if (!error && generation == generation_) onExpiry();
        });
    }

    void Cancel() {
        ++generation_;
        timer_.cancel();
    }

private:
    boost::asio::steady_timer timer_;
    std::uint64_t generation_ = 0;
};

}  // namespace remote
