#include "engine/xr/XRScreenFade.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
Ref<XRScreenFade>& Latest() {
    static Ref<XRScreenFade> latest;
    return latest;
}
}  // namespace

XRScreenFade* XRScreenFade::instance() { return Latest().get(); }

void XRScreenFade::FadeOut() { target_ = 1.0f; }
void XRScreenFade::FadeIn() { target_ = 0.0f; }

void XRScreenFade::Fields(FieldVisitor& visit) { visit("fadeTime", fadeTime)("fadeColor", fadeColor); }

void XRScreenFade::Awake() { Latest() = Ref<XRScreenFade>(this); }

void XRScreenFade::Update() {
    if (alpha_ == target_) return;
    // A zero or negative duration fades at once.
    const float step = fadeTime > 0.0f ? Time::deltaTime() / fadeTime : 1.0f;
    alpha_ = target_ > alpha_ ? std::min(target_, alpha_ + step) : std::max(target_, alpha_ - step);
}

void XRScreenFade::OnDestroy() {
    if (Latest().get() == this) Latest().Reset();
}

}  // namespace engine
