/*
 * Brings the relay up on the caller's thread and only then starts the thread that runs io_, so a
 * failed bind reaches the caller as an exception. Log lines arrive through a callback into
 * logLines_, which logMutex_ guards. Shutdown runs the other way: stop, join, destroy the server.
 */
#include "apps/galley/EmbeddedRelay.h"

#include <boost/system/system_error.hpp>
#include <random>

#include "apps/relay/RelayLog.h"
#include "apps/relay/RelayOptions.h"
#include "apps/relay/RelayServer.h"
#include "apps/relay/RoomCodeGenerator.h"

// Ports run from 20000 to 29999; seed 12345 gives 20000 + 2345 = 22345.
std::uint16_t EmbeddedRelay::PreferredPort(std::uint32_t seed) {
    return static_cast<std::uint16_t>(kFirstPreferredPort + seed % kPreferredPorts);
}

EmbeddedRelay::EmbeddedRelay(std::uint32_t seed)
    : log_(std::make_unique<relay::RelayLog>([this](std::string_view line) {
          std::lock_guard lock(logMutex_);
          logLines_.emplace_back(line);
      })) {
    relay::RelayOptions options;
    options.listenAddress = "127.0.0.1";
    // The seed's port when it is free (below the system's ephemeral range, where port-0 binds
    // never land); any free one otherwise.
    boost::asio::ip::tcp::endpoint endpoint;
    for (const std::uint16_t port : {PreferredPort(seed), std::uint16_t{0}}) {
        options.listenPort = port;
        // Seeded afresh for each attempt, so the codes don't depend on which port was bound.
        // Copies of the callback share the one generator.
        auto random = std::make_shared<std::mt19937>(seed);
        relay::RoomCodeGenerator codes([random](std::span<std::uint8_t> bytes) {
            for (auto& byte : bytes) byte = static_cast<std::uint8_t>((*random)() & 0xFF);
        });
        server_ =
            std::make_unique<relay::RelayServer>(io_, options, *log_, nullptr, std::move(codes));
        try {
            endpoint = server_->Start();
            break;
        } catch (const boost::system::system_error&) {
            // Port 0 was the last resort, so its failure goes to the caller.
            if (port == 0) throw;
            server_.reset();
        }
    }
    endpoint_ = {endpoint.address().to_string(), endpoint.port()};
    thread_ = std::thread([this] { io_.run(); });
}

EmbeddedRelay::~EmbeddedRelay() {
    server_->Stop();
    thread_.join();
    server_.reset();  // only once the io_context no longer runs
}

std::vector<std::string> EmbeddedRelay::logLines() const {
    std::lock_guard lock(logMutex_);
    return logLines_;
}
