/*
 * Turns the relay's arguments into RelayOptions, and builds its usage and help texts. One table,
 * Settings, pairs each option name with a setter and a description of the value it wants; the
 * scanner's option list, the application of values and the error messages all draw on it. Parse
 * hands the scan to Parsed::FromScan with Apply and Describe as callbacks, then checks the one
 * rule that spans two options. The help text is written out by hand, but takes its default values
 * from a default-constructed RelayOptions.
 */
#include "apps/relay/RelayCommandLine.h"

#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "apps/common/HostPort.h"
#include "apps/common/OptionScanner.h"
#include "apps/common/PlainNumbers.h"

namespace relay {

namespace {

// Nullopt stands for text that is no number, for zero, and for a number too large for size_t,
// which the cast below would otherwise cut down to a different value.
std::optional<std::size_t> ParseCount(std::string_view text) {
    const auto value = app::ParseWholeNumber(text);
    if (!value || *value == 0 || *value > std::numeric_limits<std::size_t>::max())
        return std::nullopt;
    return static_cast<std::size_t>(*value);
}

std::optional<RelayOptions::Seconds> ParseSeconds(std::string_view text) {
    const auto value = app::ParseDecimalNumber(text);
    // Zero is refused as well as negatives, so a duration given on the command line is longer than
    // nothing.
    if (!value || *value <= 0) return std::nullopt;
    return RelayOptions::Seconds(*value);
}

// "ADDR:PORT", the address as digits and dots or in brackets for IPv6 ("[::1]:7777"); port 0
// takes any free one.
bool ParseEndpoint(std::string_view text, std::string& address, std::uint16_t& port) {
    // The outputs are written only after the whole text has parsed, so a refused value leaves the
    // earlier address and port in place.
    const auto endpoint = app::HostPort::Parse(text, {.addressOnly = true, .portZero = true});
    if (!endpoint) return false;
    address = endpoint->host;
    port = endpoint->port;
    return true;
}

bool ParseListen(std::string_view text, RelayOptions& options) {
    return ParseEndpoint(text, options.listenAddress, options.listenPort);
}

bool ParseLastStage(std::string_view text, RelayOptions& options) {
    const auto value = app::ParseWholeNumber(text);
    // Zero is a valid stage, unlike in ParseCount. The upper bound is that of the signed 32-bit
    // field: 2147483647 passes, 2147483648 is refused instead of wrapping to a negative stage.
    if (!value || *value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    options.lastStage = static_cast<std::int32_t>(*value);
    return true;
}

bool ParseWeb(std::string_view text, RelayOptions& options) {
    // The flag doubles as the result: a good endpoint switches the web front on, a bad one leaves
    // it off and reports the failure.
    options.web = ParseEndpoint(text, options.webAddress, options.webPort);
    return options.web;
}

using Setter = std::function<bool(std::string_view, RelayOptions&)>;

// Makes a setter for whichever size_t option the member pointer names, so that such options need
// no parser of their own. The field changes only when the text is valid; the returned bool tells
// Apply which happened.
Setter Count(std::size_t RelayOptions::*field) {
    return [field](std::string_view text, RelayOptions& options) {
        const auto value = ParseCount(text);
        if (value) options.*field = *value;
        return value.has_value();
    };
}

Setter Duration(RelayOptions::Seconds RelayOptions::*field) {
    return [field](std::string_view text, RelayOptions& options) {
        const auto value = ParseSeconds(text);
        if (value) options.*field = *value;
        return value.has_value();
    };
}

// One row of the option table. A setter returns false for a value it refuses, and `expected` then
// completes the message.
struct Setting {
    std::string_view name;
    Setter set;
    const char* expected;  // what the value must look like, for the error message
};

const std::vector<Setting>& Settings() {
    // Built on first use and kept for the whole run, so the references SettingNamed returns stay
    // valid. A new row is enough for the option to be scanned and applied; its line in HelpText
    // has to be added separately.
    static const std::vector<Setting> settings = {
        {"--listen", ParseListen, "ADDR:PORT"},
        {"--web", ParseWeb, "ADDR:PORT"},
        {"--max-frame-bytes", Count(&RelayOptions::maxFrameBytes), "a positive whole number"},
        {"--room-size", Count(&RelayOptions::roomSize), "a positive whole number"},
        {"--max-connections-per-address", Count(&RelayOptions::maxConnectionsPerAddress),
         "a positive whole number"},
        {"--room-deadline", Duration(&RelayOptions::roomDeadline), "a positive number of seconds"},
        {"--frame-deadline", Duration(&RelayOptions::frameDeadline),
         "a positive number of seconds"},
        {"--max-queued-bytes", Count(&RelayOptions::maxQueuedBytes), "a positive whole number"},
        {"--join-failures-per-connection", Count(&RelayOptions::joinFailuresPerConnection),
         "a positive whole number"},
        {"--join-failures-per-address", Count(&RelayOptions::joinFailuresPerAddress),
         "a positive whole number"},
        {"--join-failure-refill", Duration(&RelayOptions::joinFailureRefill),
         "a positive number of seconds"},
        {"--keepalive-idle", Duration(&RelayOptions::keepAliveIdle),
         "a positive number of seconds"},
        {"--last-stage", ParseLastStage, "a whole number from 0"},
    };
    return settings;
}

const Setting& SettingNamed(std::string_view name) {
    for (const Setting& setting : Settings())
        if (setting.name == name) return setting;
    // Reaching this means the scanner and the table disagree, which is a programming error and not
    // a user's mistake.
    throw std::logic_error("no setting " + std::string(name));  // the scanner knows only these
}

const app::OptionScanner& Scanner() {
    // The names are taken from the table, so the scanner accepts exactly the options that
    // SettingNamed can find.
    static const std::vector<app::OptionScanner::Option> options = [] {
        std::vector<app::OptionScanner::Option> names;
        for (const Setting& setting : Settings()) names.push_back({setting.name, true});
        return names;
    }();
    static const app::OptionScanner scanner(options);
    return scanner;
}

// An empty string means the value was applied. Otherwise it is the message: "--room-size 0" gives
// "--room-size wants a positive whole number, not '0'".
std::string Apply(RelayOptions& options, const app::OptionScanner::Use& use) {
    const Setting& setting = SettingNamed(use.name);
    if (setting.set(use.value, options)) return {};
    return std::string(use.name) + " wants " + setting.expected + ", not '" + use.value + "'";
}

// The relay's own wording, which names what a value must look like.
std::string Describe(app::OptionScanner::Problem problem, const std::string& subject) {
    using Problem = app::OptionScanner::Problem;
    switch (problem) {
        case Problem::MissingValue:
            // Only this case looks the subject up, since here it is a known option: a bare
            // "--listen" gives "--listen needs a value (ADDR:PORT)".
            return subject + " needs a value (" + SettingNamed(subject).expected + ")";
        case Problem::UnwantedValue:
            return subject + " takes no value";
        case Problem::UnknownOption:
        // An unknown option or a stray word has no row in the table, so both leave the switch for
        // the general wording below.
        case Problem::StrayWord:
            break;
    }
    return "unknown argument '" + subject + "'";
}

}  // namespace

RelayCommandLine::Parsed RelayCommandLine::Parse(const std::vector<std::string>& args) {
    Parsed parsed = Parsed::FromScan(Scanner().Scan(args), Apply, Describe);
    // Any other outcome goes back unchanged. The check below compares two options, so it waits
    // until all arguments are applied; their order then doesn't matter, and a default on either
    // side counts too. The 4 is the length prefix: with --max-frame-bytes 1000, a queue of 1004
    // bytes passes and 1003 is refused.
    if (parsed.outcome != Outcome::Run) return parsed;
    // Otherwise every reader of a large frame would count as slow.
    if (parsed.options.maxQueuedBytes < parsed.options.maxFrameBytes + 4)
        return Parsed::Failed(
            "--max-queued-bytes must hold at least one whole frame (--max-frame-bytes + 4 = " +
            std::to_string(parsed.options.maxFrameBytes + 4) + ")");
    return parsed;
}

app::ProgramUsage RelayCommandLine::Usage() {
    return {"galley-relay", HelpText(), std::string(kSynopsis) + "\n(see galley-relay --help)\n"};
}

std::string RelayCommandLine::HelpText() {
    // Untouched options, read only for their defaults, so the numbers in the help follow
    // RelayOptions when it changes.
    const RelayOptions d;
    const auto seconds = [](RelayOptions::Seconds s) {
        std::string text = std::to_string(s.count());
        // Trims the six decimals std::to_string gives a floating-point count: "30.000000" becomes
        // "30." and then "30", while "0.500000" becomes "0.5". The decimal point stops the search,
        // so zeros before it survive; a text without one would lose them.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    };
    return std::string(kSynopsis) +
           "\n"
           "\n"
           "Relays Galley's events between the members of a room. A connection asks for a room\n"
           "(\"room_request\") or joins one by its code (\"room_join\"); every other event goes,\n"
           "unchanged, to the other members of its room, unless it carries another argument kind\n"
           "than the game fixes for it: that one is refused to its sender (\"event_refused\").\n"
           "One key=value line per connection and room event goes to standard error; event\n"
           "contents are never logged. SIGINT or SIGTERM stops it.\n"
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
           "  --last-stage N                      the kitchen's last stage, where the web page's "
           "stage control stops (default " +
           std::to_string(d.lastStage) +
           ")\n"
           "  --help                              this text\n"
           "\n"
           "Examples:\n"
           "  galley-relay                                   # on 127.0.0.1:7777\n"
           "  galley-relay --listen 0.0.0.0:7777 --room-deadline 60\n"
           "  galley-relay --web 0.0.0.0:8080                # the page at http://HOST:8080/\n";
}

}  // namespace relay
