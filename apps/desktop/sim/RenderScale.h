#pragma once

#include <vector>

#include <glm/vec2.hpp>

namespace desktop {

// The fraction of the window's resolution the 3D scene is drawn at, before it is scaled up to
// the window (the overlay always has the window's own resolution). Either fixed, or automatic:
// told each frame's time, it lowers the scale when frames run over the budget and raises it
// again, a step at a time, once they have stayed well under it for a while.
//
// A software rasteriser spends its time on pixels, so a frame's cost goes roughly with the
// scale's square; the automatic scale lowers at once by as much as that says it must, and
// raises only where that says the next step still fits with room to spare, so it settles
// instead of swinging.
class RenderScale {
public:
    static constexpr float kMin = 0.25f;
    static constexpr float kMax = 1.0f;
    // The automatic scale goes no lower: below it the picture loses more than the frame gains,
    // as the overlay, the stretch and the game's step cost the same at any scale.
    static constexpr float kAutomaticMin = 0.5f;
    // 90 frames a second.
    static constexpr float kDefaultBudgetSeconds = 1.0f / 90.0f;
    // Frames the automatic scale looks at before each decision.
    static constexpr int kWindowFrames = 30;
    // Calm windows in a row before it raises the scale a step.
    static constexpr int kCalmWindowsToRise = 4;

    // A fixed scale, clamped into [kMin, kMax].
    static RenderScale Fixed(float scale);
    // Starts at full resolution.
    static RenderScale Automatic(float budgetSeconds = kDefaultBudgetSeconds);

    bool automatic() const { return automatic_; }
    float value() const { return scale_; }
    float budgetSeconds() const { return budget_; }
    // The scene's size in pixels for a window of `window` pixels: at least one pixel each way.
    glm::ivec2 SceneSize(glm::ivec2 window) const;

    // One frame's time; the automatic scale may change after it.
    void Record(float frameSeconds);

private:
    RenderScale(bool automatic, float scale, float budget);
    void Decide();

    bool automatic_;
    float scale_;
    float budget_;
    std::vector<float> window_;
    int calmWindows_ = 0;
};

}  // namespace desktop
