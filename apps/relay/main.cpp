// galley-relay: parses the command line, runs the relay on one io_context until SIGINT or SIGTERM.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/system/system_error.hpp>
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "apps/relay/LogLine.h"
#include "apps/relay/RelayCommandLine.h"
#include "apps/relay/RelayLog.h"
#include "apps/relay/RelayServer.h"

namespace {

// Gives the process's exit status: 1 when Start throws a system_error, 0 once the loop has run out
// of work. Other exceptions pass through to main, which also ends with 1.
int Run(const relay::RelayOptions& options) {
    relay::RelayLog log = relay::RelayLog::ToStandardError();
    boost::asio::io_context io;
    relay::RelayServer server(io, options, log);
    try {
        server.Start();
    } catch (const boost::system::system_error& error) {
        relay::LogLine line("listen_failed");
        line.Add("addr", options.listenAddress + ":" + std::to_string(options.listenPort));
        if (options.web)
            line.Add("web", options.webAddress + ":" + std::to_string(options.webPort));
        log.Write(line.Add("error", error.code().message()));
        return 1;
    }
    // Declared after io, server and log, so it is destroyed before them, and the handler's
    // references hold because io.run() is called in this same scope. The pending wait counts as
    // work, so the loop does not run dry before a signal comes.
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& error, int signal) {
        // Set when the wait is cancelled rather than met by a signal.
        if (error) return;
        log.Write(relay::LogLine("signal").Add("signal", signal == SIGINT ? "SIGINT" : "SIGTERM"));
        // The wait is not started again, so a later signal runs nothing here; run() returns when
        // no work is left on io.
        server.Stop();
    });
    io.run();
    log.Write(relay::LogLine("stopped"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using relay::RelayCommandLine;
    try {
        const auto parsed =
            RelayCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
        if (const auto status = RelayCommandLine::Usage().Answer(parsed, std::cout, std::cerr))
            return *status;
        return Run(parsed.options);
    } catch (const std::exception& error) {
        // Nothing the relay does on purpose throws this far; say what did rather than abort.
        std::cerr << "galley-relay: " << error.what() << "\n";
        return 1;
    }
}
