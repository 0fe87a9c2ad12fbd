#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

// Fades the view to `fadeColor` and back. `currentAlpha` runs from 0 (clear) to 1 (covered)
// over `fadeTime` seconds of game time. The latest one created in an engine is its `instance()`.
class XRScreenFade final : public Component {
public:
    float fadeTime = 2.0f;
    glm::vec4 fadeColor{0, 0, 0, 1};

    // Facade onto the current engine's latest fade.
    static XRScreenFade* instance();

    void FadeOut();
    void FadeIn();
    float currentAlpha() const { return alpha_; }
    // True while the alpha is moving towards its target.
    bool fading() const { return alpha_ != target_; }

    void Fields(FieldVisitor& visit) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    float alpha_ = 0.0f;
    float target_ = 0.0f;
};

}  // namespace engine
