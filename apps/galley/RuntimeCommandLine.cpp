/*
 * Turns the argument list into RuntimeOptions in two passes. The scanner splits the arguments by
 * the option table, and Apply checks each value and stores it in its field or returns a message.
 * Parse then looks at the finished options for pairs that exclude each other. A new option
 * therefore needs a row in kOptions, a branch in Apply and a line in HelpText.
 */
#include "apps/galley/RuntimeCommandLine.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "apps/common/HostPort.h"
#include "apps/common/OptionScanner.h"
#include "apps/common/PlainNumbers.h"

namespace {

// One day of game time in both units: at 90 frames a second, 86400 seconds are 7776000 frames.
constexpr double kMaxSeconds = 86400.0;
constexpr std::uint64_t kMaxFrames = 90ULL * 86400ULL;

using Parsed = RuntimeCommandLine::Parsed;

// Sets the option used from its value; the problem when the value does not fit, empty when it
// does.
std::string Apply(RuntimeOptions& options, const app::OptionScanner::Use& use) {
    const std::string_view name = use.name;
    const std::string& value = use.value;
    // Begins the messages about a misfit value, as in "--frames '0': a whole number of frames in
    // decimal, 1 to 7776000".
    const std::string quoted = std::string(name) + " '" + value + "'";
    if (name == "--seconds") {
        const auto seconds = app::ParseDecimalNumber(value);
        // Written as !(x > 0) rather than x <= 0 so that a NaN, for which every comparison is
        // false, would be refused too.
        if (!seconds || !(*seconds > 0.0) || *seconds > kMaxSeconds)
            return quoted + ": a number of seconds in decimal, above 0 and at most 86400";
        options.seconds = *seconds;
    } else if (name == "--frames") {
        const auto frames = app::ParseWholeNumber(value);
        // Zero is refused here, while --seed accepts it. The upper bound also keeps the cast to a
        // signed 64-bit count from changing the value.
        if (!frames || *frames == 0 || *frames > kMaxFrames)
            return quoted + ": a whole number of frames in decimal, 1 to " +
                   std::to_string(kMaxFrames);
        options.frames = static_cast<std::int64_t>(*frames);
    } else if (name == "--seed") {
        const auto seed = app::ParseWholeNumber(value);
        // Checked before narrowing to 32 bits: 4294967296 would otherwise wrap to seed 0 without a
        // message.
        if (!seed || *seed > std::numeric_limits<std::uint32_t>::max())
            return quoted + ": a whole number in decimal, 0 to 4294967295";
        options.seed = static_cast<std::uint32_t>(*seed);
    } else if (name == "--scene" || name == "--script" || name == "--trace") {
        // The conditional below yields the chosen string field itself, not a copy, so the
        // assignment lands in options. The file is not opened here, so a name that does not exist
        // passes.
        if (value.empty()) return std::string(name) + " needs a file name";
        (name == "--scene"    ? options.scene
         : name == "--script" ? options.script
                              : options.trace) = value;
    } else if (name == "--server") {
        options.server = app::HostPort::Parse(value);
        if (!options.server)
            return quoted + ": HOST:PORT with a port from 1 to 65535 ([IPv6]:PORT)";
    } else if (name == "--domain") {
        // An empty domain has to be refused because Parse and the options read an empty string as
        // "no domain given".
        if (value.empty()) return "--domain needs a domain name";
        options.domain = value;
    } else if (name == "--log-level") {
        const auto level = engine::LogLine::ParseLevel(value);
        if (!level) return quoted + ": one of info, warning, error";
        options.logLevel = *level;
    } else if (name == "--realtime") {
        options.realtime = true;
    } else if (name == "--no-bot") {
        options.bot = false;
    } else if (name == "--quiet") {
        options.quiet = true;
    }
    // Reached after a stored value, but also by a name that no branch handles, so a row added to
    // kOptions alone would be accepted and have no effect.
    return {};
}

// The flag tells whether the option takes a value; it must agree with whether its branch in Apply
// reads one.
constexpr app::OptionScanner::Option kOptions[] = {
    {"--realtime", false}, {"--seconds", true}, {"--frames", true}, {"--seed", true},
    {"--scene", true},     {"--script", true},  {"--server", true}, {"--domain", true},
    {"--no-bot", false},   {"--trace", true},   {"--quiet", false}, {"--log-level", true},
};

}  // namespace

Parsed RuntimeCommandLine::Parse(const std::vector<std::string>& args) {
    static const app::OptionScanner scanner(kOptions);
    Parsed parsed = Parsed::FromScan(scanner.Scan(args), Apply);
    // A failed scan or a request for help goes back as it is, without the checks on pairs.
    if (parsed.outcome != Outcome::Run) return parsed;
    const RuntimeOptions& options = parsed.options;
    // Checked once everything is read, so the order on the command line does not matter. Even
    // values that agree, such as --seconds 5 with --frames 450, are refused.
    if (options.seconds && options.frames)
        return Parsed::Failed("--seconds and --frames exclude each other");
    if (options.server && !options.domain.empty())
        return Parsed::Failed("--server and --domain exclude each other");
    return parsed;
}

app::ProgramUsage RuntimeCommandLine::Usage() {
    return {"galley", HelpText(), HelpText()};
}

// The numbers here are written by hand: 600 s repeats kDefaultLimitSeconds and seed 1 the default
// in RuntimeOptions, so they change together.
std::string RuntimeCommandLine::HelpText() {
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
