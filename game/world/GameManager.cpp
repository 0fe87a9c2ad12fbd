/*
 * Registers the component for its engine and changes scenes behind a screen fade. LoadScene starts
 * the fade, then a sequence waits out the fade time before requesting the load. Disabling the
 * component in between cancels that load.
 */
#include "game/world/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/RegisteredInstance.h"
#include "engine/core/SceneManager.h"
#include "engine/xr/XRScreenFade.h"
#include "game/connection/MainSocket.h"
#include "game/event_client/Client.h"
#include "game/progress/UnlockProgress.h"

engine::Ref<GameManager>& GameManager::instance() {
    return engine::RegisteredInstance<GameManager>::Current();
}

void GameManager::Awake() {
    // A later Awake in the same engine replaces the earlier entry.
    engine::RegisteredInstance<GameManager>::In(gameObject().engine()) =
        engine::Ref<GameManager>(this);
}

void GameManager::LoadScene(const std::string& sceneName) {
    const engine::EngineScope scope(gameObject().engine());
    engine::XRScreenFade* fade = engine::XRScreenFade::instance();
    if (!fade)
        throw engine::MissingReferenceError(
            "GameManager.LoadScene needs a screen fade in the scene");
    fade->FadeOut();
    // Disabled already, it would see no OnDisable to end the load.
    if (enabled()) StartSequence(LoadScene(fade->fadeTime, sceneName));
}

// The name is taken by value because the sequence outlives the caller's string across the wait.
engine::Sequence GameManager::LoadScene(float delay, std::string sceneName) {
    co_await engine::Wait(delay);
    gameObject().engine().scenes().LoadSceneAsync(sceneName);
}

void GameManager::OnDisable() {
    // A timed sequence outlives its component's disabling; this one must not.
    StopAllSequences();
}

void GameManager::LoadSceneAndDisconnect(const std::string& sceneName) {
    // Goes first: a missing fade throws here and leaves the connection up. Otherwise the
    // disconnect follows at once, while the fade is still running.
    LoadScene(sceneName);
    Disconnect();
}

void GameManager::Disconnect() {
    engine::Engine& engine = gameObject().engine();
    if (const auto client = MainSocket::ClientIn(engine)) client->Disconnect();
    // Checked apart from the client, so either one can be absent.
    if (const auto& registered = MainSocket::MainSocketIn(engine))
        Destroy(registered->gameObject());
}

void GameManager::Fields(engine::FieldVisitor& visit) {
    visit("unlockProgress", unlockProgress);
}
