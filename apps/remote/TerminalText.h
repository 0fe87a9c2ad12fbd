#pragma once

#include <string>
#include <string_view>

namespace remote {

// Text from the network or the command line made safe to print on a terminal: a peer's event
// name or string must not be able to move the cursor, retitle the window or clear the screen.
class TerminalText {
public:
    // Control characters (C0, DEL, and C1 as UTF-8) and the bytes of text that is not UTF-8 as
    // \xNN, a backslash as \\; everything else unchanged.
    static std::string Escape(std::string_view text);
    // Escape, and in double quotes (with \" inside) when the text holds a blank, a quote or
    // anything escaped, so that it reads as one word; an input line splits it back the same way
    // when it holds no control characters.
    static std::string Word(std::string_view text);
};

}  // namespace remote
