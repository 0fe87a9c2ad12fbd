#include "apps/remote/RemoteCommandParser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "apps/remote/RemoteEvents.h"
#include "apps/remote/TerminalText.h"
#include "protocol/TypedArgument.h"
#include "protocol/Utf8.h"

namespace remote {

namespace {

using protocol::NetEvent;
using protocol::NetValue;

constexpr std::array<std::string_view, 6> kCommands = {"oven",   "elevator", "progress",
                                                       "refill", "light",    "send"};

// The elevator's goods by name, numbered as the headset's elevator states.
constexpr std::array<std::string_view, 3> kElevatorStates = {"fridge", "ice", "kebap"};

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The words of one command, and what it made of them.
class CommandReader {
public:
    explicit CommandReader(std::span<const std::string> words) : words_(words) {}

    bool AtEnd() const { return next_ >= words_.size(); }

    // Reads one command into events; false (with error set) when it is wrong.
    bool ReadOne(std::vector<NetEvent>& events, std::string& error) {
        const std::string& command = words_[next_++];
        if (command == "oven") return Integer(command, "a whole number of degrees", events, error);
        if (command == "progress") return Integer(command, "a whole stage number", events, error);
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
    const std::string* Value(const std::string& command, const char* what, std::string& error) {
        if (AtEnd() || RemoteCommandParser::IsCommandName(words_[next_])) {
            error = command + " needs " + what;
            return nullptr;
        }
        return &words_[next_++];
    }

    bool Integer(const std::string& command, const char* what, std::vector<NetEvent>& events,
                 std::string& error) {
        const std::string* word = Value(command, what, error);
        if (!word) return false;
        const auto value = ParseInt32(*word);
        if (!value) {
            error = command + " needs " + what + " (a 32-bit integer), not " +
                    TerminalText::Escape(*word);
            return false;
        }
        const std::string_view name =
            command == "oven" ? events::kOvenTemperature : events::kGameProgress;
        events.emplace_back(std::string(name), std::vector<NetValue>{NetValue(*value)});
        return true;
    }

    bool Elevator(std::vector<NetEvent>& events, std::string& error) {
        const char* what = "fridge, ice, kebap or a state number";
        const std::string* word = Value("elevator", what, error);
        if (!word) return false;
        std::optional<std::int32_t> state = ParseInt32(*word);
        const std::string lower = Lower(*word);
        for (std::size_t i = 0; i < kElevatorStates.size(); ++i)
            if (lower == kElevatorStates[i]) state = static_cast<std::int32_t>(i);
        if (!state) {
            error = std::string("elevator needs ") + what + ", not " + TerminalText::Escape(*word);
            return false;
        }
        events.emplace_back(std::string(events::kElevatorState),
                            std::vector<NetValue>{NetValue(*state)});
        return true;
    }

    bool Light(std::vector<NetEvent>& events, std::string& error) {
        const char* what = "a brightness such as 0.5";
        const std::string* word = Value("light", what, error);
        if (!word) return false;
        protocol::ParsedArgument parsed = protocol::ParseTypedArgument("f:" + *word);
        if (!parsed.ok() || !std::isfinite(parsed.value.AsSingle())) {
            error = std::string("light needs ") + what + " (a finite 32-bit float), not " +
                    TerminalText::Escape(*word);
            return false;
        }
        events.emplace_back(std::string(events::kLightValue),
                            std::vector<NetValue>{std::move(parsed.value)});
        return true;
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
        events.emplace_back(name, std::move(data));
        return true;
    }

    static std::string Problem(protocol::TypedArgumentError error, const std::string& word,
                               std::size_t index) {
        switch (error) {
            case protocol::TypedArgumentError::NotInt32:
                return "not a 32-bit integer: " + TerminalText::Escape(word);
            case protocol::TypedArgumentError::NotFloat32:
                return "not a 32-bit float: " + TerminalText::Escape(word);
            case protocol::TypedArgumentError::NotUtf8:
                return "argument " + std::to_string(index) + " is not valid UTF-8";
            case protocol::TypedArgumentError::None:
            case protocol::TypedArgumentError::UnknownForm:
                break;
        }
        return "an argument is i:INT32, f:FLOAT32, s:TEXT or null, not " +
               TerminalText::Escape(word);
    }

    std::span<const std::string> words_;
    std::size_t next_ = 0;
};

}  // namespace

RemoteCommandParser::Result RemoteCommandParser::Parse(std::span<const std::string> words) {
    Result result;
    CommandReader reader(words);
    while (!reader.AtEnd()) {
        if (!reader.ReadOne(result.events, result.error)) {
            result.events.clear();
            return result;
        }
    }
    return result;
}

bool RemoteCommandParser::IsCommandName(std::string_view word) {
    return std::find(kCommands.begin(), kCommands.end(), word) != kCommands.end();
}

}  // namespace remote
