#include "apps/desktop/sim/AuthoredKitchen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "apps/desktop/sim/DesktopSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace desktop {
namespace {

constexpr glm::ivec2 kKitchenViewport{960, 540};

class AuthoredKitchenTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override { engine::Log::SetEcho(true); }

    struct Mark {
        std::string object;
        glm::vec3 local;  // in the object's frame
    };
    // The marks that the eye of a session with `settings` does not see, in a picture of the
    // viewport's size.
    static std::vector<std::string> OutOfView(AuthoredKitchen& kitchen,
                                              const DesktopControls::Settings& settings,
                                              const std::vector<Mark>& marks) {
        DesktopSession session(kitchen.loader(), settings);
        session.Step(DesktopSession::kFixedStep);
        const CameraView eye = session.Eye(static_cast<float>(kKitchenViewport.x) /
                                           static_cast<float>(kKitchenViewport.y));
        std::vector<std::string> missing;
        for (const Mark& mark : marks) {
            const std::string name = mark.object + " at " + std::to_string(mark.local.x) + " " +
                                     std::to_string(mark.local.y) + " " +
                                     std::to_string(mark.local.z);
            engine::GameObject* object = session.engine().Find(mark.object);
            if (!object) {
                missing.push_back(name + " (not in the scene)");
                continue;
            }
            const auto pixel =
                eye.Project(object->transform().TransformPoint(mark.local), kKitchenViewport);
            if (!pixel || pixel->x < 0 || pixel->y < 0 || pixel->x >= kKitchenViewport.x ||
                pixel->y >= kKitchenViewport.y)
                missing.push_back(name);
        }
        return missing;
    }
};

TEST_F(AuthoredKitchenTest, TheKitchenStartsWhereTheCountersWholeTopShowsAndIsWithinReach) {
    AuthoredKitchen kitchen(AuthoredKitchen::DefaultContent(), "Kitchen");
    const DesktopControls::Settings settings = kitchen.ControlSettings();
    // The corners of the counter's top (a unit box, as every authored mesh is drawn) and what
    // stands on it.
    const std::vector<Mark> counter{{"Counter", {-0.5f, 0.5f, -0.5f}},
                                    {"Counter", {0.5f, 0.5f, -0.5f}},
                                    {"Counter", {-0.5f, 0.5f, 0.5f}},
                                    {"Counter", {0.5f, 0.5f, 0.5f}},
                                    {"Stove", {0, 0, 0}},
                                    {"Pot", {0, 0, 0}},
                                    {"TomatoCrate", {0, 0, 0}},
                                    {"Hatch", {0, 0, 0}}};
    EXPECT_EQ(OutOfView(kitchen, settings, counter), std::vector<std::string>{});
    // From the rig's own eye the counter's front edge is below the picture.
    EXPECT_NE(OutOfView(kitchen, DesktopControls::Settings{}, counter), std::vector<std::string>{});
    // Its front edge, at the middle, is no further than a hand reaches.
    const glm::vec3 edge{0.0f, 0.95f, 0.2f};
    EXPECT_LT(glm::length(edge - settings.headPosition), settings.maxDepth);
}

TEST_F(AuthoredKitchenTest, TheLobbyStartsFacingItsSignAndOtherScenesAtTheRigsEye) {
    AuthoredKitchen lobby(AuthoredKitchen::DefaultContent(), "Start");
    EXPECT_EQ(OutOfView(lobby, lobby.ControlSettings(),
                        {{"Welcome", {0, 0, 0}}, {"RoomCodeDisplay", {0, 0, 0}}}),
              std::vector<std::string>{});
    // Another scene of the game's, and the start scene of another folder (the window tests'
    // kitchen, whose pictures are taken from the rig's eye).
    for (const auto& [folder, scene] :
         {std::pair{AuthoredKitchen::DefaultContent(), "Elsewhere"},
          std::pair{std::filesystem::path(GALLEY_WINDOW_KITCHEN), "Start"}}) {
        SCOPED_TRACE(folder.string() + " " + scene);
        AuthoredKitchen other(folder, scene);
        EXPECT_EQ(other.ControlSettings().headPosition, DesktopControls::Settings{}.headPosition);
        EXPECT_EQ(other.ControlSettings().headPitchDegrees,
                  DesktopControls::Settings{}.headPitchDegrees);
    }
    // The game's lobby named by another path to the same folder still starts facing its sign.
    AuthoredKitchen same(AuthoredKitchen::DefaultContent() / "scenes" / "..", "Start");
    EXPECT_EQ(same.ControlSettings().headPosition, lobby.ControlSettings().headPosition);
}

}  // namespace
}  // namespace desktop
