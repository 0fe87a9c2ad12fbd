#include "apps/remote/RemoteCommandParser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "apps/remote/RemoteEvents.h"
#include "apps/remote/TerminalText.h"
#include "protocol/FixedArguments.h"
#include "protocol/TypedArgument.h"
#include "protocol/Utf8.h"

namespace remote {

namespace {

using protocol::NetEvent;
using protocol::NetValue;

// Has to hold each name ReadOne handles. One left out would still run as a command at the start of
// the words, but after a send it would be read as another argument.
constexpr std::array<std::string_view, 6> kCommands = {"oven",   "elevator", "progress",
                                                       "refill", "light",    "send"};

// The elevator's goods by name, numbered as the headset's elevator states.
constexpr std::array<std::string_view, app::kitchen::kElevatorStates> kElevatorGoods = {
    "fridge", "ice", "kebap"};

// The whole text must be the number: 12x fails on the end check, 2147483648 on the range, and +5
// because from_chars takes no plus sign.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // Taken as unsigned char because tolower is undefined for negative values, which bytes above
    // 127 can be in a plain char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

using Settings = RemoteCommandParser::Settings;
namespace kitchen = app::kitchen;

std::string Decimal(std::int32_t value) {
    return std::to_string(value);
}

// The values the kitchen can use, in words, for the events that have a range; nothing for the
// others. The value is data[0] of its fixed kind.
std::optional<std::string> RangeOf(std::string_view name, const Settings& settings) {
    if (name == events::kOvenTemperature)
        return Decimal(kitchen::kOvenMinDegrees) + " to " + Decimal(kitchen::kOvenMaxDegrees) +
               " degrees";
    if (name == events::kElevatorState)
        return "0 to " + Decimal(kitchen::kElevatorStates - 1) + " (fridge, ice, kebap)";
    if (name == events::kGameProgress)
        return "the stages 0 to " + Decimal(settings.lastStage) + " (--last-stage sets the last)";
    if (name == events::kLightValue) return "0 to 1";
    return std::nullopt;
}

bool InRange(const NetEvent& event, const Settings& settings) {
    const std::string_view name = *event.eventName;
    const NetValue& value = event.data->front();
    const auto within = [&](std::int32_t low, std::int32_t high) {
        return value.AsInt32() >= low && value.AsInt32() <= high;
    };
    if (name == events::kOvenTemperature)
        return within(kitchen::kOvenMinDegrees, kitchen::kOvenMaxDegrees);
    if (name == events::kElevatorState) return within(0, kitchen::kElevatorStates - 1);
    if (name == events::kGameProgress) return within(0, settings.lastStage);
    if (name == events::kLightValue) {
        const float brightness = value.AsSingle();
        return brightness >= kitchen::kLightMin && brightness <= kitchen::kLightMax;
    }
    return true;
}

// The words of one command, and what it made of them.
class CommandReader {
public:
    CommandReader(std::span<const std::string> words, const Settings& settings)
        : words_(words), settings_(settings) {}

    bool AtEnd() const { return next_ >= words_.size(); }

    // Reads one command into events; false (with error set) when it is wrong.
    bool ReadOne(std::vector<NetEvent>& events, std::string& error) {
        const std::string& command = words_[next_++];
        if (command == "oven")
            return Integer(command, events::kOvenTemperature,
                           "a whole number of degrees from " + Decimal(kitchen::kOvenMinDegrees) +
                               " to " + Decimal(kitchen::kOvenMaxDegrees),
                           events, error);
        if (command == "progress")
            return Integer(command, events::kGameProgress,
                           "a whole stage number from 0 to " + Decimal(settings_.lastStage) +
                               " (--last-stage sets the last)",
                           events, error);
        if (command == "elevator") return Elevator(events, error);
        if (command == "refill") {
            events.emplace_back(std::string(events::kRefillRecipe), std::vector<NetValue>{});
            return true;
        }
        if (command == "light") return Light(events, error);
        if (command == "send") return Send(events, error);
        error = "unknown command " + TerminalText::Escape(command) +
                " (oven, elevator, progress, refill, light or send)";
        return false;
    }

private:
    // The value word of a command that takes one.
    const std::string* Value(const std::string& command, const std::string& what,
                             std::string& error) {
        if (AtEnd() || RemoteCommandParser::IsCommandName(words_[next_])) {
            error = command + " needs " + what;
            return nullptr;
        }
        return &words_[next_++];
    }

    // One value, or the error "COMMAND needs WHAT, not WORD" when it is not one the kitchen can
    // use.
    bool Add(const std::string& command, std::string_view name, const std::string& what,
             const std::string& word, std::optional<NetValue> value, std::vector<NetEvent>& events,
             std::string& error) {
        if (value) {
            NetEvent event(std::string(name), std::vector<NetValue>{std::move(*value)});
            if (InRange(event, settings_)) {
                events.push_back(std::move(event));
                return true;
            }
        }
        error = command + " needs " + what + ", not " + TerminalText::Escape(word);
        return false;
    }

    bool Integer(const std::string& command, std::string_view name, const std::string& what,
                 std::vector<NetEvent>& events, std::string& error) {
        const std::string* word = Value(command, what, error);
        if (!word) return false;
        std::optional<NetValue> value;
        if (const auto number = ParseInt32(*word)) value = NetValue(*number);
        return Add(command, name, what, *word, std::move(value), events, error);
    }

    bool Elevator(std::vector<NetEvent>& events, std::string& error) {
        const std::string what = "fridge, ice, kebap or a state number from 0 to " +
                                 Decimal(kitchen::kElevatorStates - 1);
        const std::string* word = Value("elevator", what, error);
        if (!word) return false;
        std::optional<std::int32_t> state = ParseInt32(*word);
        const std::string lower = Lower(*word);
        for (std::size_t i = 0; i < kElevatorGoods.size(); ++i)
            if (lower == kElevatorGoods[i]) state = static_cast<std::int32_t>(i);
        std::optional<NetValue> value;
        if (state) value = NetValue(*state);
        return Add("elevator", events::kElevatorState, what, *word, std::move(value), events,
                   error);
    }

    bool Light(std::vector<NetEvent>& events, std::string& error) {
        const std::string what = "a brightness from 0 to 1, such as 0.5";
        const std::string* word = Value("light", what, error);
        if (!word) return false;
        protocol::ParsedArgument parsed = protocol::ParseTypedArgument("f:" + *word);
        std::optional<NetValue> value;
        // NaN is no brightness: it fails the range check, as an infinity does.
        if (parsed.ok()) value = std::move(parsed.value);
        return Add("light", events::kLightValue, what, *word, std::move(value), events, error);
    }

    bool Send(std::vector<NetEvent>& events, std::string& error) {
        if (AtEnd()) {
            error = "send needs an event NAME";
            return false;
        }
        const std::string& name = words_[next_++];
        if (!protocol::IsValidUtf8(name)) {
            error = "send: the event NAME is not valid UTF-8";
            return false;
        }
        std::vector<NetValue> data;
        while (!AtEnd() && !RemoteCommandParser::IsCommandName(words_[next_])) {
            const std::string& word = words_[next_++];
            protocol::ParsedArgument parsed = protocol::ParseTypedArgument(word);
            if (!parsed.ok()) {
                error = "send " + TerminalText::Escape(name) + ": " +
                        Problem(parsed.error, word, data.size() + 1);
                return false;
            }
            data.push_back(std::move(parsed.value));
        }
        NetEvent event(name, std::move(data));
        if (!settings_.force) {
            // The table's name is known, so it may be written out as it is.
            const std::string wrong = protocol::FixedArgumentProblem(event);
            if (!wrong.empty()) {
                error = "send " + name + ": " + wrong +
                        ", which the headset cannot use (--force sends it anyway, and the relay "
                        "refuses it)";
                return false;
            }
            const auto range = RangeOf(name, settings_);
            if (range && !InRange(event, settings_)) {
                error = "send " + name + ": " + ArgumentWord(event.data->front()) + " is outside " +
                        *range + " (--force sends it anyway)";
                return false;
            }
        }
        events.push_back(std::move(event));
        return true;
    }

    static std::string ArgumentWord(const NetValue& value) {
        return protocol::FormatTypedArgument(value).value_or(value.ToString());
    }

    static std::string Problem(protocol::TypedArgumentError error, const std::string& word,
                               std::size_t index) {
        switch (error) {
            case protocol::TypedArgumentError::NotInt32:
                return "not a 32-bit integer: " + TerminalText::Escape(word);
            case protocol::TypedArgumentError::NotFloat32:
                return "not a 32-bit float: " + TerminalText::Escape(word);
            case protocol::TypedArgumentError::NotUtf8:
                // Names the argument by its position, as its bytes are not valid text to show.
                return "argument " + std::to_string(index) + " is not valid UTF-8";
            // These two share the general message after the switch. With no default label, a
            // compiler can warn when a new error has no case.
            case protocol::TypedArgumentError::None:
            case protocol::TypedArgumentError::UnknownForm:
                break;
        }
        return "an argument is i:INT32, f:FLOAT32, s:TEXT or null, not " +
               TerminalText::Escape(word);
    }

    std::span<const std::string> words_;
    const Settings& settings_;
    std::size_t next_ = 0;
};

}  // namespace

RemoteCommandParser::Result RemoteCommandParser::Parse(std::span<const std::string> words,
                                                       const Settings& settings) {
    Result result;
    CommandReader reader(words, settings);
    while (!reader.AtEnd()) {
        if (!reader.ReadOne(result.events, result.error)) {
            result.events.clear();
            return result;
        }
    }
    return result;
}

RemoteCommandParser::Result RemoteCommandParser::Parse(std::span<const std::string> words) {
    return Parse(words, Settings{});
}

// Compares the exact spelling: Oven is not a command, though the elevator's goods may be written
// in any case.
bool RemoteCommandParser::IsCommandName(std::string_view word) {
    return std::find(kCommands.begin(), kCommands.end(), word) != kCommands.end();
}

}  // namespace remote
