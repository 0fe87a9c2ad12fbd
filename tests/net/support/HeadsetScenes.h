/*
 * Builds a Lobby and a Kitchen inside one engine and hands a test references to their parts. The
 * constructor registers one builder per scene; a builder creates the objects, wires them to each
 * other and stores a Ref to the parts a test needs, so those Refs are filled only once the builder
 * has run. The option fields are read by the builders and have to be set before that. Listeners
 * added along the way append to a log guarded by a mutex, which tests read through calls() and
 * CountCalls().
 */
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/xr/XRScreenFade.h"
#include "game/cooking/HeatingSurface.h"
#include "game/interaction/LinearGrabModule.h"
#include "game/interaction/MirrorProgressToMovement.h"
#include "game/interaction/ModularInteract.h"
#include "game/net/GetRoomCode.h"
#include "game/net/LampController.h"
#include "game/net/MainSocket.h"
#include "game/net/NetworkRoomManager.h"
#include "game/net/SocketReceive.h"
#include "game/net/SocketSend.h"
#include "game/orders/RefillRecipe.h"
#include "game/orders/UnlockProgress.h"
#include "game/world/ElevatorManager.h"
#include "game/world/GameManager.h"

namespace galley_test {

// The headset's scenes for the connection tests, laid out as the game lays them out:
//   "Lobby" (build index 0): the connection owner, with the room manager on the same object so
//     it survives scene loads as well, and a room-code display;
//   "Kitchen" (1): a room-code display, the remote-controlled kitchen (stove, elevator, card
//     dispenser, progress with five stage lists, a lamp), SocketSend, the game manager and,
//     when asked for, a second connection owner.
// References read as absent once their scene is gone. Everything that onPlayerJoin and the stage
// lists do is recorded with the frame and thread it ran on.
struct HeadsetScenes {
    // One recorded event: its label, the engine's frame count at that moment and the thread that
    // ran the listener, so a test can check when and where a callback ran as well as that it ran.
    struct Call {
        std::string what;
        long long frame;
        std::thread::id thread;
    };

    // Before the engine, which may still run a recording action while it goes.
    mutable std::mutex mutex_;
    // Guarded by mutex_; read it through calls(), since a listener may append from another thread.
    std::vector<Call> calls_;

    // Copied into the room manager by BuildLobby, so a change made after the Lobby is built does
    // not reach that manager.
    bool createNewRoomOnStart = true;
    bool kitchenHasSecondMainSocket = false;
    bool answerCallOnStart = false;
    std::string editorRoomCode = "----";

    // The Refs below are declared after the engine and so are destroyed before it.
    engine::Engine engine;

    // Lobby
    engine::Ref<MainSocket> mainSocket;
    engine::Ref<NetworkRoomManager> rooms;
    engine::Ref<engine::Text> lobbyRoomCode;
    // Kitchen
    engine::Ref<engine::Text> kitchenRoomCode;
    engine::Ref<HeatingSurface> stove;
    engine::Ref<ElevatorManager> elevator;
    engine::Ref<RefillRecipe> refill;
    engine::Ref<UnlockProgress> progress;
    engine::Ref<SocketReceive> receive;
    engine::Ref<SocketSend> send;
    engine::Ref<LampController> lamp;
    engine::Ref<engine::Light> light;
    engine::Ref<engine::MeshRenderer> shade;
    // Owned by the fixture and not by a scene: the same material object serves each build of the
    // Kitchen, and a test can still inspect it once the lamp is gone.
    std::shared_ptr<engine::Material> shadeAsset = std::make_shared<engine::Material>("lamp shade");
    engine::Ref<GameManager> gameManager;
    engine::Ref<MainSocket> secondMainSocket;

    // The builders capture this, so the fixture has to stay at one address; its mutex member
    // already rules out copying and moving.
    HeadsetScenes() {
        engine.scenes().Register("Lobby", 0, [this](engine::Engine& e, engine::Scene&) { BuildLobby(e); });
        engine.scenes().Register("Kitchen", 1, [this](engine::Engine& e, engine::Scene&) { BuildKitchen(e); });
    }

    // Calls so far (onPlayerJoin as "join", stage k's list as "stage k").
    std::vector<Call> calls() const {
        // Returns a copy made under the lock, so the caller can walk it while more calls are being
        // recorded.
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Counts exact matches of the label, so "stage 1" does not include other stages, and a label
    // never recorded gives 0. The dispenser's listener records "refill".
    int CountCalls(const std::string& what) const {
        int n = 0;
        for (const auto& c : calls()) n += c.what == what ? 1 : 0;
        return n;
    }

private:
    // Runs inside the listeners, on whichever thread invoked them; that thread's id is the one
    // stored.
    void Note(std::string what) {
        std::lock_guard lock(mutex_);
        calls_.push_back(Call{std::move(what), engine.clock().frameCount, std::this_thread::get_id()});
    }

    // Used by both builders. GetRoomCode sits on the same object as the Text it is pointed at, and
    // the Text is returned for the caller to keep as a Ref.
    engine::Text& Display(engine::Engine& e) {
        engine::GameObject& go = e.CreateGameObject("RoomCode");
        auto& text = go.AddComponent<engine::Text>();
        go.AddComponent<GetRoomCode>().roomCodeDisplay = text;
        return text;
    }

    // Each run overwrites the Refs, so after a second load they refer to the new objects.
    void BuildLobby(engine::Engine& e) {
        engine::GameObject& connection = e.CreateGameObject("Connection");
        mainSocket = connection.AddComponent<MainSocket>();
        auto& manager = connection.AddComponent<NetworkRoomManager>();
        manager.SetRoomCode(editorRoomCode);
        manager.createNewRoomOnStart = createNewRoomOnStart;
        manager.onPlayerJoin.AddListener([this] { Note("join"); });
        rooms = manager;
        lobbyRoomCode = Display(e);
    }

    // The order matters: stove, elevator, dispenser and progress come first because the remote
    // control object near the end is wired to them.
    void BuildKitchen(engine::Engine& e) {
        kitchenRoomCode = Display(e);
        e.CreateGameObject("Fade").AddComponent<engine::XRScreenFade>().fadeTime = 0.5f;

        engine::GameObject& stoveObject = e.CreateGameObject("Stove");
        auto& hot = stoveObject.AddComponent<HeatingSurface>();
        engine::GameObject& smoke = e.CreateGameObject("Smoke");
        smoke.transform().SetParent(&stoveObject.transform());
        hot.smokeParticles = smoke.AddComponent<engine::ParticleSystem>();
        // Starts well below the smoke threshold of 150 set on the next line, so a test has to
        // raise it to cross that limit.
        hot.temperature = 20.0f;
        hot.minSmokeTemperature = 150.0f;
        stove = hot;

        engine::GameObject& elevatorObject = e.CreateGameObject("Elevator");
        auto& lift = elevatorObject.AddComponent<ElevatorManager>();
        lift.doorAnimator = elevatorObject.AddComponent<engine::Animator>();
        lift.audioSource = elevatorObject.AddComponent<engine::AudioSource>();
        lift.fridge = e.CreateGameObject("Fridge goods");
        lift.ice = e.CreateGameObject("Ice goods");
        lift.kebap = e.CreateGameObject("Kebap goods");
        elevator = lift;

        engine::GameObject& handle = e.CreateGameObject("Dispenser handle");
        handle.AddComponent<engine::BoxCollider>();
        handle.AddComponent<engine::Rigidbody>().SetKinematic(true);
        handle.AddComponent<ModularInteract>();
        auto& slider = handle.AddComponent<LinearGrabModule>();
        handle.AddComponent<MirrorProgressToMovement>();
        auto& dispenser = e.CreateGameObject("Dispenser").AddComponent<RefillRecipe>();
        dispenser.linearGrabModule = slider;
        dispenser.onRefill.AddListener([this] { Note("refill"); });
        refill = dispenser;

        engine::GameObject& progressObject = e.CreateGameObject("Progress");
        auto& stages = progressObject.AddComponent<UnlockProgress>();
        // Sized before any listener is added, so the five lists exist when the loop indexes them.
        stages.unlockStages.resize(5);
        // k is captured by value because the listener outlives the loop; the list at index 3
        // records "stage 3".
        for (int k = 0; k < 5; ++k) stages.unlockStages[static_cast<std::size_t>(k)].AddListener([this, k] { Note("stage " + std::to_string(k)); });
        progress = stages;

        // Receiver, sender and game manager all refer to the one UnlockProgress above, so a stage
        // change made through one is seen by the others.
        engine::GameObject& remote = e.CreateGameObject("Remote control");
        auto& receiver = remote.AddComponent<SocketReceive>();
        receiver.stove = hot;
        receiver.elevatorManager = lift;
        receiver.refillRecipe = dispenser;
        receiver.unlockProgress = stages;
        receive = receiver;
        auto& sender = remote.AddComponent<SocketSend>();
        sender.unlockProgress = stages;
        sender.answerCallOnStart = answerCallOnStart;
        send = sender;
        auto& manager = remote.AddComponent<GameManager>();
        manager.unlockProgress = stages;
        gameManager = manager;

        engine::GameObject& lampObject = e.CreateGameObject("Lamp");
        auto& lampLight = lampObject.AddComponent<engine::Light>();
        auto& lampShade = lampObject.AddComponent<engine::MeshRenderer>();
        lampShade.SetSharedMaterial(shadeAsset);
        auto& controller = lampObject.AddComponent<LampController>();
        controller.light = lampLight;
        controller.lightShine = lampShade;
        light = lampLight;
        shade = lampShade;
        lamp = controller;

        // With the option off the Ref is left as it was, not cleared.
        if (kitchenHasSecondMainSocket) secondMainSocket = e.CreateGameObject("Connection (kitchen copy)").AddComponent<MainSocket>();
    }
};

}  // namespace galley_test
