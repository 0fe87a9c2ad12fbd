#pragma once

// Helpers for tests that record what happened as lines of a journal.

#include <string>
#include <vector>

namespace galley_test {

// Configures a recording component (one with `journal` and `label`) to write into `journal`, for
// ObjectBuilder::Add.
inline auto Writes(std::vector<std::string>& journal, std::string label) {
    return [&journal, label = std::move(label)](auto& recorder) {
        recorder.journal = &journal;
        recorder.label = label;
    };
}

// How many lines of `journal` are exactly `line`.
inline int Count(const std::vector<std::string>& journal, const std::string& line) {
    int n = 0;
    for (const auto& l : journal) n += l == line ? 1 : 0;
    return n;
}

}  // namespace galley_test
