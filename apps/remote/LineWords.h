#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace remote {

// Splits a line of standard input into the words of its commands, as a shell would in the simple
// cases: blanks separate words, and a double-quoted stretch keeps its blanks ("s:two words",
// s:"two words"), with \" and \\ for a quote and a backslash inside it. A line whose first word
// starts with # is a comment and has no words.
class LineWords {
public:
    struct Result {
        std::vector<std::string> words;
        std::string error;  // set when the line cannot be split

        bool ok() const { return error.empty(); }
    };

    static Result Split(std::string_view line);
};

}  // namespace remote
