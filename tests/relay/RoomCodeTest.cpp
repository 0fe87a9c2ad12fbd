#include "apps/relay/RoomCode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "apps/relay/RoomCodeGenerator.h"
#include "apps/relay/SystemRandom.h"

namespace relay {
namespace {

TEST(RoomCodeTest, CodesCarryAtLeastThirtyBitsOfEntropy) {
    EXPECT_GE(RoomCode::EntropyBits(), 30.0);
}

TEST(RoomCodeTest, AlphabetHoldsNoVowelsNorLookAlikes) {
    for (const char c : std::string("AEIOUY"
                                    "0O1IL2Z5S8BG"
                                    "aeiou"))
        EXPECT_EQ(RoomCode::kAlphabet.find(c), std::string::npos) << c;
    EXPECT_EQ(std::set<char>(RoomCode::kAlphabet.begin(), RoomCode::kAlphabet.end()).size(),
              RoomCode::kAlphabet.size())
        << "a character twice would weigh double";
}

TEST(RoomCodeTest, NormalizeReadsCodesCaseInsensitively) {
    struct Case {
        std::string text;
        std::optional<std::string> code;
    };
    const std::vector<Case> cases = {
        {"K7RD9MXT", "K7RD9MXT"},    {"k7rd9mxt", "K7RD9MXT"},
        {"k7Rd9mXt", "K7RD9MXT"},    {"K7RD9MX", std::nullopt},  // too short
        {"K7RD9MXTT", std::nullopt},                             // too long
        {"K7RD9MXA", std::nullopt},                              // a vowel
        {"K7RD9MX0", std::nullopt},                              // a look-alike
        {"K7RD9MX ", std::nullopt},  {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(RoomCode::Normalize(c.text), c.code) << c.text;
}

TEST(RoomCodeGeneratorTest, MapsBytesOntoTheAlphabetAndSkipsBiasedOnes) {
    // 240 and above would favour the alphabet's first characters; they must be skipped.
    std::vector<std::uint8_t> script = {0, 255, 1, 240, 19, 20, 239, 250, 2, 3, 4};
    std::size_t next = 0;
    RoomCodeGenerator generator([&](std::span<std::uint8_t> bytes) {
        for (auto& b : bytes) b = script[next++ % script.size()];
    });
    const std::string a(RoomCode::kAlphabet);
    const std::string expected{a[0], a[1], a[19], a[0], a[239 % 20], a[2], a[3], a[4]};
    EXPECT_EQ(generator.Next(), expected);
}

TEST(RoomCodeGeneratorTest, SystemCodesAreWellFormedAndDistinct) {
    RoomCodeGenerator generator;
    std::set<std::string> seen;
    std::vector<std::size_t> perSymbol(RoomCode::kAlphabet.size());
    for (int i = 0; i < 2000; ++i) {
        const std::string code = generator.Next();
        ASSERT_EQ(RoomCode::Normalize(code), code);
        for (const char c : code) ++perSymbol[RoomCode::kAlphabet.find(c)];
        seen.insert(code);
    }
    // 2000 draws from 2^34 repeat with a chance of about 1e-4.
    EXPECT_EQ(seen.size(), 2000u);
    // 16000 characters: each symbol expects 800; a stuck or biased source falls far outside.
    for (std::size_t i = 0; i < perSymbol.size(); ++i) {
        EXPECT_GT(perSymbol[i], 600u) << RoomCode::kAlphabet[i];
        EXPECT_LT(perSymbol[i], 1000u) << RoomCode::kAlphabet[i];
    }
}

TEST(SystemRandomTest, FillsEveryByte) {
    // Two fills of 64 bytes agreeing, or a fill leaving the zero start, mean nothing was written.
    std::vector<std::uint8_t> a(64), b(64);
    FillFromSystemRandom(a);
    FillFromSystemRandom(b);
    EXPECT_NE(a, b);
    EXPECT_NE(a, std::vector<std::uint8_t>(64));
}

}  // namespace
}  // namespace relay
