// The player's script reader: any bytes give either a script or a refusal that lists at least
// one fault, each naming the file; never a crash, and never a script with a fault in it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "apps/galley/player/PlayerScriptError.h"
#include "apps/galley/player/PlayerScriptReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const PlayerScript script = PlayerScriptReader::Read(text, "fuzz.json");
        if (script.steps.empty()) std::abort();  // a script always has steps
        for (const auto& step : script.steps) {
            if (const auto* move = std::get_if<PlayerScript::Move>(&step.action)) {
                if (!std::isfinite(move->seconds) || move->seconds < 0.0f) std::abort();
                for (int i = 0; i < 3; ++i) {
                    if (!std::isfinite(move->target.point[i]) ||
                        !std::isfinite(move->target.offset[i]))
                        std::abort();
                }
            } else if (const auto* wait = std::get_if<PlayerScript::WaitUntil>(&step.action)) {
                if (!std::isfinite(wait->timeout) || !(wait->timeout > 0.0f) ||
                    wait->condition.text.empty())
                    std::abort();
            } else if (const auto* grip = std::get_if<PlayerScript::Grip>(&step.action)) {
                if (!(grip->value >= 0.0f && grip->value <= 1.0f)) std::abort();
            }
        }
    } catch (const PlayerScriptError& error) {
        if (error.faults().empty()) std::abort();
        for (const auto& fault : error.faults()) {
            if (fault.rfind("fuzz.json: ", 0) != 0) std::abort();
        }
    }
    return 0;
}
