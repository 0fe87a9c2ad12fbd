/*
 * Checks how the desktop program's arguments become options, an outcome and an error text. Each
 * test passes a whole argument list through one helper and looks at the outcome, the parsed
 * options or both. Accepted lines are compared value by value, with an empty list giving the
 * defaults; refused ones must also carry a message.
 */
#include "apps/desktop/DesktopCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace desktop {
namespace {

using Outcome = DesktopCommandLine::Outcome;

DesktopCommandLine::Parsed Parse(const std::vector<std::string>& args) {
    return DesktopCommandLine::Parse(args);
}

TEST(DesktopCommandLine, ReadsEveryOption) {
    const auto parsed =
        Parse({"--size", "640x480", "--frames", "120", "--fixed-step", "--screenshot", "a.png",
               "--xvfb", "--no-overlay", "--quiet", "--render-scale", "0.5"});
    // An assertion rather than an expectation: the options mean something only after a successful
    // parse, and the parser's own message is printed when it fails.
    ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
    const DesktopOptions& line = parsed.options;
    EXPECT_EQ(line.size, glm::ivec2(640, 480));
    EXPECT_EQ(line.frames, 120);
    EXPECT_TRUE(line.fixedStep && line.xvfb && line.noOverlay && line.quiet);
    EXPECT_EQ(line.screenshot, "a.png");
    EXPECT_EQ(line.renderScale, 0.5f);
}

TEST(DesktopCommandLine, ReadsTheContentOptionsAndBothSpellings) {
    // A value may follow its option as the next argument or be joined to it by an equals sign, and
    // one line may mix the two.
    const auto parsed =
        Parse({"--scene=Kitchen", "--content", "my-content", "--size=800x600", "--frames=9"});
    ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
    EXPECT_EQ(parsed.options.scene, "Kitchen");
    EXPECT_EQ(parsed.options.content, "my-content");
    EXPECT_EQ(parsed.options.size, glm::ivec2(800, 600));
    EXPECT_EQ(parsed.options.frames, 9);
    const auto defaults = Parse({});
    EXPECT_EQ(defaults.options.scene, "Start");
    EXPECT_EQ(defaults.options.size, glm::ivec2(960, 540));
    // Help is recognised after other options too, not just as the first argument.
    for (const char* help : {"--help", "-h"})
        EXPECT_EQ(Parse({"--quiet", help}).outcome, Outcome::Help) << help;
}

TEST(DesktopCommandLine, TheRenderScaleIsAutomaticUnlessANumberIsGiven) {
    EXPECT_EQ(Parse({}).options.renderScale, std::nullopt);
    EXPECT_EQ(Parse({"--render-scale", "auto"}).options.renderScale, std::nullopt);
    // The last occurrence wins, and "auto" clears the earlier 0.5 back to no value instead of
    // leaving it in place.
    EXPECT_EQ(Parse({"--render-scale", "0.5", "--render-scale", "auto"}).options.renderScale,
              std::nullopt);
    // 1 and 0.25 are both accepted, while 0.2 and 1.5 are refused below; both are exact in binary,
    // so comparing with equality is sound.
    EXPECT_EQ(Parse({"--render-scale", "1"}).options.renderScale, 1.0f);
    EXPECT_EQ(Parse({"--render-scale", "0.25"}).options.renderScale, 0.25f);
}

TEST(DesktopCommandLine, TheEdgesAreSmoothedAfterDrawingUnlessAskedOtherwise) {
    using Antialias = DesktopOptions::Antialias;
    EXPECT_EQ(Parse({}).options.antialias, Antialias::Fxaa);
    const std::vector<std::pair<std::string, Antialias>> cases{
        {"fxaa", Antialias::Fxaa}, {"msaa", Antialias::Multisample}, {"none", Antialias::None}};
    for (const auto& [word, antialias] : cases) {
        const auto parsed = Parse({"--antialias", word});
        ASSERT_EQ(parsed.outcome, Outcome::Run) << word << ": " << parsed.error;
        EXPECT_EQ(parsed.options.antialias, antialias) << word;
    }
}

TEST(DesktopCommandLine, RefusesBadValues) {
    // Some entries are refused for their spelling, not their size: "5e-1" and ".5" both mean 0.5,
    // which is accepted when written "0.5". Antialias words are case-sensitive, a flag such as
    // --quiet takes no value, and a bare word is not an option.
    const std::vector<std::vector<std::string>> bad{
        {"--size", "640"},
        {"--size", "640x"},
        {"--size", "10x10"},
        {"--size", "640x480x3"},
        {"--frames", "0"},
        {"--frames", "12a"},
        {"--frames"},
        {"--screenshot"},
        {"--window"},
        {"--test-kitchen"},  // the window tests' kitchen is a content folder: --content DIR
        {"--render-scale"},
        {"--render-scale", "0.2"},
        {"--render-scale", "1.5"},
        {"--render-scale", "-0.5"},
        {"--render-scale", "5e-1"},
        {"--render-scale", "half"},
        {"--render-scale", "0.5x"},
        {"--render-scale", ""},
        {"--render-scale", "."},
        {"--render-scale", ".5"},
        {"--antialias"},
        {"--antialias", "FXAA"},
        {"--antialias", "4"},
        {"--antialias", ""},
        {"--size", "--frames"},
        {"--quiet=1"},
        {"kitchen"},
    };
    for (const auto& args : bad) {
        const auto parsed = Parse(args);
        // The second word is printed only when there is one, since entries such as {"--frames"}
        // hold a single argument.
        EXPECT_EQ(parsed.outcome, Outcome::Error)
            << args.front() << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(parsed.error, "");
    }
}

}  // namespace
}  // namespace desktop
