#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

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

// How many faults are written out one a line; the rest are counted on one more line.
inline constexpr std::size_t kMaxFaultLines = 100;
// The lines that report `faults`: the first kMaxFaultLines as ContentFault::ToString gives them,
// then "... and 999900 more faults" when there were more.
std::vector<std::string> FaultLines(std::span<const ContentFault> faults);

}  // namespace engine
