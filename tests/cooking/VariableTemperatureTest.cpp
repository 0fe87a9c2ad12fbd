/*
 * Checks how a pot's temperature follows the plates it touches and the room. Contacts add and
 * remove entries in the pot's surface list, and each frame moves the temperature towards the mean
 * of those entries and the room, by a fraction equal to the frame's length in seconds. Every test
 * builds its own Stove, steps it, then compares list and temperature. Fifteen seconds shrink a 90
 * degree gap to about 90 * e^-15 = 0.00003, well inside the 0.01 tolerances.
 */
#include "game/cooking/VariableTemperature.h"

#include <gtest/gtest.h>

#include <vector>

#include "HeatFixture.h"
#include "engine/physics/BoxCollider.h"

using cooking_test::Stove;

namespace {

// Counts how often the plate is listed, comparing addresses, because one plate can hold several
// entries.
int Entries(const VariableTemperature& pot, const HeatingSurface& plate) {
    int n = 0;
    for (const auto& s : pot.surfaces()) n += s.get() == &plate;
    return n;
}

}  // namespace

TEST(VariableTemperature, StartsAtTheAmbientTemperature) {
    Stove stove(23.0f);
    auto& pot = stove.Pot(0.0f);
    // Start must overwrite this value: drift alone could not bring 500 down to 23 in one frame.
    pot.temperature = 500.0f;
    stove.Frame();
    // Start sets it; the first frame's drift towards 23 with no contact keeps it there.
    EXPECT_FLOAT_EQ(pot.temperature, 23.0f);
}

TEST(VariableTemperature, PotOnPlateListsItAndApproachesTheMean) {
    Stove stove;
    auto& plate = stove.Plate(200.0f);
    auto& pot = stove.Pot();
    stove.Frame();
    ASSERT_EQ(pot.surfaces().size(), 1u);
    EXPECT_EQ(pot.surfaces()[0].get(), &plate);
    stove.RunFor(15.0f);
    EXPECT_EQ(Entries(pot, plate), 1);
    EXPECT_NEAR(pot.temperature, 110.0f, 0.01f);
}

TEST(VariableTemperature, TargetIsTheMeanOfEveryContactAndTheRoom) {
    struct Case {
        const char* name;
        std::vector<float> plates;  // side by side under one wide pot
        float expected;
    };
    const Case cases[] = {
        {"no plate", {}, 20.0f},
        {"one plate", {200.0f}, 110.0f},
        {"two plates", {100.0f, 200.0f}, (100.0f + 200.0f + 20.0f) / 3.0f},  // 106.67
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stove stove;
        // Centres the row on x = 0: one plate sits at 0, two at -0.5 and 0.5. With no plates the
        // body does not run, so the unsigned size() - 1 is not evaluated.
        for (std::size_t i = 0; i < c.plates.size(); ++i)
            stove.Plate(c.plates[i],
                        static_cast<float>(i) - 0.5f * static_cast<float>(c.plates.size() - 1));
        auto& pot = stove.Pot(0.0f, c.plates.size() > 1 ? 1.6f : 0.8f);
        stove.RunFor(15.0f);
        EXPECT_EQ(pot.surfaces().size(), c.plates.size());
        EXPECT_NEAR(pot.temperature, c.expected, 0.01f);
    }
}

TEST(VariableTemperature, CollisionAndTriggerOfOnePlateCountTwice) {
    Stove stove;
    auto& plate = stove.Plate(200.0f);
    // A trigger on the plate's own object, reaching above the pot.
    auto& zone = plate.gameObject().AddComponent<engine::BoxCollider>();
    zone.SetSize(glm::vec3(1.0f, 1.0f, 1.0f));
    zone.SetTrigger(true);
    auto& pot = stove.Pot();
    stove.RunFor(15.0f);
    // The solid contact and the trigger each add an entry, and the mean weighs each entry, so the
    // pot settles at 140 instead of 110.
    EXPECT_EQ(Entries(pot, plate), 2);
    EXPECT_NEAR(pot.temperature, (200.0f + 200.0f + 20.0f) / 3.0f, 0.01f);  // 140
}

TEST(VariableTemperature, LiftingThePotRemovesThePlateAndItCoolsAtTheSameRate) {
    Stove stove;
    auto& plate = stove.Plate(200.0f);
    auto& pot = stove.Pot();
    stove.RunFor(15.0f);
    ASSERT_EQ(Entries(pot, plate), 1);
    stove.Lift(pot);
    stove.Frame(2);
    EXPECT_TRUE(pot.surfaces().empty());
    // With no contact the step is the plain approach towards the room: t += (20 - t) * dt.
    const float before = pot.temperature;
    stove.Frame();
    EXPECT_FLOAT_EQ(pot.temperature, before + (20.0f - before) * Stove::kFrame);
    stove.RunFor(15.0f);
    EXPECT_NEAR(pot.temperature, 20.0f, 0.01f);
}

TEST(VariableTemperature, StepIsClampedToOneSecond) {
    struct Case {
        float frame;
        float expected;  // from 20 towards 110
    };
    // k is the frame's duration clamped to 0..1: a frame longer than a second reaches the target.
    const Case cases[] = {{0.25f, 20.0f + 90.0f * 0.25f}, {1.0f, 110.0f}, {2.0f, 110.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Stove stove;
        auto& plate = stove.Plate(200.0f);
        auto& pot = stove.Pot();
        stove
            .Frame();  // contact begins; the pot is at the room's 20 (no step happened yet from 20)
        ASSERT_EQ(Entries(pot, plate), 1);
        pot.temperature = 20.0f;
        // One long tick, not many short ones. Unclamped, the 2 second frame would overshoot to 20
        // + 90 * 2 = 200.
        stove.engine.Tick(c.frame);
        EXPECT_FLOAT_EQ(pot.temperature, c.expected);
    }
}

TEST(VariableTemperature, AddAndRemoveKeepOneEntryPerContact) {
    Stove stove;
    auto& a = stove.Plate(100.0f, 5.0f, "A");
    auto& b = stove.Plate(200.0f, 8.0f, "B");
    // The pot stands well away from both plates, so only the direct calls below change its list.
    auto& pot = stove.Pot(-5.0f);
    stove.Frame();
    ASSERT_TRUE(pot.surfaces().empty());
    pot.AddSurface(a);
    pot.AddSurface(b);
    // The list is now A, B, A; removing the first A leaves B, A, the order checked below.
    pot.AddSurface(a);
    pot.RemoveSurface(a);  // the first entry only
    ASSERT_EQ(pot.surfaces().size(), 2u);
    EXPECT_EQ(pot.surfaces()[0].get(), &b);
    EXPECT_EQ(pot.surfaces()[1].get(), &a);
    pot.RemoveSurface(b);
    pot.RemoveSurface(b);  // none left: nothing happens
    ASSERT_EQ(pot.surfaces().size(), 1u);
    EXPECT_EQ(pot.surfaces()[0].get(), &a);
}

TEST(VariableTemperature, DestroyedPlateStopsCounting) {
    Stove stove;
    auto& plate = stove.Plate(200.0f);
    auto& pot = stove.Pot();
    stove.RunFor(5.0f);
    ASSERT_EQ(Entries(pot, plate), 1);
    // The plate goes while the pot still rests on it, at about 109.4 after 5 seconds. If its entry
    // stayed, the pot would not cool to 20.
    engine::Object::Destroy(plate.gameObject());
    stove.RunFor(15.0f);
    EXPECT_TRUE(pot.surfaces().empty());
    EXPECT_NEAR(pot.temperature, 20.0f, 0.01f);
    EXPECT_TRUE(stove.log.texts(engine::LogType::Exception).empty());
}
