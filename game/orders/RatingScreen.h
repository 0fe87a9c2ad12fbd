#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Sprite;
}  // namespace engine

// Shows how a delivery was judged, a picture per state and a sound per rating, and on
// submission tells the relay about a success and raises the lists of the outcome.
class RatingScreen : public engine::Component {
public:
    enum class State : std::int32_t { Empty = 0, Happy = 1, Meh = 2, Sad = 3, PrintingRequest = 4 };

    // The pictures of the three rating states.
    struct RatingDisplay {
        std::shared_ptr<engine::Sprite> happy;
        std::shared_ptr<engine::Sprite> meh;
        std::shared_ptr<engine::Sprite> sad;

        std::string Describe() const;
        void Fields(engine::FieldVisitor& visit);
    };

    // Editor fields. Entry k of onRecipeCompleted is raised on a success while the stage is k.
    std::vector<engine::EventList<>> onRecipeCompleted;
    engine::EventList<> onEveryRecipeFailed;
    engine::EventList<> onEveryRecipeCompleted;
    engine::Ref<engine::Image> image;
    State state = State::Empty;  // the editor's initial state, then the one shown
    std::shared_ptr<engine::Sprite> empty;
    RatingDisplay ratingDisplay;
    std::shared_ptr<engine::Sprite> printingRequest;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> ratingBad;
    std::shared_ptr<engine::AudioClip> ratingMeh;
    std::shared_ptr<engine::AudioClip> ratingGood;

    // Shows a state; a number outside the enumeration is only stored.
    void SetState(State newState);
    void SetState(int newState);

    // Above 0.9 Happy, above 0.4 Meh, otherwise (NaN included) Sad.
    static State CalculateRating(float percent);
    // Happy when the truncated quotient is above 0, Sad otherwise (a max of 0 included).
    static State CalculateRating(int points, int max);

    void SetRating(float percent);
    // Shows the rating; a success is sent as "submit_rating" (without a client, it is not) and
    // raises the current stage's list and onEveryRecipeCompleted, a failure onEveryRecipeFailed.
    void SubmitState(float percent);

    void Awake() override;
    void Fields(engine::FieldVisitor& visit) override;
};
