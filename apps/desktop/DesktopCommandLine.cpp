/*
 * Turns galley-desktop's arguments into DesktopOptions. The scanner first splits the line against
 * kOptions; only then does Apply check and store each value, in order. So help wins over a bad
 * value before it, as in "--frames 0 --help", and an option given twice keeps its last value.
 */
#include "apps/desktop/DesktopCommandLine.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "apps/common/OptionScanner.h"
#include "apps/common/PlainNumbers.h"
#include "apps/desktop/sim/RenderScale.h"

namespace desktop {

namespace {

using Parsed = DesktopCommandLine::Parsed;

// Both bounds must be 0 or more: they are compared as unsigned, where a negative min would become
// huge and refuse nearly everything. The range check comes before the cast back to long.
std::optional<long> WholeNumberIn(std::string_view text, long min, long max) {
    const auto value = app::ParseWholeNumber(text);
    if (!value || *value < static_cast<std::uint64_t>(min) ||
        *value > static_cast<std::uint64_t>(max))
        return std::nullopt;
    return static_cast<long>(*value);
}

// Sets the option used from its value; the problem when the value does not fit, empty when it
// does.
std::string Apply(DesktopOptions& options, const app::OptionScanner::Use& use) {
    const std::string_view name = use.name;
    const std::string& value = use.value;
    if (name == "--size") {
        // Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" leaves "480x2",
        // which is not all digits. Without an x there is no height and the size is refused.
        const auto x = value.find('x');
        const auto w = WholeNumberIn(std::string_view(value).substr(0, x), 64, 8192);
        const auto h = x == std::string::npos
                           ? std::nullopt
                           : WholeNumberIn(std::string_view(value).substr(x + 1), 64, 8192);
        if (!w || !h) return "--size takes WIDTHxHEIGHT, each 64 to 8192";
        options.size = {static_cast<int>(*w), static_cast<int>(*h)};
    } else if (name == "--render-scale") {
        // "auto" is no number, so scale is empty for it and the first branch decides.
        const auto scale = app::ParseDecimalNumber(value);
        if (value == "auto") {
            options.renderScale.reset();
        } else if (scale && *scale >= RenderScale::kMin && *scale <= RenderScale::kMax) {
            options.renderScale = static_cast<float>(*scale);
        } else {
            return "--render-scale takes auto or a number from 0.25 to 1";
        }
    } else if (name == "--antialias") {
        if (value == "fxaa") {
            options.antialias = DesktopOptions::Antialias::Fxaa;
        } else if (value == "msaa") {
            options.antialias = DesktopOptions::Antialias::Multisample;
        } else if (value == "none") {
            options.antialias = DesktopOptions::Antialias::None;
        } else {
            return "--antialias takes fxaa, msaa or none";
        }
    } else if (name == "--frames") {
        // 0 is refused here, since it is the default that stands for no limit.
        const auto frames = WholeNumberIn(value, 1, 100000000);
        if (!frames) return "--frames takes a number of frames from 1";
        options.frames = *frames;
    } else if (name == "--screenshot") {
        if (value.empty()) return "--screenshot takes a file name";
        options.screenshot = value;
    } else if (name == "--scene") {
        if (value.empty()) return "--scene takes a scene's name";
        options.scene = value;
    } else if (name == "--content") {
        if (value.empty()) return "--content takes a folder";
        options.content = value;
    } else if (name == "--fixed-step") {
        options.fixedStep = true;
    } else if (name == "--xvfb") {
        options.xvfb = true;
    } else if (name == "--no-overlay") {
        options.noOverlay = true;
    } else if (name == "--quiet") {
        options.quiet = true;
    }
    // A name with no branch above also ends here, so an entry added to kOptions alone would be
    // accepted and do nothing.
    return {};
}

// The names must match those Apply compares; true marks an option that takes a value.
constexpr app::OptionScanner::Option kOptions[] = {
    {"--size", true},        {"--render-scale", true}, {"--antialias", true},
    {"--frames", true},      {"--screenshot", true},   {"--scene", true},
    {"--content", true},     {"--fixed-step", false},  {"--xvfb", false},
    {"--no-overlay", false}, {"--quiet", false},
};

}  // namespace

Parsed DesktopCommandLine::Parse(const std::vector<std::string>& args) {
    // The scanner keeps only a view of kOptions, which lives as long as the program.
    static const app::OptionScanner scanner(kOptions);
    return Parsed::FromScan(scanner.Scan(args), Apply);
}

app::ProgramUsage DesktopCommandLine::Usage() {
    return {"galley-desktop", kHelpText, kHelpText};
}

}  // namespace desktop
