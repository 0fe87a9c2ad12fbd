#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/ui/Image.h"
#include "game/orders/RatingScreen.h"
#include "game/orders/SetUnlockProgress.h"
#include "game/orders/UnlockProgress.h"
#include "tests/net/support/ScriptedRelay.h"

namespace {

using galley_test::ScriptedRelay;
using NetworkingData::NetEvent;
using NetworkingData::NetValue;
using Values = std::vector<NetValue>;

RatingScreen& AddRatingScreen(engine::Engine& engine) {
    engine::SceneBatch scene(engine);
    auto object = scene.Object("RatingScreen");
    auto& image = object.Add<engine::Image>();
    auto& audio = object.Add<engine::AudioSource>();
    auto& screen = object.Add<RatingScreen>([&](RatingScreen& r) {
        r.image = engine::Ref<engine::Image>(image);
        r.audioSource = engine::Ref<engine::AudioSource>(audio);
    });
    scene.Commit();
    return screen;
}

TEST(RatingScreenOverTheRelay, SendsOnlySuccessesWithTheStateShown) {
    ScriptedRelay relay;
    relay.StartInKitchen();
    RatingScreen& screen = AddRatingScreen(relay.scenes.engine);
    screen.SubmitState(1.0f);
    EXPECT_EQ(relay.Read(), NetEvent("submit_rating", Values{NetValue(1)}));
    // A failure sends nothing: the next frame on the wire is the Meh that follows it.
    screen.SubmitState(0.4f);
    screen.SubmitState(0.0f);
    screen.SubmitState(0.9f);
    EXPECT_EQ(relay.Read(), NetEvent("submit_rating", Values{NetValue(2)}));
}

TEST(SetUnlockProgressOverTheRelay, IncrementTellsThePeerTheNextStage) {
    ScriptedRelay relay;
    relay.StartInKitchen();
    relay.scenes.progress->SetUnlockProgress(3);
    engine::SceneBatch scene(relay.scenes.engine);
    auto& trigger = scene.Object("Trigger").Add<SetUnlockProgress>();
    scene.Commit();
    trigger.IncrementUnlockProgress();
    EXPECT_EQ(relay.Read(), NetEvent("event_set_gameprogress", Values{NetValue(4)}));
    EXPECT_EQ(relay.scenes.progress->unlockProgress(), 4);
}

}  // namespace
