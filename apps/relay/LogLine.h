#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace relay {

// One structured log line: `event=NAME key=value ...`. A value with a blank, a quote, an equals
// sign or a control character is quoted with backslash escapes, so every line splits the same
// way whatever a value holds.
class LogLine {
public:
    explicit LogLine(std::string_view event) { Add("event", event); }

    LogLine& Add(std::string_view key, std::string_view value);
    LogLine& Add(std::string_view key, const char* value) {
        return Add(key, std::string_view(value));
    }
    LogLine& Add(std::string_view key, const std::string& value) {
        return Add(key, std::string_view(value));
    }
    template <std::integral Integer>
    LogLine& Add(std::string_view key, Integer value) {
        return Add(key, std::string_view(std::to_string(value)));
    }

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace relay
