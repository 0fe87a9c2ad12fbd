#include "engine/core/QuotedText.h"

namespace engine {

std::string ShortText(std::string_view text) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue a UTF-8 sequence.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars == kMaxQuotedChars) return std::string(text.substr(0, i)) + "…";
        ++chars;
    }
    return std::string(text);
}

std::string QuotedText(std::string_view text) {
    return "\"" + ShortText(text) + "\"";
}

}  // namespace engine
