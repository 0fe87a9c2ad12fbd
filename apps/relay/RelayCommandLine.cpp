/*
 * Turns the argument list into RelayOptions, or into a help or error outcome. Parse looks each
 * name up in a table that pairs it with a setter, and the setter parses the value and writes the
 * option it belongs to. Parsing stops at the first problem. The one rule that ties two options
 * together is checked after the loop, so the order of the arguments does not matter to it.
 */
#include "apps/relay/RelayCommandLine.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace relay {

namespace {

// Accepts whole decimal numbers from 1 up. The end check refuses text left over, as in "12k";
// from_chars itself refuses a leading blank, a sign, and a number too large for size_t.
std::optional<std::size_t> ParseCount(std::string_view text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

std::optional<RelayOptions::Seconds> ParseSeconds(std::string_view text) {
    // std::from_chars for double is in the standard library we build with; strtod would accept
    // leading blanks and hexadecimal, which a setting has no use for.
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", so the finite check is needed besides the range
    // check. "0.5" and "1e3" both pass.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0)
        return std::nullopt;
    return RelayOptions::Seconds(value);
}

// "ADDR:PORT", the address as digits and dots or in brackets for IPv6 ("[::1]:7777").
bool ParseEndpoint(std::string_view text, std::string& address, std::uint16_t& portOut) {
    // The last colon is the one before the port, since an IPv6 address has colons of its own:
    // "[::1]:7777" splits into "[::1]" and "7777". With ":7777" nothing is left for the host, and
    // it is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    if (host.front() == '[') {
        // Three characters is the least that leaves something between the brackets, so "[]" fails
        // here.
        if (host.size() < 3 || host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return false;  // an IPv6 address without brackets cannot be told from its port
    }
    // Wider than the port it ends up in, so that 70000 can be compared and refused; the cast below
    // would turn it into 4464.
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || value > 65535)
        return false;
    boost::system::error_code invalid;
    // make_address reads numeric addresses and resolves no names, so "localhost" is refused here,
    // as a command line error, before anything tries to listen.
    boost::asio::ip::make_address(std::string(host), invalid);
    if (invalid) return false;
    // The outputs are written after the last check, so a refused text leaves the caller's address
    // and port as they were.
    address = std::string(host);
    portOut = static_cast<std::uint16_t>(value);
    return true;
}

bool ParseListen(std::string_view text, RelayOptions& options) {
    return ParseEndpoint(text, options.listenAddress, options.listenPort);
}

// Giving this option is what turns the web side on. A refused value turns it off, but Parse then
// ends with an error anyway.
bool ParseWeb(std::string_view text, RelayOptions& options) {
    options.web = ParseEndpoint(text, options.webAddress, options.webPort);
    return options.web;
}

using Setter = std::function<bool(std::string_view, RelayOptions&)>;

// Makes a setter for one count field, chosen by a pointer to member, so that the table needs no
// function per option. The field changes only when the text parses, and the returned bool is what
// makes Parse report the value.
Setter Count(std::size_t RelayOptions::*field) {
    return [field](std::string_view text, RelayOptions& options) {
        const auto value = ParseCount(text);
        if (value) options.*field = *value;
        return value.has_value();
    };
}

// The counterpart of Count for fields that hold seconds, with the same rule on failure.
Setter Duration(RelayOptions::Seconds RelayOptions::*field) {
    return [field](std::string_view text, RelayOptions& options) {
        const auto value = ParseSeconds(text);
        if (value) options.*field = *value;
        return value.has_value();
    };
}

struct Setting {
    Setter set;
    const char* expected;  // what the value must look like, for the error message
};

// Built at the first call and kept until the process ends, so iterators into it stay valid between
// calls. The std::less<> comparison lets Parse look up a string_view without making a std::string.
const std::map<std::string, Setting, std::less<>>& Settings() {
    static const std::map<std::string, Setting, std::less<>> settings = {
        {"--listen", {ParseListen, "ADDR:PORT"}},
        {"--web", {ParseWeb, "ADDR:PORT"}},
        {"--max-frame-bytes", {Count(&RelayOptions::maxFrameBytes), "a positive whole number"}},
        {"--room-size", {Count(&RelayOptions::roomSize), "a positive whole number"}},
        {"--max-connections-per-address",
         {Count(&RelayOptions::maxConnectionsPerAddress), "a positive whole number"}},
        {"--room-deadline",
         {Duration(&RelayOptions::roomDeadline), "a positive number of seconds"}},
        {"--frame-deadline",
         {Duration(&RelayOptions::frameDeadline), "a positive number of seconds"}},
        {"--max-queued-bytes", {Count(&RelayOptions::maxQueuedBytes), "a positive whole number"}},
        {"--join-failures-per-connection",
         {Count(&RelayOptions::joinFailuresPerConnection), "a positive whole number"}},
        {"--join-failures-per-address",
         {Count(&RelayOptions::joinFailuresPerAddress), "a positive whole number"}},
        {"--join-failure-refill",
         {Duration(&RelayOptions::joinFailureRefill), "a positive number of seconds"}},
        {"--keepalive-idle",
         {Duration(&RelayOptions::keepAliveIdle), "a positive number of seconds"}},
    };
    return settings;
}

}  // namespace

RelayCommandLine::Parsed RelayCommandLine::Parse(const std::vector<std::string>& args) {
    Parsed parsed;
    // Records the error and returns a copy of the result, so that a caller can fail in a single
    // return statement. Options set before the error stay in that copy.
    const auto fail = [&parsed](std::string message) {
        parsed.outcome = Outcome::Error;
        parsed.error = std::move(message);
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Ends the parse at once, so later arguments are not looked at, while an error in an
        // earlier one has already been returned. Where a value is due, "--help" is taken as that
        // value and does not get here.
        if (arg == "--help" || arg == "-h") {
            parsed.outcome = Outcome::Help;
            return parsed;
        }
        // Both "--name value" and "--name=value".
        const auto equals = arg.find('=');
        // The first equals sign splits, so any later one belongs to the value: "--room-size=4"
        // gives "--room-size" and "4". Without one, `equals` is npos and the name is the whole
        // argument.
        const std::string_view name = arg.substr(0, equals);
        const auto setting = Settings().find(name);
        if (setting == Settings().end()) return fail("unknown argument '" + std::string(arg) + "'");
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else {
            if (i + 1 == args.size())
                return fail(std::string(name) + " needs a value (" + setting->second.expected +
                            ")");
            // Moves i onto the value, and the loop's own step then goes past it. The value is
            // taken even if it looks like an option, and left to the setter to judge.
            value = args[++i];
        }
        // An option given twice is set twice, so the last value stands.
        if (!setting->second.set(value, parsed.options))
            return fail(std::string(name) + " wants " + setting->second.expected + ", not '" +
                        std::string(value) + "'");
    }
    // Otherwise every reader of a large frame would count as slow.
    if (parsed.options.maxQueuedBytes < parsed.options.maxFrameBytes + 4)
        return fail(
            "--max-queued-bytes must hold at least one whole frame (--max-frame-bytes + 4 = " +
            std::to_string(parsed.options.maxFrameBytes + 4) + ")");
    return parsed;
}

std::string RelayCommandLine::HelpText() {
    const RelayOptions d;
    // std::to_string writes six decimals, so 30 starts as "30.000000", loses its zeros to become
    // "30." and then its point to become "30"; 2.5 ends as "2.5". The point has to be there while
    // zeros are dropped: it keeps the 0 of 30 from going too.
    const auto seconds = [](RelayOptions::Seconds s) {
        std::string text = std::to_string(s.count());
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    };
    // The defaults in the option list are read from `d`, so they follow RelayOptions by
    // themselves. The first example spells out its address and port, and has to be edited by hand
    // when those defaults change.
    return "Usage: galley-relay [--listen ADDR:PORT] [settings...]\n"
           "\n"
           "Relays Galley's events between the members of a room. A connection asks for a room\n"
           "(\"room_request\") or joins one by its code (\"room_join\"); every other event goes,\n"
           "unchanged, to the other members of its room. One key=value line per connection and\n"
           "room event goes to standard error; event contents are never logged. SIGINT or SIGTERM\n"
           "stops it.\n"
           "\n"
           "  --listen ADDR:PORT                  where to listen (default " +
           d.listenAddress + ":" + std::to_string(d.listenPort) +
           "; [::1]:7777 for IPv6; port 0 picks one)\n"
           "  --web ADDR:PORT                     also serve the browser page and its WebSocket "
           "there (off by default)\n"
           "  --max-frame-bytes N                 largest frame payload accepted (default " +
           std::to_string(d.maxFrameBytes) +
           ")\n"
           "  --room-size N                       members per room, creator included (default " +
           std::to_string(d.roomSize) +
           ")\n"
           "  --max-connections-per-address N     open connections from one address (default " +
           std::to_string(d.maxConnectionsPerAddress) +
           ")\n"
           "  --room-deadline SECONDS             time to ask for or join a room (default " +
           seconds(d.roomDeadline) +
           ")\n"
           "  --frame-deadline SECONDS            time for a started frame to arrive whole "
           "(default " +
           seconds(d.frameDeadline) +
           ")\n"
           "  --max-queued-bytes N                bytes waiting for a reader before it is dropped "
           "(default " +
           std::to_string(d.maxQueuedBytes) +
           ")\n"
           "  --join-failures-per-connection N    failed joins in a row per connection (default " +
           std::to_string(d.joinFailuresPerConnection) +
           ")\n"
           "  --join-failures-per-address N       failed joins in a row per source address "
           "(default " +
           std::to_string(d.joinFailuresPerAddress) +
           ")\n"
           "  --join-failure-refill SECONDS       one failed join is forgiven this often "
           "(default " +
           seconds(d.joinFailureRefill) +
           ")\n"
           "  --keepalive-idle SECONDS            TCP keep-alive probes after this much silence "
           "(default " +
           seconds(d.keepAliveIdle) +
           ")\n"
           "  --help                              this text\n"
           "\n"
           "Examples:\n"
           "  galley-relay                                   # on 127.0.0.1:7777\n"
           "  galley-relay --listen 0.0.0.0:7777 --room-deadline 60\n"
           "  galley-relay --web 0.0.0.0:8080                # the page at http://HOST:8080/\n";
}

}  // namespace relay
