#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/xr/XRInput.h"

// Turns a button of the active controller held for `pressDuration` seconds into a call of
// `onPressEvent`, once per hold or, with `repeat`, once per hold time while it stays down.
class DebugButton : public engine::Component {
public:
    // Editor fields.
    engine::XRButton button = engine::XRButton::One;
    engine::EventList<> onPressEvent;
    // The hold time as configured; while held, the time left until the events fire.
    float pressDuration = 0.0f;
    bool repeat = false;

    // Logs the press and calls `onPressEvent`.
    void TriggerEvents();
    // Loads `scene` in the background; it replaces the current scene once loaded.
    void LoadScene(const std::string& scene);

    bool pressed() const { return pressed_; }
    float initPressDuration() const { return initPressDuration_; }

    void Awake() override;
    void Update() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    float initPressDuration_ = 0.0f;  // the configured hold time, remembered at creation
    bool pressed_ = false;            // held, and the countdown runs
};
