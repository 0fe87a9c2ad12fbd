#include "apps/remote/RemoteCommandLine.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string_view>

#include "apps/common/HostPort.h"
#include "apps/common/OptionScanner.h"
#include "apps/common/PlainNumbers.h"
#include "apps/remote/RemoteCommandParser.h"
#include "apps/remote/TerminalText.h"
#include "protocol/Utf8.h"

namespace remote {

namespace {

constexpr double kLongestTimeoutSeconds = 3600;

std::optional<std::chrono::milliseconds> ParseTimeout(std::string_view text) {
    const auto seconds = app::ParseDecimalNumber(text);
    if (!seconds || *seconds <= 0 || *seconds > kLongestTimeoutSeconds) return std::nullopt;
    return std::chrono::milliseconds(static_cast<long long>(std::ceil(*seconds * 1000)));
}

using Parsed = RemoteCommandLine::Parsed;

// Applies one option with a value; the problem when the value is wrong, empty when it is right.
std::string Apply(std::string_view name, const std::string& value, RemoteOptions& options) {
    if (name == "--server") {
        options.server = app::HostPort::Parse(value);
        if (!options.server)
            return "--server needs HOST:PORT (a name or an address, a port from 1 to 65535), not " +
                   TerminalText::Escape(value);
    } else if (name == "--domain") {
        if (value.empty()) return "--domain needs a domain name";
        options.domain = value;
    } else if (name == "--dns") {
        options.dnsServer = engine::sockets::IpEndpoint::Parse(value, 53);
        if (!options.dnsServer)
            return "--dns needs ADDR or ADDR:PORT with an IPv4 address, not " +
                   TerminalText::Escape(value);
    } else if (name == "--room") {
        if (value.empty()) return "--room needs the room code the headset shows";
        if (!protocol::IsValidUtf8(value)) return "--room: the code is not valid UTF-8";
        options.room = value;
    } else if (name == "--timeout") {
        const auto timeout = ParseTimeout(value);
        if (!timeout)
            return "--timeout needs a number of seconds above 0 and at most 3600, not " +
                   TerminalText::Escape(value);
        options.timeout = *timeout;
    } else if (name == "--last-stage") {
        const auto last = app::ParseWholeNumber(value);
        if (!last || *last > std::numeric_limits<std::int32_t>::max())
            return "--last-stage needs the kitchen's last stage, a whole number from 0, not " +
                   TerminalText::Escape(value);
        options.parsing.lastStage = static_cast<std::int32_t>(*last);
    } else if (name == "--force") {
        options.parsing.force = true;
    } else if (name == "--json") {
        options.json = true;
    } else if (name == "--stay") {
        options.stay = true;
    }
    return {};
}

// galley-remote's wording; a name from the command line is escaped before it reaches a terminal.
std::string Describe(app::OptionScanner::Problem problem, const std::string& subject) {
    using Problem = app::OptionScanner::Problem;
    switch (problem) {
        case Problem::MissingValue:
            return subject + " needs a value";
        case Problem::UnwantedValue:
            return subject + " takes no value";
        case Problem::UnknownOption:
        case Problem::StrayWord:  // words are commands: never a stray one
            break;
    }
    return "unknown option " + TerminalText::Escape(subject);
}

constexpr app::OptionScanner::Option kOptions[] = {
    {"--server", true}, {"--domain", true},  {"--dns", true},
    {"--room", true},   {"--timeout", true}, {"--last-stage", true},
    {"--json", false},  {"--stay", false},   {"--force", false},
};

}  // namespace

Parsed RemoteCommandLine::Parse(const std::vector<std::string>& args) {
    static const app::OptionScanner scanner(kOptions,
                                            {.takesWords = true, .doubleDashEndsOptions = true});
    const app::OptionScanner::Result scan = scanner.Scan(args);
    std::set<std::string_view> seen;
    const auto apply = [&seen](RemoteOptions& options, const app::OptionScanner::Use& use) {
        // A switch twice says the same; a value twice is one of them lost.
        const bool takesValue =
            use.name != "--json" && use.name != "--stay" && use.name != "--force";
        if (takesValue && !seen.insert(use.name).second)
            return std::string(use.name) + " is given twice";
        return Apply(use.name, use.value, options);
    };
    Parsed parsed = Parsed::FromScan(scan, apply, Describe);
    if (parsed.outcome != Outcome::Run) return parsed;
    RemoteOptions& options = parsed.options;

    if (options.server && !options.domain.empty())
        return Parsed::Failed("give --server or --domain, not both");
    if (!options.server && options.domain.empty())
        return Parsed::Failed("say where the relay is: --server HOST:PORT or --domain DOMAIN");
    if (options.dnsServer && options.domain.empty())
        return Parsed::Failed("--dns goes with --domain only");
    if (options.room.empty())
        return Parsed::Failed("--room CODE is missing (the code the headset shows)");

    RemoteCommandParser::Result commands = RemoteCommandParser::Parse(scan.words, options.parsing);
    if (!commands.ok()) return Parsed::Failed(commands.error);
    options.commands = std::move(commands.events);
    return parsed;
}

app::ProgramUsage RemoteCommandLine::Usage() {
    return {"galley-remote", HelpText(), std::string(kSynopsis) + "(see galley-remote --help)\n"};
}

std::string RemoteCommandLine::HelpText() {
    return std::string(kSynopsis) + R"(
Joins the headset's room on a Galley relay and sends remote-control events: the commands given
after the options, or, when there are none, the commands on each line of standard input. Every
event received from the headset is printed on standard output, one line each; messages go to
standard error.

Where the relay is:
  --server HOST:PORT   the relay's address (a name, an IPv4 address or [IPv6])
  --domain DOMAIN      look the relay up as the headset does: the first SRV record of
                       _quellamarin._tcp.DOMAIN
  --dns ADDR[:PORT]    with --domain: ask this DNS server (IPv4, port 53 by default) instead of
                       the system's (GALLEY_DNS_SERVER does the same)
  --room CODE          the room code the headset shows (in any case)

Options:
  --json               print received events as JSON lines instead
  --stay               after the last command, go on printing received events until the room
                       or the connection ends
  --timeout SECONDS    the longest wait for the connection, the join's answer, each send and the
                       closing (default 5)
  --last-stage N       the kitchen's last progress stage (default 3, the authored kitchen's)
  --force              send: send a known event even with arguments the headset cannot use or
                       values outside its range (the relay refuses the wrong kinds)
  --help               this text

Commands (several may follow each other):
  oven DEGREES                  oven temperature, 0 to 300 (event_set_temperature_oven)
  elevator fridge|ice|kebap|N   the elevator's goods, or a state number 0 to 2
                                (event_set_elevator_state)
  progress STAGE                the progress stage, 0 to the last (event_set_gameprogress)
  refill                        refill the recipe cards (event_refill_recipe)
  light BRIGHTNESS              the lamps' brightness, 0 to 1, e.g. 0.5 (event_light_value)
  send NAME [ARG...]            any event; ARG is i:INT32, f:FLOAT32, s:TEXT or null. A known
                                event must carry the kinds and values above (--force)
On standard input, blank lines and lines starting with # are skipped, and a double-quoted
stretch keeps its blanks: send message "s:two words".

Received events are printed as:
  rating happy (1)              a rating (submit_rating): empty, happy, meh, sad, printing-request
  progress 3                    the headset's progress stage (event_set_gameprogress)
  call answered                 event_answer_call
  player joined (2 in the room), player left (1 in the room), room closed (creator_left)
  refused NAME: REASON          the relay refused an event sent with --force (event_refused)
  event NAME ARG...             anything else, its arguments as send takes them

Exit status:
  0  every command sent and the connection closed
  1  the relay could not be reached: the lookup or the connect failed, or the join got no answer
  2  bad arguments (nothing sent), or a bad line on standard input (skipped, the others sent)
  3  there is no room with that code
  4  the join was refused: the room is full, or too many wrong codes came from here
  5  the connection was lost
  6  the room ended: the headset left
  7  the relay refused an event: the headset cannot use its arguments (it goes before 2)

Examples:
  galley-remote --server relay.example.org:7777 --room KXT94WQM oven 200
  galley-remote --domain example.org --room kxt94wqm elevator ice light 0.5
  printf 'progress 2\nrefill\n' | galley-remote --server 127.0.0.1:7777 --room KXT94WQM
  galley-remote --server 127.0.0.1:7777 --room KXT94WQM --json --stay < /dev/null
  galley-remote --server 127.0.0.1:7777 --room KXT94WQM send message s:hello
)";
}

}  // namespace remote
