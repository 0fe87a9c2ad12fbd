/*
 * Turns the slider's continuous progress into separate open and close events, using the stored
 * flag to raise a list only when the state changes.
 */
#include "game/interaction/OnLinearClose.h"

#include "engine/core/GameObject.h"
#include "game/interaction/LinearGrabModule.h"

void OnLinearClose::Awake() {
    // Handlers are never removed, so the handler checks that this component is still there.
    engine::Ref<LinearGrabModule>(GetComponent<LinearGrabModule>())->progressHandler +=
        [self = engine::Ref<OnLinearClose>(this)](float progress) {
            if (OnLinearClose* close = self.get()) close->ProgressHandler(progress);
        };
}

void OnLinearClose::ProgressHandler(float progress) {
    // Starting closed, reports of 0.95, 0.5, 0.4 and 0.92 raise nothing, onOpen, nothing and
    // onClose.
    if (progress > 0.9f) {
        if (open) {
            // Set before the list is raised, so a handler that moves the slider again meets the
            // new state.
            open = false;
            onClose.Invoke();
        }
    } else if (!open) {
        open = true;
        onOpen.Invoke();
    }
}

void OnLinearClose::Fields(engine::FieldVisitor& visit) {
    visit("open", open)("onClose", onClose)("onOpen", onOpen);
}
