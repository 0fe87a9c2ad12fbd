#include "engine/content/ContentFault.h"

namespace engine {

std::string ContentFault::Cut(std::string_view text) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue a UTF-8 sequence, so the cut
        // never splits one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars == kMaxQuotedChars) return std::string(text.substr(0, i)) + "…";
        ++chars;
    }
    return std::string(text);
}

std::string ContentFault::Quote(std::string_view text) {
    return "\"" + Cut(text) + "\"";
}

}  // namespace engine
