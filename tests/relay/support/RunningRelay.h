#pragma once

#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <thread>
#include <utility>

#include "apps/relay/RelayLog.h"
#include "apps/relay/RelayOptions.h"
#include "apps/relay/RelayServer.h"
#include "tests/relay/support/LogRecorder.h"

namespace relay_test {

// A relay on an ephemeral 127.0.0.1 port, run by its own thread for the life of the object.
// Destruction stops it the way an operator's signal does and waits until its io_context has run
// out of work, so a relay that does not stop cleanly hangs the test (and CTest's timeout fails it).
class RunningRelay {
public:
    explicit RunningRelay(relay::RelayOptions options = {})
        : server_(io_, WithEphemeralPort(std::move(options)), relayLog_) {
        port_ = server_.Start().port();
        if (const auto web = server_.webEndpoint()) webPort_ = web->port();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~RunningRelay() {
        server_.Stop();
        thread_.join();
    }
    RunningRelay(const RunningRelay&) = delete;
    RunningRelay& operator=(const RunningRelay&) = delete;

    std::uint16_t port() const { return port_; }
    // The page's port, when the options asked for the web side (options.web).
    std::uint16_t webPort() const { return webPort_; }
    LogRecorder& log() { return log_; }

private:
    static relay::RelayOptions WithEphemeralPort(relay::RelayOptions options) {
        options.listenAddress = "127.0.0.1";
        options.listenPort = 0;
        options.webAddress = "127.0.0.1";
        options.webPort = 0;
        return options;
    }

    LogRecorder log_;
    relay::RelayLog relayLog_{log_.Sink()};
    boost::asio::io_context io_;
    relay::RelayServer server_;
    std::uint16_t port_ = 0;
    std::uint16_t webPort_ = 0;
    std::thread thread_;
};

}  // namespace relay_test
