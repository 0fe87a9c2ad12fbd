/*
 * Fires an event list once a button has been held long enough. The public pressDuration is itself
 * the countdown, so Awake has to save the configured value before the first Update lowers it.
 */
#include "game/diagnostics/DebugButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

void DebugButton::Awake() {
    initPressDuration_ = pressDuration;
}

void DebugButton::Update() {
    const engine::XRInput& input = engine::XRInput::In(gameObject().engine());
    if (input.GetDown(button, engine::XRController::Active)) pressed_ = true;
    // The frame the button went down in already counts towards the hold time.
    if (pressed_) {
        pressDuration -= engine::Time::deltaTime();
        if (pressDuration <= 0.0f) {
            TriggerEvents();
            // A repeat starts from the full hold time and drops any overshoot. Otherwise clearing
            // pressed_ stops the countdown until the next press.
            if (repeat)
                pressDuration = initPressDuration_;
            else
                pressed_ = false;
        }
    }
    // Tested after the countdown, so a release in the very frame the time runs out still fires.
    if (input.GetUp(button, engine::XRController::Active)) {
        pressed_ = false;
        pressDuration = initPressDuration_;
    }
}

void DebugButton::TriggerEvents() {
    engine::Log::Info("DebugButton pressed. Triggering Events.", this);
    onPressEvent.Invoke();
}

void DebugButton::LoadScene(const std::string& scene) {
    gameObject().engine().scenes().LoadSceneAsync(scene);
}

void DebugButton::Fields(engine::FieldVisitor& visit) {
    visit("button", button)("onPressEvent", onPressEvent)("pressDuration", pressDuration)(
        "initPressDuration", initPressDuration_)("repeat", repeat)("pressed", pressed_);
}
