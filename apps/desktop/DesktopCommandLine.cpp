#include "apps/desktop/DesktopCommandLine.h"

#include <charconv>
#include <string_view>

#include "apps/desktop/sim/RenderScale.h"

namespace desktop {

namespace {
bool ParseNumber(std::string_view text, long min, long max, long& out) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

// A plain decimal number (no sign, exponent or hexadecimal) from `min` to `max`.
bool ParseDecimal(std::string_view text, float min, float max, float& out) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return false;
    float value = 0.0f;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= min && value <= max))
        return false;
    out = value;
    return true;
}
}  // namespace

DesktopCommandLine DesktopCommandLine::Parse(int argc, const char* const* argv) {
    DesktopCommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--size") {
            const char* v = value();
            const std::string_view text = v ? v : "";
            const auto x = text.find('x');
            long w = 0, h = 0;
            if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), 64, 8192, w) ||
                !ParseNumber(text.substr(x + 1), 64, 8192, h)) {
                line.error = "--size takes WIDTHxHEIGHT, each 64 to 8192";
                return line;
            }
            line.size = {static_cast<int>(w), static_cast<int>(h)};
        } else if (arg == "--render-scale") {
            const char* v = value();
            const std::string_view text = v ? v : "";
            float scale = 0.0f;
            if (text == "auto") {
                line.renderScale.reset();
            } else if (ParseDecimal(text, RenderScale::kMin, RenderScale::kMax, scale)) {
                line.renderScale = scale;
            } else {
                line.error = "--render-scale takes auto or a number from 0.25 to 1";
                return line;
            }
        } else if (arg == "--frames") {
            const char* v = value();
            if (!v || !ParseNumber(v, 1, 100000000, line.frames)) {
                line.error = "--frames takes a number of frames from 1";
                return line;
            }
        } else if (arg == "--screenshot") {
            const char* v = value();
            if (!v || !*v) {
                line.error = "--screenshot takes a file name";
                return line;
            }
            line.screenshot = v;
        } else if (arg == "--scene" || arg == "--content") {
            const char* v = value();
            if (!v || !*v) {
                line.error = std::string(arg) +
                             (arg == "--scene" ? " takes a scene's name" : " takes a folder");
                return line;
            }
            (arg == "--scene" ? line.scene : line.content) = v;
        } else if (arg == "--fixed-step") {
            line.fixedStep = true;
        } else if (arg == "--xvfb") {
            line.xvfb = true;
        } else if (arg == "--no-overlay") {
            line.noOverlay = true;
        } else if (arg == "--quiet") {
            line.quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else {
            line.error = "unknown argument '" + std::string(arg) + "'";
            return line;
        }
    }
    return line;
}

}  // namespace desktop
