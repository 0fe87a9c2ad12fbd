#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class UnlockProgress;

// Sends the headset's own events: its progress changes and, when configured, the answer to the
// call at the start of a scene. Main thread only.
class SocketSend : public engine::Component {
public:
    // The last one created, absent once destroyed: a facade onto the current engine's.
    static engine::Ref<SocketSend>& instance();

    // Editor fields.
    engine::Ref<UnlockProgress> unlockProgress;  // changed after sending
    bool answerCallOnStart = false;              // send "event_answer_call" before the first frame

    // Tells the other participant, then sets the stage locally, whether or not the event went out.
    void EventSetGameprogress(std::int32_t progress);

    void Awake() override;
    void Start() override;
    void Fields(engine::FieldVisitor& visit) override;
};
