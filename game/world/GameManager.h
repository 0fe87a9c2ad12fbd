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
    // passed. Needs a screen fade in the scene.
    void LoadScene(const std::string& sceneName);
    // LoadScene, then at once Disconnect: the connection closes as the fade starts.
    void LoadSceneAndDisconnect(const std::string& sceneName);
    // Closes the shared client and destroys the registered MainSocket's object, whose destroy
    // step disconnects once more.
    void Disconnect();

    void Awake() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    // Owned by this component: destroyed or switched off before the wait ends, nothing loads.
    engine::Sequence LoadScene(float delay, std::string sceneName);
};
