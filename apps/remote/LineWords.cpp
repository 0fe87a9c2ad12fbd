/*
 * Splits a line in one pass over its characters, with two flags as its state: quoted between
 * double quotes, inWord once a word has begun.
 */
#include "apps/remote/LineWords.h"

namespace remote {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

LineWords::Result LineWords::Split(std::string_view line) {
    Result result;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < line.size() &&
                       (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[++i];
            } else {
                word += c;
            }
        } else if (IsBlank(c)) {
            // Tests inWord, not the word's length, so that "" yields an empty word.
            if (inWord) result.words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            // Only the first word can start a comment: in send #a, the #a is a word.
            if (!inWord && c == '#' && result.words.empty()) return {};
            inWord = true;
            if (c == '"')
                quoted = true;
            else
                word += c;
        }
    }
    // Drops the words already split, so a broken line yields none of them.
    if (quoted) return {{}, "a double quote is not closed"};
    if (inWord) result.words.push_back(std::move(word));
    return result;
}

}  // namespace remote
