#include "apps/galley/kitchen/KitchenSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/log/Log.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// The session follows the environment to its relay; these run without one.
class KitchenSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("GALLEY_SERVER");
        unsetenv("GALLEY_SERVER_DOMAIN");
        engine::Log::SetEcho(false);
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    static KitchenSession::Result Play(std::uint32_t seed = 1) {
        KitchenSession session({KitchenSession::DefaultScript(), seed});
        return session.Run(120.0);
    }
};

TEST_F(KitchenSessionTest, TheScriptedSessionPlaysToItsEnd) {
    const KitchenSession::Result result = Play();
    std::string log;
    for (const auto& line : result.log) log += line + "\n";
    for (const auto& i : result.ingredients) log += i.name + " " + i.kind + " " + i.where + "\n";
    ASSERT_TRUE(result.reachedEnd) << result.failure << "\n" << log;
    EXPECT_EQ(result.stage, 2);
    ASSERT_EQ(result.deliveries.size(), 2u);
    for (const auto& delivery : result.deliveries) {
        EXPECT_EQ(delivery.wanted, 1);
        EXPECT_EQ(delivery.delivered, 1);
        EXPECT_EQ(delivery.score, 1);
        EXPECT_EQ(delivery.rating, "happy");
    }
    EXPECT_GT(result.frames, 0);
    EXPECT_NEAR(result.seconds, result.frames * KitchenSession::kFrame, 1e-3);
}

}  // namespace
