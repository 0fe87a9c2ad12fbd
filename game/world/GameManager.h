#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"

class UnlockProgress;

// The scene's point of contact for leaving it (another scene behind a fade of the view, with or
// without closing the connection to the relay) and for the game's progress counter.
class GameManager : public engine::Component {
public:
    // The last one created, absent once destroyed: a facade onto the current engine's.
    static engine::Ref<GameManager>& instance();

    // Editor field: the scene's progress counter, which other components read through here.
    engine::Ref<UnlockProgress> unlockProgress;

    // Fades the view out, then loads `sceneName` in the background once the fade's duration has
    // passed. Needs a screen fade in the scene. A disabled manager fades but loads nothing.
    void LoadScene(const std::string& sceneName);
    // LoadScene, then at once Disconnect: the connection closes as the fade starts.
    void LoadSceneAndDisconnect(const std::string& sceneName);
    // Closes the shared client and destroys the registered MainSocket's object, whose destroy
    // step disconnects once more.
    void Disconnect();

    void Awake() override;
    // Ends a load still waiting: a manager disabled before the fade is over loads nothing.
    void OnDisable() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    // Owned by this component: destroyed, switched off or disabled before the wait ends, nothing
    // loads. The engine stops it on its own for the first two, OnDisable for the last.
    engine::Sequence LoadScene(float delay, std::string sceneName);
};
