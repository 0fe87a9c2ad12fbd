#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// How much of a text from data (a name, a key, a token) a message quotes, in characters: a
// hostile file's million digits or a key of a megabyte make no readable line.
inline constexpr std::size_t kMaxQuotedChars = 64;

// The first kMaxQuotedChars characters of `text` (UTF-8 code points, never split), then "…"
// when there were more.
std::string ShortText(std::string_view text);
// The same in double quotes: "pott".
std::string QuotedText(std::string_view text);

}  // namespace engine
