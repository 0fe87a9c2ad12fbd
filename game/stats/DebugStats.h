#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Text.h"

class RefillRecipe;

// A statistics panel for development in the headset: twice a second it writes the state of the
// connection and of the game into a text widget. It only reads the other components.
class DebugStats : public engine::Component {
public:
    // Editor fields.
    engine::Ref<RefillRecipe> refillRecipe;  // the dispenser whose refill flag is shown
    engine::Ref<engine::Text> text;          // the widget written into

    // The panel as it stands now; every line starts with a line feed. Throws a
    // MissingReferenceError when a source it needs is missing.
    std::string PanelText() const;

    void Start() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    engine::Sequence Loop();
};
