/*
 * Registers a builder for each of two scenes with its own engine; a builder creates the scene's
 * objects, wires them to each other and stores references to them in the members, through which a
 * test reaches them. The option members are read during a build, so a test sets them before
 * loading the scene concerned. Listeners attached by the builders pass through Note into one list
 * guarded by a mutex, and calls() and CountCalls() read copies of that list. The builders and
 * listeners hold this, so the struct has to outlive every use of its engine.
 */
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/authoring/SceneBatch.h"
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
#include "game/connection/GetRoomCode.h"
#include "game/connection/MainSocket.h"
#include "game/connection/NetworkRoomManager.h"
#include "game/connection/SocketSend.h"
#include "game/cooking/HeatingSurface.h"
#include "game/interaction/LinearGrabModule.h"
#include "game/interaction/MirrorProgressToMovement.h"
#include "game/interaction/ModularInteract.h"
#include "game/orders/RefillRecipe.h"
#include "game/progress/UnlockProgress.h"
#include "game/remote_control/LampController.h"
#include "game/remote_control/SocketReceive.h"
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
    struct Call {
        std::string what;
        long long frame;
        std::thread::id thread;
    };

    // Before the engine, which may still run a recording action while it goes.
    mutable std::mutex mutex_;
    // Guarded by mutex_; read it through calls().
    std::vector<Call> calls_;

    // Options for the builders. The lobby takes createNewRoomOnStart and editorRoomCode, the
    // kitchen the other two. A change after a scene is built shows only in its next build.
    bool createNewRoomOnStart = true;
    bool kitchenHasSecondMainSocket = false;
    bool answerCallOnStart = false;
    std::string editorRoomCode = "----";

    // Members go in reverse order: first the references below, then the engine, and after it the
    // options and the record that its listeners use.
    engine::Engine engine;

    // Lobby
    engine::Ref<MainSocket> mainSocket;
    // Like the other references, set by its scene's builder: unset before the first build, and
    // pointing at the new objects after each further one.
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
    // Owned here and not by the scene, so every kitchen build hands its lamp the same material,
    // and a test can still read it once the scene is gone.
    std::shared_ptr<engine::Material> shadeAsset = std::make_shared<engine::Material>("lamp shade");
    engine::Ref<GameManager> gameManager;
    // Set only by a kitchen built with kitchenHasSecondMainSocket.
    engine::Ref<MainSocket> secondMainSocket;

    HeadsetScenes() {
        engine.scenes().Register("Lobby", 0,
                                 [this](engine::Engine& e, engine::Scene&) { BuildLobby(e); });
        engine.scenes().Register("Kitchen", 1,
                                 [this](engine::Engine& e, engine::Scene&) { BuildKitchen(e); });
    }

    // Calls so far (onPlayerJoin as "join", stage k's list as "stage k").
    std::vector<Call> calls() const {
        // The copy is made under the lock, so a caller can walk through it while another thread
        // adds calls.
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Counts exact matches in one snapshot: after "join", "stage 0", "join", asking for "join"
    // gives 2. Calls noted during the count are not seen.
    int CountCalls(const std::string& what) const {
        int n = 0;
        for (const auto& c : calls()) n += c.what == what ? 1 : 0;
        return n;
    }

private:
    // Runs on whichever thread invoked the listener, which is why it locks and why the thread's id
    // is kept with the call.
    void Note(std::string what) {
        std::lock_guard lock(mutex_);
        calls_.push_back(
            Call{std::move(what), engine.clock().frameCount, std::this_thread::get_id()});
    }

    // A text widget that GetRoomCode marks as the room-code display.
    static engine::Ref<engine::Text> Display(engine::SceneBatch& scene) {
        // Text and marker share one object, and the marker is given this very text. Both scenes
        // call this, so each has a display of its own.
        auto display = scene.Object("RoomCode");
        auto& text = display.Add<engine::Text>();
        display.Add<GetRoomCode>([&](GetRoomCode& marker) { marker.roomCodeDisplay = text; });
        return text;
    }

    void BuildLobby(engine::Engine& e) {
        engine::SceneBatch scene(e);
        auto connection = scene.Object("Connection");
        mainSocket = connection.Add<MainSocket>();
        rooms = connection.Add<NetworkRoomManager>([&](NetworkRoomManager& manager) {
            manager.SetRoomCode(editorRoomCode);
            manager.createNewRoomOnStart = createNewRoomOnStart;
            // This object outlives the lobby, so its listener holds only this and nothing local to
            // the builder.
            manager.onPlayerJoin.AddListener([this] { Note("join"); });
        });
        lobbyRoomCode = Display(scene);
    }

    void BuildKitchen(engine::Engine& e) {
        engine::SceneBatch scene(e);
        kitchenRoomCode = Display(scene);
        scene.Object("Fade").Add<engine::XRScreenFade>(
            [](engine::XRScreenFade& fade) { fade.fadeTime = 0.5f; });

        auto stoveObject = scene.Object("Stove");
        auto& smoke = stoveObject.Child("Smoke").Add<engine::ParticleSystem>();
        // The stove starts at 20, well below its smoke threshold of 150, so a test has to raise
        // the temperature to reach it.
        stove = stoveObject.Add<HeatingSurface>([&](HeatingSurface& hot) {
            hot.smokeParticles = smoke;
            hot.temperature = 20.0f;
            hot.minSmokeTemperature = 150.0f;
        });

        auto elevatorObject = scene.Object("Elevator");
        auto& door = elevatorObject.Add<engine::Animator>();
        auto& audio = elevatorObject.Add<engine::AudioSource>();
        // Three separate objects without added components, so a test can tell by the object which
        // goods the lift acted on.
        auto& fridge = scene.Object("Fridge goods").gameObject();
        auto& ice = scene.Object("Ice goods").gameObject();
        auto& kebap = scene.Object("Kebap goods").gameObject();
        elevator = elevatorObject.Add<ElevatorManager>([&](ElevatorManager& lift) {
            lift.doorAnimator = door;
            lift.audioSource = audio;
            lift.fridge = fridge;
            lift.ice = ice;
            lift.kebap = kebap;
        });

        auto handle = scene.Object("Dispenser handle");
        handle.Add<engine::BoxCollider>();
        // Kinematic, so gravity and collisions do not move the handle and its position is left to
        // the code that drives it.
        handle.Add<engine::Rigidbody>([](engine::Rigidbody& body) { body.SetKinematic(true); });
        handle.Add<ModularInteract>();
        auto& slider = handle.Add<LinearGrabModule>();
        handle.Add<MirrorProgressToMovement>();
        // The dispenser listens to the handle's slider, built just before. Its refills join the
        // same record under "refill".
        refill = scene.Object("Dispenser").Add<RefillRecipe>([&](RefillRecipe& dispenser) {
            dispenser.linearGrabModule = slider;
            dispenser.onRefill.AddListener([this] { Note("refill"); });
        });

        progress = scene.Object("Progress").Add<UnlockProgress>([&](UnlockProgress& stages) {
            // The lists must exist before listeners are attached by index. Each listener copies k,
            // because the loop variable is gone when a stage fires: the list at index 3 notes
            // "stage 3", and the last one notes "stage 4".
            stages.unlockStages.resize(5);
            for (int k = 0; k < 5; ++k)
                stages.unlockStages[static_cast<std::size_t>(k)].AddListener(
                    [this, k] { Note("stage " + std::to_string(k)); });
        });

        auto remote = scene.Object("Remote control");
        // The receiver takes its targets from the members, so stove, elevator, dispenser and
        // progress have to be built before it. Built earlier, it would get unset references, or on
        // a second load those of the previous kitchen.
        receive = remote.Add<SocketReceive>([&](SocketReceive& receiver) {
            receiver.stove = stove;
            receiver.elevatorManager = elevator;
            receiver.refillRecipe = refill;
            receiver.unlockProgress = progress;
        });
        // Sender, receiver and game manager all get the same progress object, so a stage unlocked
        // through one of them is seen by the others.
        send = remote.Add<SocketSend>([&](SocketSend& sender) {
            sender.unlockProgress = progress;
            sender.answerCallOnStart = answerCallOnStart;
        });
        gameManager = remote.Add<GameManager>(
            [&](GameManager& manager) { manager.unlockProgress = progress; });

        auto lampObject = scene.Object("Lamp");
        light = lampObject.Add<engine::Light>();
        shade = lampObject.Add<engine::MeshRenderer>(
            [&](engine::MeshRenderer& renderer) { renderer.SetSharedMaterial(shadeAsset); });
        // Added after the light and the renderer, whose references it takes from the members set
        // just above.
        lamp = lampObject.Add<LampController>([&](LampController& controller) {
            controller.light = light;
            controller.lightShine = shade;
        });

        // The lobby's owner survives the scene load, so this one makes two owners meet in the
        // kitchen. It sits on an object of its own, without a room manager.
        if (kitchenHasSecondMainSocket)
            secondMainSocket = scene.Object("Connection (kitchen copy)").Add<MainSocket>();
    }
};

}  // namespace galley_test
