#include "apps/desktop/DesktopCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop {
namespace {

DesktopCommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "galley-desktop");
    return DesktopCommandLine::Parse(static_cast<int>(args.size()), args.data());
}

TEST(DesktopCommandLine, ReadsEveryOption) {
    const DesktopCommandLine line =
        Parse({"--size", "640x480", "--frames", "120", "--fixed-step", "--screenshot", "a.png",
               "--xvfb", "--no-overlay", "--quiet", "--render-scale", "0.5"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.size, glm::ivec2(640, 480));
    EXPECT_EQ(line.frames, 120);
    EXPECT_TRUE(line.fixedStep && line.xvfb && line.noOverlay && line.quiet);
    EXPECT_EQ(line.screenshot, "a.png");
    EXPECT_EQ(line.renderScale, 0.5f);
}

TEST(DesktopCommandLine, TheRenderScaleIsAutomaticUnlessANumberIsGiven) {
    EXPECT_EQ(Parse({}).renderScale, std::nullopt);
    EXPECT_EQ(Parse({"--render-scale", "auto"}).renderScale, std::nullopt);
    EXPECT_EQ(Parse({"--render-scale", "0.5", "--render-scale", "auto"}).renderScale, std::nullopt);
    EXPECT_EQ(Parse({"--render-scale", "1"}).renderScale, 1.0f);
    EXPECT_EQ(Parse({"--render-scale", "0.25"}).renderScale, 0.25f);
}

TEST(DesktopCommandLine, RefusesBadValues) {
    const std::vector<std::vector<const char*>> bad{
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
    };
    for (const auto& args : bad) {
        EXPECT_NE(Parse(args).error, "") << args.front() << " " << (args.size() > 1 ? args[1] : "");
    }
}

}  // namespace
}  // namespace desktop
