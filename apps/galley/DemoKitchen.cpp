/*
 * Plays a short cooking scene without a person: it builds the rooms in code, moves a simulated
 * right hand along a timed path and captures the log to report what happened. The constructor
 * registers the scenes; Begin loads the lobby, ticks once, loads the kitchen and installs the
 * script. After that Step or RunFor advances time and Finish gathers the outcome. The surfaces and
 * the hand's path are computed from the same constants, so moving a surface moves the path with
 * it. Begin may be called once, and Step and Finish throw without it.
 */
#include "apps/galley/DemoKitchen.h"

#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"

#include "engine/audio/AudioSource.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "engine/xr/SimulatedXRInput.h"
#include "engine/xr/XRCameraRig.h"
#include "game/connection/GetRoomCode.h"
#include "game/connection/MainSocket.h"
#include "game/connection/NetworkRoomManager.h"
#include "game/cooking/AmbientTemperature.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/HeatingSurface.h"
#include "game/cooking/Ingredient.h"
#include "game/cooking/VariableTemperature.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/MoveOnMoveModule.h"
#include "game/kinds/IngredientSO.h"
#include "game/kinds/Recipe.h"
#include "game/kinds/RecipeCollection.h"
#include "game/remote_control/LampController.h"
#include "game/remote_control/SocketReceive.h"

namespace {

using engine::GameObject;
using engine::Ref;
using glm::vec3;

// These are points on the top surfaces, not centres. Each slab is 0.1 high and placed 0.05 lower,
// so the stove's centre is at 0.95 and its top at 1.0.
constexpr vec3 kStoveTop{0.0f, 1.0f, 0.0f};
constexpr vec3 kCounterTop{0.6f, 1.0f, 0.0f};
constexpr float kTomatoRadius = 0.04f;

// The stove, the counter and the pot's base keep the solid default. The pot's inside passes true,
// so it notices what enters instead of blocking it.
engine::BoxCollider& AddBox(engine::ObjectBuilder object, vec3 size, bool trigger = false) {
    return object.Add<engine::BoxCollider>([&](engine::BoxCollider& box) {
        box.SetSize(size);
        box.SetTrigger(trigger);
    });
}

// An ingredient kind whose template is a small dynamic ball that can be held and cooked.
std::shared_ptr<IngredientSO> Kind(engine::SceneBatch& scene, const std::string& name,
                                   glm::vec4 colour, const std::shared_ptr<engine::Mesh>& mesh) {
    auto kind = std::make_shared<IngredientSO>(name);
    auto prefab = scene.Prefab(name);
    prefab.Add<engine::Rigidbody>([](engine::Rigidbody& body) { body.SetMass(0.2f); });
    prefab.Add<engine::SphereCollider>(
        [](engine::SphereCollider& ball) { ball.SetRadius(kTomatoRadius); });
    prefab.Add<engine::MeshFilter>([&](engine::MeshFilter& filter) { filter.SetSharedMesh(mesh); });
    // Each kind gets a material of its own, so its colour stays separate, while the mesh passed in
    // is shared between the kinds.
    auto material = std::make_shared<engine::Material>(name);
    material->SetTexture("_Texture", std::make_shared<engine::Texture>(name));
    material->SetColor("_Color", colour);
    prefab.Add<engine::MeshRenderer>(
        [&](engine::MeshRenderer& renderer) { renderer.SetSharedMaterial(material); });
    prefab.Add<ModularInteract>();
    prefab.Add<MoveOnMoveModule>();
    // Kind and template refer to each other, which fixes the order: the kind exists first so the
    // Ingredient can store it, and the link back is set once the Ingredient has been added.
    auto& ingredient = prefab.Add<Ingredient>([&](Ingredient& i) { i.ingredientSo = kind; });
    kind->ingredientTemplate = Ref<Ingredient>(ingredient);
    return kind;
}

// The player's right hand, below the rig's right anchor.
void BuildPlayer(engine::SceneBatch& scene) {
    auto rigObject = scene.Object("OVRCameraRig");
    // The rig refers to both anchors, but only the right one is given a hand.
    auto left = rigObject.Child("LeftHandAnchor");
    auto right = rigObject.Child("RightHandAnchor");
    rigObject.Add<engine::XRCameraRig>([&](engine::XRCameraRig& rig) {
        // The rig object is its own tracking space and is given no position, which is why
        // ScriptPlayer can pass world points such as those above the stove as controller
        // positions.
        rig.trackingSpace = Ref<engine::Transform>(rigObject.transform());
        rig.leftHandAnchor = Ref<engine::Transform>(left.transform());
        rig.rightHandAnchor = Ref<engine::Transform>(right.transform());
    });

    auto hand = right.Child("RightHand");
    // A kinematic body is moved by code and not by forces, so neither gravity nor a bump against
    // the pot can push the hand off its path.
    hand.Add<engine::Rigidbody>([](engine::Rigidbody& body) {
        body.SetKinematic(true);
        body.SetUseGravity(false);
    });
    auto& reach =
        hand.Child("GrabVolume").Add<engine::SphereCollider>([](engine::SphereCollider& sphere) {
            sphere.SetRadius(0.1f);
            sphere.SetTrigger(true);
        });
    auto grip = hand.Child("GripPoint");
    auto& audio = hand.Add<engine::AudioSource>();
    hand.Add<Grabber>([&](Grabber& grabber) {
        grabber.m_controller = engine::XRController::RightTouch;
        grabber.m_grabVolumes = {Ref<engine::Collider>(reach)};
        grabber.m_gripTransform = Ref<engine::Transform>(grip.transform());
        grabber.m_parentTransform = Ref<engine::Transform>(right.transform());
        grabber.audioSource = Ref<engine::AudioSource>(audio);
    });
}

// The text the room code is shown on; each scene has one.
void BuildRoomCodeDisplay(engine::SceneBatch& scene) {
    auto display = scene.Object("RoomCodeDisplay");
    auto& text = display.Add<engine::Text>();
    display.Add<GetRoomCode>(
        [&](GetRoomCode& code) { code.roomCodeDisplay = Ref<engine::Text>(text); });
}

// The start scene: the connection to the relay, which asks for a room as soon as it connects and
// outlives the load of the kitchen.
void BuildLobby(engine::Engine& e) {
    engine::SceneBatch scene(e);
    auto socket = scene.Object("MainSocket");
    socket.Add<MainSocket>();
    socket.Add<NetworkRoomManager>(
        [](NetworkRoomManager& rooms) { rooms.createNewRoomOnStart = true; });
    BuildRoomCodeDisplay(scene);
}

// What the remote participant controls here: the stove plate's heat and a lamp.
void BuildRemoteControl(engine::SceneBatch& scene, HeatingSurface& stove) {
    scene.Object("SocketReceive").Add<SocketReceive>([&](SocketReceive& receive) {
        receive.stove = Ref<HeatingSurface>(stove);
    });
    auto lamp = scene.Object("Lamp").Position({0.0f, 2.2f, 0.0f});
    auto& light = lamp.Add<engine::Light>();
    auto shade = lamp.Child("LampShade");
    auto& shine = shade.Add<engine::MeshRenderer>([](engine::MeshRenderer& renderer) {
        renderer.SetSharedMaterial(std::make_shared<engine::Material>("LampShade"));
    });
    lamp.Add<LampController>([&](LampController& controller) {
        controller.light = Ref<engine::Light>(light);
        controller.lightShine = Ref<engine::MeshRenderer>(shine);
    });
}

// Things are built before whatever refers to them: the smoke before the plate's heat, the pot's
// temperature before the cooking volume, and the stove before the remote control. Keep that order
// when adding parts.
void BuildKitchen(engine::Engine& e) {
    engine::SceneBatch scene(e);
    BuildRoomCodeDisplay(scene);
    scene.Object("Room").Add<AmbientTemperature>(
        [](AmbientTemperature& room) { room.temperature = 20.0f; });

    // The stove plate: a static slab whose top is kStoveTop, with its smoke above it.
    auto stove = scene.Object("StovePlate").Position(kStoveTop - vec3(0, 0.05f, 0));
    AddBox(stove, {0.4f, 0.1f, 0.4f});
    auto& smoke = scene.Object("StoveSmoke")
                      .Position(kStoveTop + vec3(0, 0.3f, 0))
                      .Add<engine::ParticleSystem>();
    auto& stoveHeat = stove.Add<HeatingSurface>([&](HeatingSurface& plate) {
        plate.smokeParticles = Ref<engine::ParticleSystem>(smoke);
        // The plate starts at 200, already above this threshold.
        plate.minSmokeTemperature = 150.0f;
        plate.temperature = 200.0f;
    });

    // The counter the tomato lies on.
    AddBox(scene.Object("Counter").Position(kCounterTop - vec3(0, 0.05f, 0)), {0.3f, 0.1f, 0.3f});

    // The pot: a heavy dynamic base standing on the plate, and its inside as a trigger above it.
    auto pot = scene.Object("Pot").Position(kStoveTop + vec3(0, 0.05f, 0));
    // The base is centred at height 1.05 and 0.1 high, so it spans 1.0 to 1.1 and starts flush
    // with the plate without overlapping it.
    AddBox(pot, {0.3f, 0.1f, 0.3f});
    pot.Add<engine::Rigidbody>([](engine::Rigidbody& body) { body.SetMass(2.0f); });
    auto& potHeat = pot.Add<VariableTemperature>();
    // The offset is relative to the pot, so the inside is centred at 1.05 + 0.15 = 1.2. At 0.2
    // high it spans 1.1 to 1.3, starting exactly where the solid base ends. Changing the base's
    // height means moving this too.
    auto inside = pot.Child("PotInside").LocalPosition({0, 0.15f, 0});
    AddBox(inside, {0.28f, 0.2f, 0.28f}, true);

    auto mesh = std::make_shared<engine::Mesh>("Sphere");
    auto tomato = Kind(scene, "Tomato", {0.9f, 0.1f, 0.1f, 1.0f}, mesh);
    auto sauce = Kind(scene, "TomatoSauce", {0.6f, 0.05f, 0.05f, 1.0f}, mesh);
    auto recipes = std::make_shared<RecipeCollection>();
    auto recipe = std::make_shared<Recipe>("TomatoSauce");
    recipe->ingredientSos = {tomato};
    recipe->product = sauce;
    recipe->conditions = Recipe::Conditions{4.0f, 60.0f, 250.0f};
    recipes->recipes.push_back(recipe);

    auto& steam = scene.Prefab("CookingSteam").Add<engine::ParticleSystem>();
    inside.Add<CookingVolume>([&](CookingVolume& volume) {
        volume._recipeCollection = recipes;
        // The volume is tied to the pot's temperature, not the plate's. Finish reads the reported
        // pot temperature through this same reference.
        volume._temperature = Ref<Temperature>(potHeat);
        volume._cookOnCollision = true;
        volume._cookingParticleSystemTemplate = Ref<engine::ParticleSystem>(steam);
    });

    // The ball's centre starts at 1.042, so its lowest point is 0.002 above the counter. The small
    // gap avoids starting in overlap, and the ball settles onto the surface. The quaternion has w
    // first and means no rotation.
    engine::Object::Instantiate(tomato->ingredientTemplate->gameObject(),
                                kCounterTop + vec3(0, kTomatoRadius + 0.002f, 0),
                                glm::quat(1, 0, 0, 0));
    BuildPlayer(scene);
    BuildRemoteControl(scene, stoveHeat);
}

// The scripted right hand: down onto the tomato, squeeze, over the pot, open.
void ScriptPlayer(engine::SimulatedXRInput& input, engine::Engine& e) {
    constexpr auto right = engine::XRController::RightTouch;
    const vec3 overTomato = kCounterTop + vec3(0, 0.3f, 0);
    // This is 0.01 above the centre of the resting ball, well inside the grab volume's radius of
    // 0.1. From overTomato the centre is 0.26 away, more than the two radii together (0.14), so
    // the hand does not reach the ball before it comes down.
    const vec3 atTomato = kCounterTop + vec3(0, kTomatoRadius + 0.01f, 0);
    const vec3 overPot = kStoveTop + vec3(0, 0.4f, 0);
    const vec3 lifted = kCounterTop + vec3(0, 0.5f, 0);
    const vec3 carried = kStoveTop + vec3(0, 0.5f, 0);  // high enough to pass over the pot's rim
    // A repeated point makes the hand rest. The grip times below depend on this path: the squeeze
    // at 1.2 falls in the rest at the tomato from 1.0 to 1.4, and the release at 2.8 comes after
    // the last point at 2.6. Change the two lists together.
    input.MoveAlong(right, {{0.0f, overTomato},
                            {0.5f, overTomato},
                            {1.0f, atTomato},
                            {1.4f, atTomato},
                            {1.9f, lifted},
                            {2.4f, carried},
                            {2.6f, overPot}});
    struct Step {
        float time;
        float grip;
    };
    // The callback runs after this function has returned and removes the steps it has applied, so
    // the list is held by a shared pointer. The input is captured by reference and has to outlive
    // the callback.
    auto grips = std::make_shared<std::vector<Step>>(std::vector<Step>{{1.2f, 1.0f}, {2.8f, 0.0f}});
    e.latePhase().Add([&input, grips] {
        // Before the anchors move, so the hand reads the new grip in the next frame.
        while (!grips->empty() && engine::Time::time() >= grips->front().time) {
            input.SetGrip(right, grips->front().grip);
            grips->erase(grips->begin());
        }
    });
}

}  // namespace

// Members are initialised in the order of their declaration, so engine_ has to be declared before
// input_, which is built from it.
DemoKitchen::DemoKitchen()
    : engine_(std::make_unique<engine::Engine>()),
      input_(std::make_unique<engine::SimulatedXRInput>(*engine_)) {
    // The fixed step equals the frame length given to Tick, so fixed and frame updates advance at
    // the same rate.
    engine_->SetFixedDeltaTime(kFrame);
    // Registering builds nothing yet; the builders run when Begin loads the scenes.
    engine_->scenes().Register("Lobby", 0,
                               [](engine::Engine& e, engine::Scene&) { BuildLobby(e); });
    engine_->scenes().Register("DemoKitchen", 1,
                               [](engine::Engine& e, engine::Scene&) { BuildKitchen(e); });
}

DemoKitchen::~DemoKitchen() {
    // The capture was made from the engine's log source, so it is released while the engine still
    // exists.
    capture_.reset();
    engine_.reset();  // the engine goes first: its objects read the input while they shut down
    input_.reset();
}

void DemoKitchen::Begin() {
    // The capture doubles as the mark that the run has begun, which Step and Finish test. It is
    // created before the lobby loads so that the connection's log lines are included.
    if (capture_) throw std::logic_error("the demonstration kitchen has begun already");
    capture_ = std::make_unique<engine::LogCapture>(engine_->logSource());
    // One frame in the lobby connects to the relay (before the frame's updates); the kitchen,
    // loaded after it, finds the connection for its remote control.
    engine_->scenes().LoadScene("Lobby");
    engine_->Tick(kFrame);
    engine_->scenes().LoadScene("DemoKitchen");
    ScriptPlayer(*input_, *engine_);
}

void DemoKitchen::Step() {
    if (!capture_) throw std::logic_error("the demonstration kitchen steps only after Begin");
    engine_->Tick(kFrame);
}

float DemoKitchen::seconds() const {
    return static_cast<float>(engine_->clock().time);
}

// Counts by the text of the log message, so rewording that message where it is logged would make
// this stay at 0. Before Begin the answer is 0, not an exception.
int DemoKitchen::cookingDone() const {
    return capture_ ? capture_->Count("Cooking Done") : 0;
}

// Reads the current state without changing it, so it can be called in the middle of a run and
// again later.
DemoKitchen::Result DemoKitchen::Finish() const {
    if (!capture_) throw std::logic_error("the demonstration kitchen finishes only after Begin");
    Result result;
    result.seconds = seconds();
    for (const auto& entry : capture_->entries()) result.log.push_back(entry.text);
    result.cookingDone = capture_->Count("Cooking Done");
    // Without a cooking volume in the scene, the pot's contents and temperature keep the defaults
    // of Result.
    if (auto* volume = engine_->FindObjectOfType<CookingVolume>()) {
        for (const auto& entry : volume->volumeContents()) {
            // Entries that resolve to null or have no kind are left out, so the list can be
            // shorter than the volume's own.
            if (Ingredient* i = entry.get(); i && i->ingredientSo)
                result.potContents.push_back(i->ingredientSo->name);
        }
        if (auto* heat = volume->_temperature.get()) result.potTemperature = heat->temperature;
    }
    return result;
}

// Since it calls Begin, this works once per object and not after a separate Begin. Step can still
// carry the run on afterwards, with the same frame length.
DemoKitchen::Result DemoKitchen::Run(float seconds) {
    Begin();
    engine_->RunFor(seconds, kFrame);
    return Finish();
}
