#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// One thing wrong in a content file: the file, the JSON pointer of the value at fault ("" for
// the whole file) and what is wrong with it.
struct ContentFault {
    std::string file;
    std::string pointer;
    std::string message;

    // "content/scenes/kitchen.json: /objects/3/name: expected a string, got an integer"
    std::string ToString() const {
        return file + ": " + (pointer.empty() ? "" : pointer + ": ") + message;
    }
    friend bool operator==(const ContentFault&, const ContentFault&) = default;

    // How much of a text from a file a fault quotes (in characters): a hostile file's million
    // digits or a key of a megabyte make no readable line.
    static constexpr std::size_t kMaxQuotedChars = 64;
    // The text's first kMaxQuotedChars characters (UTF-8 code points), and "…" when there were
    // more.
    static std::string Cut(std::string_view text);
    // The same in double quotes: "pott".
    static std::string Quote(std::string_view text);
};

}  // namespace engine
