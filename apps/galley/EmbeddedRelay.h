#pragma once

#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apps/common/HostPort.h"

namespace relay {
class RelayLog;
class RelayServer;
}  // namespace relay

// The relay, run in this process on a thread of its own, listening on loopback. Its room codes
// follow the session's seed, so a session replayed with the same seed shows the same code (the
// game logs it). Its port follows the seed too while that port is free, so that a person joining
// by hand can use the same command again; when it is taken the relay listens on any free one. The
// game's log does not name the port, so the log stays the same either way. The relay's own log is
// kept in memory, not mixed into the game's.
class EmbeddedRelay {
public:
    explicit EmbeddedRelay(std::uint32_t seed);
    // Stops the relay and joins its thread.
    ~EmbeddedRelay();
    EmbeddedRelay(const EmbeddedRelay&) = delete;
    EmbeddedRelay& operator=(const EmbeddedRelay&) = delete;

    // 127.0.0.1 and the port it listens on; address() as "127.0.0.1:PORT".
    const app::HostPort& endpoint() const { return endpoint_; }
    std::string address() const { return endpoint_.ToString(); }
    std::vector<std::string> logLines() const;

    static std::uint16_t PreferredPort(std::uint32_t seed);
    static constexpr std::uint16_t kFirstPreferredPort = 20000;
    static constexpr std::uint32_t kPreferredPorts = 10000;

private:
    mutable std::mutex logMutex_;
    std::vector<std::string> logLines_;
    std::unique_ptr<relay::RelayLog> log_;
    boost::asio::io_context io_;
    std::unique_ptr<relay::RelayServer> server_;
    app::HostPort endpoint_;
    std::thread thread_;
};
