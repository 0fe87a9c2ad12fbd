/*
 * Follows ratings and stage changes out to a network peer and checks the frames it receives. The
 * first two tests use a scripted relay and drive one component each. The last one wires hatch,
 * rating screen, stage trigger and sender together, so that a single door movement has to produce
 * both frames. Frames are read in the order they were sent, so a frame that should not exist would
 * turn up in place of the expected one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/connection/MainSocket.h"
#include "game/connection/SocketSend.h"
#include "game/orders/RatingScreen.h"
#include "game/orders/SetUnlockProgress.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/GameManager.h"
#include "tests/orders/HatchRig.h"
#include "tests/support/net/ScriptedRelay.h"

namespace {

using galley_test::ScriptedRelay;
using protocol::NetEvent;
using protocol::NetValue;
using Values = std::vector<NetValue>;

// Builds a screen with an image and an audio source but no sprites, clips or lists, which is
// enough to test sending. The callback captures locals by reference, so the commit has to happen
// before this function returns. The engine owns the screen, and the returned reference is good
// while that component lives.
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
    // The number sent is the state's own: 1.0 is Happy and goes out as 1, while 0.9 further down
    // is Meh and goes out as 2.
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
    // The first frame read below must carry 4, so this local change to 3 must not put a frame of
    // its own on the wire.
    relay.scenes.progress->SetUnlockProgress(3);
    engine::SceneBatch scene(relay.scenes.engine);
    auto& trigger = scene.Object("Trigger").Add<SetUnlockProgress>();
    scene.Commit();
    trigger.IncrementUnlockProgress();
    EXPECT_EQ(relay.Read(), NetEvent("event_set_gameprogress", Values{NetValue(4)}));
    EXPECT_EQ(relay.scenes.progress->unlockProgress(), 4);
}

// The end of the local road: the product pushed into the hatch, the door slid shut by a hand, the
// rating shown and told to the relay, and the stage list advancing the stage, which the relay is
// told too and whose own list is raised.
class LocalRoad : public hatch_test::Hatch {
protected:
    // The peer comes before the environment entry that takes its address, since members are
    // initialised in the order they are declared.
    galley_test::LoopbackPeer peer;
    galley_test::ScopedEnvironment server{"GALLEY_SERVER", galley_test::Address(peer)};
    galley_test::ScopedEnvironment noDomain{"GALLEY_SERVER_DOMAIN", std::nullopt};

    // Takes one frame from the peer and decodes it, so successive calls walk through the traffic
    // in order.
    NetEvent Read() { return Networking::Client::FromByteArray(peer.ReadFrame()); }
};

TEST_F(LocalRoad, ADeliveryIsRatedSubmittedAndAdvancesTheStage) {
    Build();
    auto happy = std::make_shared<engine::Sprite>("happy");
    std::vector<int> stagesRaised;
    engine::SceneBatch scene(engine);
    scene.Object("Connection").Add<MainSocket>();
    auto progressObject = scene.Object("Progress");
    auto& progress = progressObject.Add<UnlockProgress>([&](UnlockProgress& p) {
        p.unlockStages.resize(3);
        // k is captured by value because the listeners run after the loop has ended, while
        // stagesRaised is shared by reference.
        for (int k = 0; k < 3; ++k)
            p.unlockStages[static_cast<std::size_t>(k)].AddListener(
                [&stagesRaised, k] { stagesRaised.push_back(k); });
    });
    progressObject.Add<GameManager>(
        [&](GameManager& g) { g.unlockProgress = engine::Ref<UnlockProgress>(progress); });
    progressObject.Add<SocketSend>(
        [&](SocketSend& s) { s.unlockProgress = engine::Ref<UnlockProgress>(progress); });
    auto& advance = progressObject.Add<SetUnlockProgress>();
    auto screenObject = scene.Object("RatingScreen");
    auto& image = screenObject.Add<engine::Image>();
    auto& audio = screenObject.Add<engine::AudioSource>();
    auto& screen = screenObject.Add<RatingScreen>([&](RatingScreen& r) {
        r.image = engine::Ref<engine::Image>(image);
        r.audioSource = engine::Ref<engine::AudioSource>(audio);
        r.ratingDisplay.happy = happy;
        r.onRecipeCompleted.resize(1);
        // The stage is 0 when the delivery is rated, so list 0 is the one raised, and its listener
        // asks for stage 1. One list is therefore enough.
        r.onRecipeCompleted[0].AddListener([&advance] { advance.IncrementUnlockProgress(); });
    });
    // This joins the two halves: the score from the hatch check becomes the percentage the screen
    // rates.
    hole->onCheckSuccess.AddListener([&screen](float score) { screen.SubmitState(score); });
    scene.Commit();
    // The commit alone has raised the list of the starting stage, which is why the final
    // expectation begins with 0.
    EXPECT_EQ(stagesRaised, std::vector<int>{0});
    engine.Tick(0.02f);  // the connection is made before the first frame
    peer.Accept();
    // An ASSERT, because the reads at the end make no sense without a connected client.
    ASSERT_TRUE(MainSocket::ClientIn(engine));

    // One A is ordered and one A is delivered, so the score is 1 of 1, which rates as Happy.
    Order({a});
    Food(a);
    TakeDoor();
    OpenAndClose();

    EXPECT_EQ(CheckLines(), (std::vector<std::string>{hatch_test::CheckLine(1, 1, 1, true)}));
    EXPECT_EQ(screen.state, RatingScreen::State::Happy);
    EXPECT_EQ(image.sprite(), happy);
    // The rating frame comes first: the screen sends its state before it raises the list that
    // advances the stage.
    EXPECT_EQ(Read(), NetEvent("submit_rating", Values{NetValue(1)}));
    EXPECT_EQ(Read(), NetEvent("event_set_gameprogress", Values{NetValue(1)}));
    EXPECT_EQ(progress.unlockProgress(), 1);
    EXPECT_EQ(stagesRaised, (std::vector<int>{0, 1}));
}

}  // namespace
