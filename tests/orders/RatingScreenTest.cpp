/*
 * Checks how a score becomes a rating and what the rating screen then shows, plays and raises. The
 * static calculations are tested by themselves; the rest goes through a struct that builds a
 * screen, a stage and recording listeners. Submitting a score does everything at once, while
 * setting a state just changes the picture and, for a rating, plays a sound. Sprites and clips are
 * shared objects, so a test can compare them by identity or by name.
 */
#include "game/orders/RatingScreen.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/GameManager.h"

namespace {

using State = RatingScreen::State;

// A rating screen on a kitchen with a progress stage, recording which lists were raised.
struct Screen {
    // stage may lie outside the lists, as it is written to the field unchecked, and stageLists
    // sets how many lists the screen has. The defaults give stage 0, three lists and an empty
    // screen.
    explicit Screen(std::int32_t stage = 0, std::size_t stageLists = 3,
                    State initial = State::Empty) {
        engine::SceneBatch scene(engine);
        auto progressObject = scene.Object("Progress");
        progress = &progressObject.Add<UnlockProgress>(
            [stage](UnlockProgress& p) { p._unlockProgress = stage; });
        progressObject.Add<GameManager>(
            [this](GameManager& g) { g.unlockProgress = engine::Ref<UnlockProgress>(progress); });
        auto screenObject = scene.Object("RatingScreen");
        image = &screenObject.Add<engine::Image>();
        audio = &screenObject.Add<engine::AudioSource>();
        // The members with initialisers are built before this body runs, so the sprites and clips
        // already exist when they are handed over here.
        screen = &screenObject.Add<RatingScreen>([&, initial](RatingScreen& r) {
            r.image = engine::Ref<engine::Image>(image);
            r.audioSource = engine::Ref<engine::AudioSource>(audio);
            r.state = initial;
            r.empty = emptySprite;
            r.ratingDisplay = {happySprite, mehSprite, sadSprite};
            r.printingRequest = printingSprite;
            r.ratingBad = bad;
            r.ratingMeh = meh;
            r.ratingGood = good;
            r.onRecipeCompleted.resize(stageLists);
            // Each listener records its own index, so the vector shows which list was raised and
            // in what order relative to "failed" and "completed".
            for (std::size_t k = 0; k < stageLists; ++k)
                r.onRecipeCompleted[k].AddListener(
                    [this, k] { raised.push_back("stage " + std::to_string(k)); });
            r.onEveryRecipeFailed.AddListener([this] { raised.push_back("failed"); });
            r.onEveryRecipeCompleted.AddListener([this] { raised.push_back("completed"); });
        });
        scene.Commit();
        // The screen shows its initial state during the commit, and a rating state plays its clip
        // then. Clearing leaves heard() with the sounds of the test itself.
        audio->ClearOneShots();
    }

    // Gives the clips in the order in which the audio source holds its one-shots. They add up over
    // a test, since nothing here removes them.
    std::vector<std::shared_ptr<engine::AudioClip>> heard() const {
        std::vector<std::shared_ptr<engine::AudioClip>> clips;
        for (const auto& shot : audio->oneShots()) clips.push_back(shot.clip);
        return clips;
    }

    engine::Engine engine;
    std::shared_ptr<engine::Sprite> emptySprite = std::make_shared<engine::Sprite>("empty");
    std::shared_ptr<engine::Sprite> happySprite = std::make_shared<engine::Sprite>("happy");
    std::shared_ptr<engine::Sprite> mehSprite = std::make_shared<engine::Sprite>("meh");
    std::shared_ptr<engine::Sprite> sadSprite = std::make_shared<engine::Sprite>("sad");
    std::shared_ptr<engine::Sprite> printingSprite = std::make_shared<engine::Sprite>("printing");
    std::shared_ptr<engine::AudioClip> bad = std::make_shared<engine::AudioClip>("bad");
    std::shared_ptr<engine::AudioClip> meh = std::make_shared<engine::AudioClip>("meh");
    std::shared_ptr<engine::AudioClip> good = std::make_shared<engine::AudioClip>("good");
    UnlockProgress* progress = nullptr;
    engine::Image* image = nullptr;
    engine::AudioSource* audio = nullptr;
    RatingScreen* screen = nullptr;
    std::vector<std::string> raised;
};

struct ThresholdCase {
    float percent;
    State rating;
};

TEST(RatingScreen, CalculatesTheRatingWithStrictThresholds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A score must be above 0.4 for Meh and above 0.9 for Happy: 0.4f is still Sad, and the next
    // float up is Meh. Not-a-number fails every "greater than" comparison and so ends as Sad, as
    // does a negative score.
    const ThresholdCase cases[] = {
        {0.0f, State::Sad},   {0.4f, State::Sad}, {std::nextafter(0.4f, 1.0f), State::Meh},
        {0.5f, State::Meh},   {0.9f, State::Meh}, {std::nextafter(0.9f, 1.0f), State::Happy},
        {1.0f, State::Happy}, {nan, State::Sad},  {-1.0f, State::Sad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(RatingScreen::CalculateRating(c.percent), c.rating);
    }
}

TEST(RatingScreen, TheWholeNumberFormNeverGivesMeh) {
    struct Case {
        int points, max;
        State rating;
    };
    // The whole-number quotient decides. 2/3 gives 0 and so Sad, although the fraction 0.67 would
    // be Meh; 7/3 gives 2 and -3/-3 gives 1, both Happy. 1/0 and the lowest int divided by -1 have
    // no valid int quotient in C++, and both must come out as Sad.
    const Case cases[] = {{3, 3, State::Happy},
                          {2, 3, State::Sad},
                          {7, 3, State::Happy},
                          {0, 3, State::Sad},
                          {1, 0, State::Sad},
                          {-3, -3, State::Happy},
                          {std::numeric_limits<int>::min(), -1, State::Sad}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + "/" + std::to_string(c.max));
        EXPECT_EQ(RatingScreen::CalculateRating(c.points, c.max), c.rating);
    }
}

// One score with the expected state, the names of the picture and the clip, and the lists raised
// in order.
struct SubmitCase {
    float percent;
    State shown;
    std::string picture;
    std::string sound;
    std::vector<std::string> raised;
};

TEST(RatingScreen, SubmittingShowsTheRatingAndRaisesTheListsOfTheOutcome) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Meh counts as a success: it raises the list of stage 1 and then "completed", just as Happy
    // does. Sad raises "failed" alone, without touching a stage list.
    const std::vector<SubmitCase> cases = {
        {1.0f, State::Happy, "happy", "good", {"stage 1", "completed"}},
        {0.9f, State::Meh, "meh", "meh", {"stage 1", "completed"}},
        {0.5f, State::Meh, "meh", "meh", {"stage 1", "completed"}},
        {0.4f, State::Sad, "sad", "bad", {"failed"}},
        {0.0f, State::Sad, "sad", "bad", {"failed"}},
        {nan, State::Sad, "sad", "bad", {"failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        // No connection in this kitchen: a success goes on without sending.
        Screen s(1);
        s.screen->SubmitState(c.percent);
        EXPECT_EQ(s.screen->state, c.shown);
        // An ASSERT, because the next line reads the name through this pointer. The size check on
        // the sounds guards the indexing in the same way.
        ASSERT_TRUE(s.image->sprite());
        EXPECT_EQ(s.image->sprite()->name(), c.picture);
        ASSERT_EQ(s.heard().size(), 1u);
        EXPECT_EQ(s.heard()[0]->name(), c.sound);
        EXPECT_EQ(s.raised, c.raised);
    }
}

TEST(RatingScreen, TheStageListIsRaisedOnlyInsideTheArray) {
    struct Case {
        std::int32_t stage;
        std::vector<std::string> raised;
    };
    // With three lists the valid stages are 0 to 2, so 3 is the first one past the end. Outside
    // that range the stage list is skipped, but "completed" is still raised.
    const std::vector<Case> cases = {{0, {"stage 0", "completed"}},
                                     {2, {"stage 2", "completed"}},
                                     {3, {"completed"}},
                                     {-1, {"completed"}},
                                     {100, {"completed"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Screen s(c.stage);
        s.screen->SubmitState(0.95f);
        EXPECT_EQ(s.raised, c.raised);
    }
}

TEST(RatingScreen, SettingAStateShowsItsPictureAndOnlyRatingsSound) {
    Screen s;
    // Here the state is given as a number, 4 being PrintingRequest; further down the enumerators
    // are passed directly.
    s.screen->SetState(4);
    EXPECT_EQ(s.screen->state, State::PrintingRequest);
    EXPECT_EQ(s.image->sprite(), s.printingSprite);
    EXPECT_TRUE(s.heard().empty());
    s.screen->SetState(State::Sad);
    EXPECT_EQ(s.image->sprite(), s.sadSprite);
    // Sad is the first sound heard, so the printing picture before it was silent.
    EXPECT_EQ(s.heard(), (std::vector<std::shared_ptr<engine::AudioClip>>{s.bad}));
    s.screen->SetState(State::Empty);
    EXPECT_EQ(s.image->sprite(), s.emptySprite);
    // A number outside the states is stored; the picture stays.
    s.screen->SetState(7);
    // Compared as a number because the enumeration has no name for 7.
    EXPECT_EQ(static_cast<int>(s.screen->state), 7);
    EXPECT_EQ(s.image->sprite(), s.emptySprite);
    // Still the one clip from Sad: neither Empty nor the unknown state has added a sound.
    EXPECT_EQ(s.heard().size(), 1u);
    // Setting a state raises none of the recipe lists; that belongs to submitting a score.
    EXPECT_TRUE(s.raised.empty());
}

// Builds its own scene, because the Screen struct clears the sounds after its commit and would
// hide the one this test looks for.
TEST(RatingScreen, ShowsTheInitialStateWhenCreated) {
    engine::Engine engine;
    auto happy = std::make_shared<engine::Sprite>("happy");
    auto good = std::make_shared<engine::AudioClip>("good");
    engine::SceneBatch scene(engine);
    auto object = scene.Object("RatingScreen");
    auto& image = object.Add<engine::Image>();
    auto& audio = object.Add<engine::AudioSource>();
    object.Add<RatingScreen>([&](RatingScreen& r) {
        r.image = engine::Ref<engine::Image>(image);
        r.audioSource = engine::Ref<engine::AudioSource>(audio);
        r.state = State::Happy;
        r.ratingDisplay.happy = happy;
        r.ratingGood = good;
    });
    scene.Commit();
    EXPECT_EQ(image.sprite(), happy);
    // Exactly one sound: showing the initial state must not play the clip twice.
    ASSERT_EQ(audio.oneShots().size(), 1u);
    EXPECT_EQ(audio.oneShots()[0].clip, good);
}

}  // namespace
