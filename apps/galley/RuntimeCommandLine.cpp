#include "apps/galley/RuntimeCommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "apps/common/HostPort.h"

namespace {

// Digits only: no sign, no blanks, no "0x", no exponent.
bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::uint64_t> WholeNumber(std::string_view text) {
    if (!AllDigits(text)) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "12" or "12.5": decimal digits with at most one point between them.
std::optional<double> DecimalNumber(std::string_view text) {
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    if (!AllDigits(whole)) return std::nullopt;
    if (point != std::string_view::npos && !AllDigits(text.substr(point + 1))) return std::nullopt;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

constexpr double kMaxSeconds = 86400.0;
constexpr std::uint64_t kMaxFrames = 90ULL * 86400ULL;

using Parsed = RuntimeCommandLine::Parsed;

Parsed Failure(std::string message) {
    Parsed parsed;
    parsed.outcome = RuntimeCommandLine::Outcome::Error;
    parsed.error = std::move(message);
    return parsed;
}

// Sets the option `name` from `value`; an error message when the value does not fit.
std::optional<std::string> SetValue(RuntimeOptions& options, std::string_view name,
                                    const std::string& value) {
    const std::string quoted = "--" + std::string(name) + " '" + value + "'";
    if (name == "seconds") {
        const auto seconds = DecimalNumber(value);
        if (!seconds || !(*seconds > 0.0) || *seconds > kMaxSeconds)
            return quoted + ": a number of seconds in decimal, above 0 and at most 86400";
        options.seconds = *seconds;
    } else if (name == "frames") {
        const auto frames = WholeNumber(value);
        if (!frames || *frames == 0 || *frames > kMaxFrames)
            return quoted + ": a whole number of frames in decimal, 1 to " +
                   std::to_string(kMaxFrames);
        options.frames = static_cast<std::int64_t>(*frames);
    } else if (name == "seed") {
        const auto seed = WholeNumber(value);
        if (!seed || *seed > std::numeric_limits<std::uint32_t>::max())
            return quoted + ": a whole number in decimal, 0 to 4294967295";
        options.seed = static_cast<std::uint32_t>(*seed);
    } else if (name == "scene" || name == "script" || name == "trace") {
        if (value.empty()) return "--" + std::string(name) + " needs a file name";
        (name == "scene"    ? options.scene
         : name == "script" ? options.script
                            : options.trace) = value;
    } else if (name == "server") {
        if (!app::HostPort::Parse(value))
            return quoted + ": HOST:PORT with a port from 1 to 65535 ([IPv6]:PORT)";
        options.server = value;
    } else if (name == "domain") {
        if (value.empty()) return "--domain needs a domain name";
        options.domain = value;
    } else if (name == "log-level") {
        const auto level = engine::LogLine::ParseLevel(value);
        if (!level) return quoted + ": one of info, warning, error";
        options.logLevel = *level;
    }
    return std::nullopt;
}

struct OptionName {
    std::string_view name;
    bool takesValue;
};

constexpr OptionName kOptions[] = {
    {"realtime", false}, {"seconds", true},   {"frames", true}, {"seed", true},    {"scene", true},
    {"script", true},    {"server", true},    {"domain", true}, {"no-bot", false}, {"trace", true},
    {"quiet", false},    {"log-level", true}, {"help", false},
};

}  // namespace

Parsed RuntimeCommandLine::Parse(const std::vector<std::string>& args) {
    Parsed parsed;
    RuntimeOptions& options = parsed.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h") {
            parsed.outcome = Outcome::Help;
            return parsed;
        }
        if (arg.rfind("--", 0) != 0 || arg.size() == 2)
            return Failure("unexpected argument '" + arg + "'");
        const auto equals = arg.find('=');
        const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
        const OptionName* option = nullptr;
        for (const OptionName& known : kOptions)
            if (known.name == name) option = &known;
        if (!option) return Failure("unknown option '--" + name + "'");
        if (!option->takesValue) {
            if (equals != std::string::npos) return Failure("--" + name + " takes no value");
            if (name == "help") {
                parsed.outcome = Outcome::Help;
                return parsed;
            }
            if (name == "realtime") options.realtime = true;
            if (name == "no-bot") options.bot = false;
            if (name == "quiet") options.quiet = true;
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            value = args[++i];
        } else {
            return Failure("missing value for --" + name);
        }
        if (auto error = SetValue(options, name, value)) return Failure(std::move(*error));
    }
    if (options.seconds && options.frames)
        return Failure("--seconds and --frames exclude each other");
    if (!options.server.empty() && !options.domain.empty())
        return Failure("--server and --domain exclude each other");
    return parsed;
}

std::string RuntimeCommandLine::Usage() {
    return "usage: galley [OPTION]...\n"
           "Plays a kitchen session headless: connects to a relay, shows the room code, lets a\n"
           "scripted remote participant join, plays to the session's end and prints a summary.\n"
           "Without --server or --domain it starts a relay of its own on 127.0.0.1.\n"
           "Exit status 0 when the session reached its end, 1 when not, 2 on a bad option.\n"
           "\n"
           "  --seconds S        play S seconds of game time (decimal, e.g. 5 or 2.5)\n"
           "  --frames N         play N frames (90 per second)\n"
           "                     without either: until the session ends, at most 600 s\n"
           "  --realtime         pace the frames at 90 Hz on the wall clock\n"
           "  --seed N           the seed of the game's random source (default 1); the same seed\n"
           "                     gives the same log\n"
           "  --scene FILE       another kitchen\n"
           "  --script FILE      another player script\n"
           "  --server HOST:PORT a running relay ([IPv6]:PORT for IPv6)\n"
           "  --domain D         a relay found by the SRV record of _quellamarin._tcp.D\n"
           "  --no-bot           no scripted remote participant: print the room code and the\n"
           "                     galley-remote command that joins it, wait for a person to\n"
           "                     join, then play on the wall clock (as --realtime)\n"
           "  --trace FILE       write one JSON line per game event to FILE\n"
           "  --quiet            no log lines\n"
           "  --log-level L      only log lines of level L and above: info, warning, error\n"
           "  --help, -h         this text\n"
           "Options take their value as '--seconds 5' or '--seconds=5'.\n";
}
