// galley-relay: parses the command line, runs the relay on one io_context until SIGINT or SIGTERM.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/system/system_error.hpp>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "apps/relay/LogLine.h"
#include "apps/relay/RelayCommandLine.h"
#include "apps/relay/RelayLog.h"
#include "apps/relay/RelayServer.h"

int main(int argc, char** argv) {
    using relay::RelayCommandLine;
    const auto parsed = RelayCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.outcome == RelayCommandLine::Outcome::Help) {
        std::cout << RelayCommandLine::HelpText();
        return 0;
    }
    if (parsed.outcome == RelayCommandLine::Outcome::Error) {
        std::cerr << "galley-relay: " << parsed.error << "\n(see galley-relay --help)\n";
        return 2;
    }

    relay::RelayLog log = relay::RelayLog::ToStandardError();
    boost::asio::io_context io;
    relay::RelayServer server(io, parsed.options, log);
    try {
        server.Start();
    } catch (const boost::system::system_error& error) {
        log.Write(relay::LogLine("listen_failed")
                      .Add("addr", parsed.options.listenAddress + ":" + std::to_string(parsed.options.listenPort))
                      .Add("error", error.code().message()));
        return 1;
    }
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& error, int signal) {
        if (error) return;
        log.Write(relay::LogLine("signal").Add("signal", signal == SIGINT ? "SIGINT" : "SIGTERM"));
        server.Stop();
    });
    io.run();
    log.Write(relay::LogLine("stopped"));
    return 0;
}
