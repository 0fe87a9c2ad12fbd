/*
 * Turns a score into a rating and shows it as a picture with a sound. Every path ends in SetState,
 * which does the showing; SetRating stops there, while SubmitState goes on to emit the rating and
 * raise the event lists. Awake uses SetState too, so an initial state that is a rating also plays
 * its sound.
 */
#include "game/orders/RatingScreen.h"

#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/connection/MainSocket.h"
#include "game/event_client/Client.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/GameManager.h"

namespace {

// The single-precision values nearest to them; comparisons are strict.
constexpr float kHappyAbove = 0.9f;
constexpr float kMehAbove = 0.4f;

}  // namespace

std::string RatingScreen::RatingDisplay::Describe() const {
    using Traits = engine::FieldTraits<std::shared_ptr<engine::Sprite>>;
    return "RatingDisplay(" + Traits::Describe(happy) + ", " + Traits::Describe(meh) + ", " +
           Traits::Describe(sad) + ")";
}

void RatingScreen::RatingDisplay::Fields(engine::FieldVisitor& visit) {
    visit("happy", happy)("meh", meh)("sad", sad);
}

void RatingScreen::Awake() {
    SetState(state);
}

void RatingScreen::SetState(int newState) {
    // The enumeration has a fixed underlying type, so casting a number it does not list is well
    // defined and ends in the default case.
    SetState(static_cast<State>(newState));
}

void RatingScreen::SetState(State newState) {
    // Stored without comparing to the old state, so setting the same rating twice plays its sound
    // twice.
    state = newState;
    const auto show = [this](const std::shared_ptr<engine::Sprite>& sprite) {
        image->SetSprite(sprite);
    };
    switch (state) {
        case State::Empty:
            show(empty);
            break;
        case State::PrintingRequest:
            show(printingRequest);
            break;
        case State::Happy:
            show(ratingDisplay.happy);
            audioSource->PlayOneShot(ratingGood);
            break;
        case State::Meh:
            show(ratingDisplay.meh);
            audioSource->PlayOneShot(ratingMeh);
            break;
        case State::Sad:
            show(ratingDisplay.sad);
            audioSource->PlayOneShot(ratingBad);
            break;
        default:
            // Stored only: the picture stays as it was.
            break;
    }
}

RatingScreen::State RatingScreen::CalculateRating(float percent) {
    // Tested from the top down, since whatever is above 0.9 is also above 0.4. Exactly 0.9f is Meh
    // and exactly 0.4f is Sad.
    if (percent > kHappyAbove) return State::Happy;
    if (percent > kMehAbove) return State::Meh;
    return State::Sad;
}

RatingScreen::State RatingScreen::CalculateRating(int points, int max) {
    // A max of 0 has no quotient; it rates as a failure. So does INT_MIN / -1, which overflows.
    if (max == 0 || (max == -1 && points == std::numeric_limits<int>::min())) return State::Sad;
    // Whole-number division: 2 of 3 gives 0 and Sad, 3 of 3 gives 1 and Happy, and Meh is never
    // returned. Two negatives make a positive, so -4 of -2 is Happy.
    return points / max <= 0 ? State::Sad : State::Happy;
}

void RatingScreen::SetRating(float percent) {
    SetState(CalculateRating(percent));
}

void RatingScreen::SubmitState(float percent) {
    // Must come before the emit below, which reads the rating back from state: 1 for Happy, 2 for
    // Meh.
    SetState(CalculateRating(percent));
    // Negated instead of written with <=, so that NaN takes the failure path and agrees with the
    // Sad just shown.
    if (!(percent > kMehAbove)) {
        onEveryRecipeFailed.Invoke();
        return;
    }
    // Without a connection the game goes on unsent.
    if (const auto client = MainSocket::ClientIn(gameObject().engine()))
        client->Emit("submit_rating", protocol::NetValue(static_cast<std::int32_t>(state)));
    // Read before the completion lists run, so a listener that advances the stage does not change
    // which entry is raised. A stage outside the list skips only its own entry;
    // onEveryRecipeCompleted still follows.
    const std::int32_t stage = GameManager::instance()->unlockProgress->unlockProgress();
    if (stage >= 0 && static_cast<std::size_t>(stage) < onRecipeCompleted.size())
        onRecipeCompleted[static_cast<std::size_t>(stage)].Invoke();
    onEveryRecipeCompleted.Invoke();
}

void RatingScreen::Fields(engine::FieldVisitor& visit) {
    visit("onRecipeCompleted", onRecipeCompleted)("onEveryRecipeFailed", onEveryRecipeFailed)(
        "onEveryRecipeCompleted", onEveryRecipeCompleted)("image", image)("state", state)(
        "empty", empty)("ratingDisplay", ratingDisplay)("printingRequest", printingRequest)(
        "audioSource", audioSource)("ratingBad", ratingBad)("ratingMeh", ratingMeh)("ratingGood",
                                                                                    ratingGood);
}
