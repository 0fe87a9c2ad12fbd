#include "apps/desktop/sim/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {
// The automatic scale moves in steps of this much.
constexpr float kStep = 0.05f;
// Over this share of the budget a window of frames is too slow...
constexpr float kOverShare = 0.9f;
// ...and the scale drops to where it would take this share.
constexpr float kAimShare = 0.8f;
// A step up is taken only where it would stay under this share.
constexpr float kRiseShare = 0.75f;

// Down to a whole step; the small allowance keeps 0.6 from reading as 0.55.
float StepsBelow(float scale) {
    return std::floor(scale / kStep + 1e-3f) * kStep;
}
float NearestStep(float scale) {
    return std::round(scale / kStep) * kStep;
}
}  // namespace

RenderScale::RenderScale(bool automatic, float scale, float budget)
    : automatic_(automatic), scale_(std::clamp(scale, kMin, kMax)), budget_(budget) {
    window_.reserve(kWindowFrames);
}

RenderScale RenderScale::Fixed(float scale) {
    return RenderScale(false, std::isfinite(scale) ? scale : kMax, kDefaultBudgetSeconds);
}

RenderScale RenderScale::Automatic(float budgetSeconds) {
    return RenderScale(true, kMax, budgetSeconds > 0.0f ? budgetSeconds : kDefaultBudgetSeconds);
}

glm::ivec2 RenderScale::SceneSize(glm::ivec2 window) const {
    auto scaled = [&](int pixels) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * scale_)));
    };
    return {scaled(window.x), scaled(window.y)};
}

void RenderScale::Record(float frameSeconds) {
    if (!automatic_ || !std::isfinite(frameSeconds) || frameSeconds < 0.0f) return;
    window_.push_back(frameSeconds);
    if (static_cast<int>(window_.size()) < kWindowFrames) return;
    Decide();
    window_.clear();
}

void RenderScale::Decide() {
    // The window's second slowest frame: one stall (a scene loading) is not a trend.
    std::nth_element(window_.begin(), window_.begin() + 1, window_.end(), std::greater<>());
    const float slow = window_[1];
    if (slow > kOverShare * budget_) {
        calmWindows_ = 0;
        const float wanted = StepsBelow(scale_ * std::sqrt(kAimShare * budget_ / slow));
        scale_ = std::max(kAutomaticMin, std::min(wanted, scale_ - kStep));
        return;
    }
    const float next = std::min(kMax, NearestStep(scale_ + kStep));
    const float ratio = next / scale_;
    if (next > scale_ && slow * ratio * ratio < kRiseShare * budget_) {
        if (++calmWindows_ >= kCalmWindowsToRise) {
            calmWindows_ = 0;
            scale_ = next;
        }
    } else {
        calmWindows_ = 0;
    }
}

}  // namespace desktop
