#pragma once

#include <string>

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
};

}  // namespace engine
