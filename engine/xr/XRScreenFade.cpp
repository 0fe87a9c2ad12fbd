/*
 * Steps an alpha towards a target on each update, and records per engine the latest fade to awake.
 * FadeOut and FadeIn set just the target, so reversing midway continues from the present alpha.
 */
#include "engine/xr/XRScreenFade.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

namespace {
// The latest fade of one engine.
struct LatestFade {
    Ref<XRScreenFade> fade;
};
}  // namespace

XRScreenFade* XRScreenFade::instance() {
    Engine* engine = Engine::TryInstance();
    return engine ? engine->Service<LatestFade>().fade.get() : nullptr;
}

void XRScreenFade::FadeOut() {
    target_ = 1.0f;
}
void XRScreenFade::FadeIn() {
    target_ = 0.0f;
}

void XRScreenFade::Fields(FieldVisitor& visit) {
    visit("fadeTime", fadeTime)("fadeColor", fadeColor);
}

void XRScreenFade::Awake() {
    gameObject().engine().Service<LatestFade>().fade = Ref<XRScreenFade>(this);
}

void XRScreenFade::Update() {
    if (alpha_ == target_) return;
    // A zero or negative duration fades at once.
    const float step =
        fadeTime > 0.0f ? gameObject().engine().clock().stepDelta() / fadeTime : 1.0f;
    // With fadeTime 2 and a step of 0.5 s, alpha moves 0.25 per update. The clamp lands exactly on
    // the target, which the equality test above needs.
    alpha_ = target_ > alpha_ ? std::min(target_, alpha_ + step) : std::max(target_, alpha_ - step);
}

void XRScreenFade::OnDestroy() {
    Ref<XRScreenFade>& latest = gameObject().engine().Service<LatestFade>().fade;
    // A later fade may have taken the entry, and must keep it.
    if (latest.get() == this) latest.Reset();
}

}  // namespace engine
