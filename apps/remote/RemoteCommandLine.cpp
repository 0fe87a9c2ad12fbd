#include "apps/remote/RemoteCommandLine.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>

#include "apps/remote/RemoteCommandParser.h"
#include "apps/remote/TerminalText.h"
#include "protocol/Utf8.h"

namespace remote {

namespace {

constexpr double kLongestTimeoutSeconds = 3600;

std::optional<std::chrono::milliseconds> ParseTimeout(std::string_view text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(seconds) || seconds <= 0 || seconds > kLongestTimeoutSeconds)
        return std::nullopt;
    const auto millis = static_cast<long long>(std::ceil(seconds * 1000));
    return std::chrono::milliseconds(millis);
}

RemoteCommandLine::Parsed Failed(std::string error) {
    RemoteCommandLine::Parsed parsed;
    parsed.outcome = RemoteCommandLine::Outcome::Error;
    parsed.error = std::move(error);
    return parsed;
}

// Applies one option with a value; the problem when the value is wrong, empty when it is right.
std::string Apply(const std::string& name, const std::string& value, RemoteOptions& options) {
    if (name == "--server") {
        options.server = ServerAddress::Parse(value);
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
    }
    return {};
}

}  // namespace

RemoteCommandLine::Parsed RemoteCommandLine::Parse(const std::vector<std::string>& args) {
    static const std::set<std::string> kWithValue = {"--server", "--domain", "--dns", "--room",
                                                     "--timeout"};
    Parsed parsed;
    RemoteOptions& options = parsed.options;
    std::vector<std::string> words;
    std::set<std::string> seen;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.rfind("--", 0) != 0) {
            if (!optionsEnded && arg == "-h") {
                parsed.outcome = Outcome::Help;
                return parsed;
            }
            words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        if (name == "--help") {
            parsed.outcome = Outcome::Help;
            return parsed;
        }
        if (name == "--json" || name == "--stay") {
            if (value) return Failed(name + " takes no value");
            (name == "--json" ? options.json : options.stay) = true;
            continue;
        }
        if (!kWithValue.contains(name))
            return Failed("unknown option " + TerminalText::Escape(name));
        if (!value) {
            if (i + 1 >= args.size()) return Failed(name + " needs a value");
            value = args[++i];
        }
        if (!seen.insert(name).second) return Failed(name + " is given twice");
        if (std::string problem = Apply(name, *value, options); !problem.empty())
            return Failed(std::move(problem));
    }

    if (options.server && !options.domain.empty())
        return Failed("give --server or --domain, not both");
    if (!options.server && options.domain.empty())
        return Failed("say where the relay is: --server HOST:PORT or --domain DOMAIN");
    if (options.dnsServer && options.domain.empty()) return Failed("--dns goes with --domain only");
    if (options.room.empty()) return Failed("--room CODE is missing (the code the headset shows)");

    RemoteCommandParser::Result commands = RemoteCommandParser::Parse(words);
    if (!commands.ok()) return Failed(std::move(commands.error));
    options.commands = std::move(commands.events);
    return parsed;
}

std::string RemoteCommandLine::HelpText() {
    return R"(Usage: galley-remote (--server HOST:PORT | --domain DOMAIN) --room CODE [OPTION...]
                     [COMMAND...]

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
  --help               this text

Commands (several may follow each other):
  oven DEGREES                  oven temperature, a whole number (event_set_temperature_oven)
  elevator fridge|ice|kebap|N   the elevator's goods, or a state number (event_set_elevator_state)
  progress STAGE                the progress stage (event_set_gameprogress)
  refill                        refill the recipe cards (event_refill_recipe)
  light BRIGHTNESS              the lamps' brightness, e.g. 0.5 (event_light_value)
  send NAME [ARG...]            any event; ARG is i:INT32, f:FLOAT32, s:TEXT or null
On standard input, blank lines and lines starting with # are skipped, and a double-quoted
stretch keeps its blanks: send message "s:two words".

Received events are printed as:
  rating happy (1)              a rating (submit_rating): empty, happy, meh, sad, printing-request
  progress 3                    the headset's progress stage (event_set_gameprogress)
  call answered                 event_answer_call
  player joined (2 in the room), player left (1 in the room), room closed (creator_left)
  event NAME ARG...             anything else, its arguments as send takes them

Exit status:
  0  every command sent and the connection closed
  1  the relay could not be reached: the lookup or the connect failed, or the join got no answer
  2  bad arguments (nothing sent), or a bad line on standard input (skipped, the others sent)
  3  there is no room with that code
  4  the join was refused: the room is full, or too many wrong codes came from here
  5  the connection was lost
  6  the room ended: the headset left

Examples:
  galley-remote --server relay.example.org:7777 --room KXT94WQM oven 200
  galley-remote --domain example.org --room kxt94wqm elevator ice light 0.5
  printf 'progress 2\nrefill\n' | galley-remote --server 127.0.0.1:7777 --room KXT94WQM
  galley-remote --server 127.0.0.1:7777 --room KXT94WQM --json --stay < /dev/null
  galley-remote --server 127.0.0.1:7777 --room KXT94WQM send message s:hello
)";
}

}  // namespace remote
