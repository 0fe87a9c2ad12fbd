/*
 * Checks the bounds, seeding and per-engine state of Random. Integer ranges leave out their upper
 * end, while float ranges are checked with both ends allowed. Tests that depend on particular
 * draws seed first, so their results repeat from run to run. An EngineScope selects the engine
 * whose generator the static calls use.
 */
#include "engine/platform/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineScope.h"

namespace {

using engine::Random;

TEST(RandomTest, IntegerRangeNeverReachesItsEndAndCoversEveryValue) {
    struct Case {
        int min;
        int max;
    };
    for (Case c : {Case{0, 1}, Case{0, 3}, Case{-2, 2}, Case{10, 15}}) {
        SCOPED_TRACE(c.min);
        Random::Seed(1234);
        std::set<int> seen;
        for (int i = 0; i < 1000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // All values were within [min, max), so a set of max - min distinct ones must hold every
        // value; {-2, 2} gives 4.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min));
    }
}

// An end equal to or below the start counts as empty: (5, 2) gives 5, and the bounds are not
// swapped as they are for floats.
TEST(RandomTest, EmptyIntegerRangeGivesItsMinimum) {
    struct Case {
        int min;
        int max;
    };
    for (Case c : {Case{5, 5}, Case{5, 2}, Case{0, -10}})
        EXPECT_EQ(Random::Range(c.min, c.max), c.min) << c.min << ", " << c.max;
}

TEST(RandomTest, SeedMakesARunRepeatable) {
    auto draw = [] {
        std::vector<int> out;
        for (int i = 0; i < 20; ++i) out.push_back(Random::Range(0, 1000));
        return out;
    };
    Random::Seed(7);
    const auto first = draw();
    Random::Seed(7);
    EXPECT_EQ(draw(), first);
    Random::Seed(8);
    EXPECT_NE(draw(), first);
}

TEST(RandomTest, EachEngineDrawsFromItsOwnGenerator) {
    // Two sessions seeded alike and drawn in turn give what each gives alone.
    engine::Engine alone;
    Random::Seed(42);
    std::vector<int> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(Random::Range(0, 1000));

    engine::Engine first;
    engine::Engine second;
    std::vector<int> fromFirst, fromSecond;
    {
        const engine::EngineScope in(first);
        Random::Seed(42);
    }
    {
        const engine::EngineScope in(second);
        Random::Seed(42);
    }
    for (int i = 0; i < 10; ++i) {
        {
            const engine::EngineScope in(first);
            fromFirst.push_back(Random::Range(0, 1000));
        }
        // This scope lasts to the end of the iteration, so it is gone before the next one enters
        // `first`.
        const engine::EngineScope in(second);
        fromSecond.push_back(Random::Range(0, 1000));
    }
    // If both engines shared one generator, the alternating draws would split a single sequence
    // and neither list would match.
    EXPECT_EQ(fromFirst, expected);
    EXPECT_EQ(fromSecond, expected);
}

TEST(RandomTest, FloatRangeStaysWithinItsBoundsInEitherOrder) {
    Random::Seed(99);
    // Starting at the opposite ends lets the first draw replace both values.
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::Range(2.0f, 4.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 4.0f);
        const float r = Random::Range(1.0f, -1.0f);
        ASSERT_GE(r, -1.0f);
        ASSERT_LE(r, 1.0f);
        const float u = Random::value();
        low = std::min(low, u);
        high = std::max(high, u);
    }
    // With 2000 even draws, the chance that none falls below 0.01 is about 0.99^2000, or 2 in a
    // billion, and the fixed seed makes the outcome repeatable.
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
}

}  // namespace
