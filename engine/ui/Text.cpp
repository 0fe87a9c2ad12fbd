/*
 * Removes rich-text markup in a single pass. StripTags copies characters and asks TagLength at
 * each '<' how much to skip. Tags are judged one by one, so an unpaired one is removed too.
 */
#include "engine/ui/Text.h"

#include <array>

namespace engine {

namespace {

// Whether text[0..] starts a tag the widget renders; returns its length, or 0.
std::size_t TagLength(std::string_view text) {
    const std::size_t close = text.find('>');
    if (close == std::string_view::npos) return 0;
    // The caller guarantees that text starts with '<'. For "<size=12>" the tag is "size=12" and
    // the result is 9.
    std::string_view tag = text.substr(1, close - 1);
    if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
    const bool isClosing = text.size() > 1 && text[1] == '/';
    constexpr std::array<std::string_view, 2> kPlain{"b", "i"};
    constexpr std::array<std::string_view, 2> kValued{"color", "size"};
    for (std::string_view name : kPlain)
        if (tag == name) return close + 1;
    // An opening tag needs at least one character after '=', so "<color=>" stays as text.
    for (std::string_view name : kValued) {
        if (isClosing
                ? tag == name
                : tag.size() > name.size() + 1 && tag.starts_with(name) && tag[name.size()] == '=')
            return close + 1;
    }
    return 0;
}

}  // namespace

std::string Text::StripTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            if (std::size_t length = TagLength(text.substr(i))) {
                i += length;
                continue;
            }
        }
        // Only this one character is kept, so in "1 < 2 <b>" the real tag is still found later.
        out += text[i++];
    }
    return out;
}

}  // namespace engine
