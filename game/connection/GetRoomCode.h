#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

// Marks the text widget of a scene that shows the room code. The last one created is the
// display the room manager writes to.
class GetRoomCode : public engine::Component {
public:
    // The display registered last, absent once destroyed: a facade onto the current engine's.
    static engine::Ref<GetRoomCode>& instance();
    static engine::Ref<GetRoomCode>& InstanceIn(engine::Engine& engine);

    // Editor field.
    engine::Ref<engine::Text> roomCodeDisplay;

    void Awake() override;
    void Fields(engine::FieldVisitor& visit) override { visit("roomCodeDisplay", roomCodeDisplay); }
};
