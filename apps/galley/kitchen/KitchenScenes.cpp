/*
 * Builds the two scenes in code: a lobby that opens a room, and the kitchen itself. Register hands
 * the scene manager a builder for each. The kitchen's builder makes the ingredient kinds and the
 * steam template first, then lets one function per area place its props and store the parts others
 * need in a Kitchen record, and last connects those parts through events. Those events carry the
 * game's loop: a stage sets an order and switches on equipment, an accepted delivery is rated, and
 * a completed recipe moves the stage on.
 */
#include "apps/galley/kitchen/KitchenScenes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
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
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/xr/XRCameraRig.h"
#include "engine/xr/XRScreenFade.h"
#include "game/cooking/AmbientTemperature.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/HeatingSurface.h"
#include "game/cooking/Ingredient.h"
#include "game/cooking/IngredientSO.h"
#include "game/cooking/Recipe.h"
#include "game/cooking/RecipeCollection.h"
#include "game/cooking/VariableTemperature.h"
#include "game/diagnostics/DebugButton.h"
#include "game/diagnostics/DebugStats.h"
#include "game/diagnostics/DebugUI.h"
#include "game/interaction/ApplyThrowForceModule.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/HighlightOnHighlightModule.h"
#include "game/interaction/LinearGrabModule.h"
#include "game/interaction/MirrorProgressToMovement.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/MoveOnMoveModule.h"
#include "game/interaction/SnapVolume.h"
#include "game/net/GetRoomCode.h"
#include "game/net/LampController.h"
#include "game/net/MainSocket.h"
#include "game/net/NetworkRoomManager.h"
#include "game/net/SocketReceive.h"
#include "game/net/SocketSend.h"
#include "game/orders/FoodHole.h"
#include "game/orders/RatingScreen.h"
#include "game/orders/RefillRecipe.h"
#include "game/orders/SetGoalRecipe.h"
#include "game/orders/SetUnlockProgress.h"
#include "game/orders/UnlockProgress.h"
#include "game/world/DestroyOnCollision.h"
#include "game/world/ElevatorInteractableStasis.h"
#include "game/world/ElevatorManager.h"
#include "game/world/GameManager.h"
#include "game/world/RespawnPoint.h"
#include "game/world/TrashDoor.h"

namespace kitchen_scenes {

namespace {

using engine::ObjectBuilder;
using engine::Ref;
using glm::vec3;
using glm::vec4;
using Kind = std::shared_ptr<IngredientSO>;

// The layout, in metres. The player stands at the origin facing +z; the counter runs along x in
// front of them, its top at kCounterTop.
constexpr float kCounterTop = 0.9f;
// With a depth of 0.6 the counter runs from 0.7 - 0.3 = 0.4 to 0.7 + 0.3 = 1.0.
constexpr float kCounterZ = 0.7f;  // the counter's middle line, 0.4 to 1.0 deep
constexpr float kFoodRadius = 0.04f;

// Meshes and materials by name, shared like editor assets: kinds that share a mesh change in
// place when they cook.
class Looks {
public:
    // The first request for a name inserts an empty pointer and fills it; later requests get the
    // same mesh object. Sharing holds within one Looks, so a scene must pass a single one to all
    // its builders.
    std::shared_ptr<engine::Mesh> Mesh(const std::string& name) {
        auto& mesh = meshes_[name];
        if (!mesh) mesh = std::make_shared<engine::Mesh>(name);
        return mesh;
    }
    // Makes a new material for each call, so the colour of one object does not tint another with
    // the same mesh. The texture goes by the mesh's name.
    void Give(ObjectBuilder object, const std::string& mesh, vec4 colour) {
        auto material = std::make_shared<engine::Material>(object.gameObject().name());
        material->SetColor("_Color", colour);
        material->SetTexture("_Texture", std::make_shared<engine::Texture>(mesh));
        object.Add<engine::MeshFilter>(
            [&](engine::MeshFilter& filter) { filter.SetSharedMesh(Mesh(mesh)); });
        object.Add<engine::MeshRenderer>(
            [&](engine::MeshRenderer& renderer) { renderer.SetSharedMaterial(material); });
    }

private:
    std::map<std::string, std::shared_ptr<engine::Mesh>> meshes_;
};

// size holds full edge lengths, centred on the object, so a box that is to stand on a surface has
// to be raised by half its height.
engine::BoxCollider& Box(ObjectBuilder object, vec3 size, bool trigger = false) {
    return object.Add<engine::BoxCollider>([&](engine::BoxCollider& box) {
        box.SetSize(size);
        box.SetTrigger(trigger);
    });
}

// A static block of the room (counter, wall, shaft): tagged so the props leave it alone.
ObjectBuilder Block(engine::SceneBatch& scene, Looks& looks, const std::string& name, vec3 centre,
                    vec3 size, vec4 colour) {
    // The position is the block's centre, not its foot. The tag set here can be replaced by a
    // later call to Tag on the returned builder, as the kitchen's floor does.
    auto block = scene.Object(name).Position(centre).Tag("Environment");
    Box(block, size);
    looks.Give(block, "Cube", colour);
    return block;
}

// The grabbable part of a door, a handle or a card: a solid kinematic box.
ModularInteract& Handle(ObjectBuilder object, vec3 size) {
    // Kinematic and without gravity, the part stays where it is placed instead of falling or being
    // knocked away; a grab module added by the caller defines how it moves.
    Box(object, size);
    object.Add<engine::Rigidbody>([](engine::Rigidbody& body) {
        body.SetKinematic(true);
        body.SetUseGravity(false);
    });
    return object.Add<ModularInteract>();
}

// The player: the camera rig, its screen fade, and the two hands on its anchors.
void BuildPlayer(engine::SceneBatch& scene, Looks& looks) {
    auto rigObject = scene.Object("OVRCameraRig");
    auto space = rigObject.Child("TrackingSpace");
    // Eye and hand anchors are siblings under the tracking space, so their heights, 1.6 m and 1.0
    // m, are both measured from its origin.
    auto eye = space.Child("CenterEyeAnchor").LocalPosition({0, 1.6f, 0});
    eye.Add<engine::XRScreenFade>([](engine::XRScreenFade& fade) { fade.fadeTime = 1.0f; });
    auto left = space.Child("LeftHandAnchor").LocalPosition({-0.2f, 1.0f, 0.3f});
    auto right = space.Child("RightHandAnchor").LocalPosition({0.2f, 1.0f, 0.3f});
    // The rig is added after its anchors because it is given references to them.
    rigObject.Add<engine::XRCameraRig>([&](engine::XRCameraRig& rig) {
        rig.trackingSpace = Ref<engine::Transform>(space.transform());
        rig.centerEyeAnchor = Ref<engine::Transform>(eye.transform());
        rig.leftHandAnchor = Ref<engine::Transform>(left.transform());
        rig.rightHandAnchor = Ref<engine::Transform>(right.transform());
    });
    // One clip is made outside the loop and shared by both hands.
    auto grabSound = std::make_shared<engine::AudioClip>("Grab", 0.2f);
    for (auto [anchor, name, controller] :
         {std::tuple{left, "LeftHand", engine::XRController::LeftTouch},
          std::tuple{right, "RightHand", engine::XRController::RightTouch}}) {
        // Tagged so the floor that swallows dropped food leaves the hands alone.
        auto hand = anchor.Child(name).Tag("Environment");
        // The hand is a child of its anchor and should follow it; gravity or a collision must not
        // pull it away.
        hand.Add<engine::Rigidbody>([](engine::Rigidbody& body) {
            body.SetKinematic(true);
            body.SetUseGravity(false);
        });
        // A trigger notices food without pushing it. With a reach of 8 cm and food of 4 cm radius,
        // the two overlap once their centres are less than 12 cm apart.
        auto& reach = hand.Child("GrabVolume")
                          .Add<engine::SphereCollider>([](engine::SphereCollider& sphere) {
                              sphere.SetRadius(0.08f);
                              sphere.SetTrigger(true);
                          });
        auto grip = hand.Child("GripPoint");
        auto model = hand.Child("Model");
        looks.Give(model, "Hand", {0.9f, 0.75f, 0.65f, 1});
        auto& audio = hand.Add<engine::AudioSource>();
        hand.Add<Grabber>([&](Grabber& grabber) {
            grabber.m_controller = controller;
            grabber.m_grabVolumes = {Ref<engine::Collider>(reach)};
            grabber.m_gripTransform = Ref<engine::Transform>(grip.transform());
            grabber.m_parentTransform = Ref<engine::Transform>(anchor.transform());
            // Looked up on the model, so Give must already have put a MeshRenderer there.
            grabber.m_renderer =
                Ref<engine::Renderer>(model.gameObject().GetComponent<engine::MeshRenderer>());
            grabber.audioSource = Ref<engine::AudioSource>(audio);
            grabber.grabSound = grabSound;
        });
    }
}

// Returns the text widget rather than its object, because the callers go on to hand the widget to
// another component. Without a text argument the display starts empty.
engine::Text& Display(engine::SceneBatch& scene, const std::string& name, vec3 at,
                      const std::string& text = "") {
    auto object = scene.Object(name).Position(at);
    return object.Add<engine::Text>([&](engine::Text& widget) { widget.SetText(text); });
}

// --- The lobby -------------------------------------------------------------------------------

void BuildStart(engine::Engine& e) {
    engine::SceneBatch scene(e);
    Looks looks;
    // The connection and the room manager share an object that outlives scene loads, so the
    // code still reaches the kitchen's display after the kitchen has loaded.
    auto connection = scene.Object("Connection");
    connection.Add<MainSocket>();
    // The lobby is the scene that asks for a new room; the kitchen's builder adds neither a socket
    // nor a room manager of its own.
    connection.Add<NetworkRoomManager>(
        [](NetworkRoomManager& rooms) { rooms.createNewRoomOnStart = true; });
    // The dashes stand in the display until a code is written over them.
    auto& code = Display(scene, "RoomCodeDisplay", {0, 1.8f, 1.5f}, "--------");
    scene.Object("RoomCode").Add<GetRoomCode>([&](GetRoomCode& room) {
        room.roomCodeDisplay = Ref<engine::Text>(code);
    });
    Display(scene, "Welcome", {0, 1.5f, 1.5f}, "Hold A to open the kitchen");
    auto& manager = scene.Object("GameManager").Add<GameManager>();
    scene.Object("StartButton").Add<DebugButton>([&](DebugButton& button) {
        button.button = engine::XRButton::One;
        // Half a second of holding is asked for, which is why the welcome text says to hold the
        // button and not to press it.
        button.pressDuration = 0.5f;
        button.onPressEvent.AddListener(manager, [](GameManager& m) { m.LoadScene(kKitchen); });
    });
    // This floor has no DestroyOnCollision, unlike the kitchen's, and keeps the tag that Block
    // gives it.
    Block(scene, looks, "Floor", {0, -0.05f, 0}, {6, 0.1f, 6}, {0.4f, 0.4f, 0.45f, 1});
    BuildPlayer(scene, looks);
}

// --- The kitchen -----------------------------------------------------------------------------

struct Kinds {
    // The recipes link these kinds: tomato to sauce to burntSauce; two onions to onionSoup;
    // kebapMeat to grilledKebap to charcoal in the pan, or to roastKebap in the oven. ice is an
    // ingredient of no recipe here.
    Kind tomato, sauce, burntSauce, onion, onionSoup, ice, kebapMeat, grilledKebap, charcoal,
        roastKebap;
};

// A kind whose template is a small dynamic ball that hands can carry and throw, highlighted
// while a hand is closest.
Kind MakeKind(engine::SceneBatch& scene, Looks& looks, const std::string& name,
              const std::string& mesh, vec4 colour) {
    // Kind and template refer to each other. The kind is made first so the template's Ingredient
    // can hold it, and its link back to the template is set at the end, once that component
    // exists. Until then ingredientTemplate is not usable.
    auto kind = std::make_shared<IngredientSO>(name);
    auto prefab = scene.Prefab(name);
    prefab.Add<engine::Rigidbody>([](engine::Rigidbody& body) { body.SetMass(0.2f); });
    prefab.Add<engine::SphereCollider>(
        [](engine::SphereCollider& ball) { ball.SetRadius(kFoodRadius); });
    // The prefab carries the kind's name, and Give names the material after the prefab.
    looks.Give(prefab, mesh, colour);
    prefab.Add<ModularInteract>();
    prefab.Add<MoveOnMoveModule>();
    prefab.Add<ApplyThrowForceModule>();
    prefab.Add<HighlightOnHighlightModule>();
    auto& ingredient = prefab.Add<Ingredient>([&](Ingredient& i) { i.ingredientSo = kind; });
    kind->ingredientTemplate = Ref<Ingredient>(ingredient);
    return kind;
}

Kinds MakeKinds(engine::SceneBatch& scene, Looks& looks) {
    // The three tomato kinds all ask for "Ball" and so share one mesh, as the four kebap kinds
    // share "Kebap"; only colour tells them apart. An onion and its soup have different meshes, so
    // there the shape changes too.
    Kinds k;
    k.tomato = MakeKind(scene, looks, "Tomato", "Ball", {0.9f, 0.1f, 0.1f, 1});
    k.sauce = MakeKind(scene, looks, "TomatoSauce", "Ball", {0.6f, 0.05f, 0.05f, 1});
    k.burntSauce = MakeKind(scene, looks, "BurntSauce", "Ball", {0.15f, 0.05f, 0.05f, 1});
    k.onion = MakeKind(scene, looks, "Onion", "Onion", {0.85f, 0.75f, 0.5f, 1});
    k.onionSoup = MakeKind(scene, looks, "OnionSoup", "Bowl", {0.9f, 0.8f, 0.4f, 1});
    k.ice = MakeKind(scene, looks, "IceCube", "Cube", {0.8f, 0.9f, 1.0f, 0.7f});
    k.kebapMeat = MakeKind(scene, looks, "KebapMeat", "Kebap", {0.8f, 0.4f, 0.4f, 1});
    k.grilledKebap = MakeKind(scene, looks, "GrilledKebap", "Kebap", {0.55f, 0.3f, 0.15f, 1});
    k.charcoal = MakeKind(scene, looks, "Charcoal", "Kebap", {0.1f, 0.1f, 0.1f, 1});
    k.roastKebap = MakeKind(scene, looks, "RoastKebap", "Kebap", {0.6f, 0.35f, 0.1f, 1});
    return k;
}

// The list and the product are taken by value and moved in, so a caller can pass a braced list. A
// kind that is needed twice is listed twice, as the onion soup does. minHeat and maxHeat are in
// the same scale as the temperatures of the plates and the oven.
std::shared_ptr<Recipe> MakeRecipe(const std::string& name, std::vector<Kind> from, Kind product,
                                   float duration, float minHeat, float maxHeat) {
    auto recipe = std::make_shared<Recipe>(name);
    recipe->ingredientSos = std::move(from);
    recipe->product = std::move(product);
    recipe->conditions = Recipe::Conditions{duration, minHeat, maxHeat};
    return recipe;
}

// Each cooking volume gets a collection of its own, so the same food can turn into different
// things depending on where it is put: kebapMeat is grilled in the pan and roasted in the oven.
std::shared_ptr<RecipeCollection> Collection(std::vector<std::shared_ptr<Recipe>> recipes) {
    auto collection = std::make_shared<RecipeCollection>();
    collection->recipes = std::move(recipes);
    return collection;
}

// A stove plate at `centre` (its top 2 cm above the counter) with its smoke above it.
HeatingSurface& Plate(Looks& looks, ObjectBuilder stove, const std::string& name, float x,
                      float temperature) {
    // The box is 2 cm thick, so a centre at 0.01 puts its bottom on the counter and its top at
    // 0.02, which is the height the pot and the pan are given as their base.
    auto plate = stove.Child(name).LocalPosition({x, 0.01f, 0});
    Box(plate, {0.28f, 0.02f, 0.28f});
    looks.Give(plate, "Plate", {0.15f, 0.15f, 0.15f, 1});
    auto smokeObject = plate.Child("Smoke").LocalPosition({0, 0.4f, 0});
    auto& smoke = smokeObject.Add<engine::ParticleSystem>();
    return plate.Add<HeatingSurface>([&](HeatingSurface& surface) {
        surface.smokeParticles = Ref<engine::ParticleSystem>(smoke);
        // The two plates lie on either side of this threshold: Plate1 at 200 is below it, Plate2
        // at 240 above.
        surface.minSmokeTemperature = 230.0f;
        surface.temperature = temperature;
    });
}

// A pot or pan standing at `base` (the middle of its bottom): a heavy dynamic body with walls,
// its own temperature, and its inside as a cooking volume that cooks whatever falls in.
ObjectBuilder Vessel(engine::SceneBatch& scene, Looks& looks, const std::string& name, vec3 base,
                     float width, float wallHeight, std::shared_ptr<RecipeCollection> recipes,
                     const Ref<engine::ParticleSystem>& steam) {
    // The object's origin is the middle of the 4 cm bottom slab, so it is raised by 2 cm to make
    // the slab's underside rest at base.
    auto vessel = scene.Object(name).Position(base + vec3(0, 0.02f, 0));
    vessel.Add<engine::Rigidbody>([](engine::Rigidbody& body) { body.SetMass(2.0f); });
    Box(vessel, {width, 0.04f, width});
    looks.Give(vessel, name, {0.5f, 0.5f, 0.55f, 1});
    const float half = width / 2.0f;
    // Measured from the slab's middle, walls begin at its top, 0.02. For the pot, 0.16 high, the
    // centre is 0.02 + 0.08 = 0.10 and the walls reach from 0.02 to 0.18.
    const float wallY = 0.02f + wallHeight / 2.0f;
    // Walls are 2 cm thick and moved in by half of that, so their outer faces are flush with the
    // slab. For a width of 0.26 the left wall's centre is at -0.12 and it covers -0.13 to -0.11.
    // They carry colliders only; the vessel's own mesh is what is drawn.
    for (auto [wall, at, size] :
         {std::tuple{"WallLeft", vec3(-half + 0.01f, wallY, 0), vec3(0.02f, wallHeight, width)},
          std::tuple{"WallRight", vec3(half - 0.01f, wallY, 0), vec3(0.02f, wallHeight, width)},
          std::tuple{"WallFront", vec3(0, wallY, -half + 0.01f), vec3(width, wallHeight, 0.02f)},
          std::tuple{"WallBack", vec3(0, wallY, half - 0.01f), vec3(width, wallHeight, 0.02f)}}) {
        Box(vessel.Child(wall).LocalPosition(at), size);
    }
    auto& heat = vessel.Add<VariableTemperature>();
    auto inside = vessel.Child("Inside").LocalPosition({0, 0.02f + wallHeight / 2.0f, 0});
    // Two walls of 2 cm are taken off the width, leaving 0.22 in the pot, enough for two food
    // balls of 8 cm side by side. It is a trigger, so food can enter it while the walls and the
    // slab hold it.
    Box(inside, {width - 0.04f, wallHeight, width - 0.04f}, true);
    inside.Add<CookingVolume>([&](CookingVolume& volume) {
        volume._recipeCollection = std::move(recipes);
        // The food cooks by the vessel's own temperature, not by that of the plate beneath it.
        volume._temperature = Ref<Temperature>(heat);
        volume._cookOnCollision = true;
        volume._cookingParticleSystemTemplate = steam;
    });
    return vessel;
}

// A place that keeps `kind` in stock: a snap volume holding one, refilled a few seconds after
// the one in it is taken.
ObjectBuilder Stock(ObjectBuilder parent, const std::string& name, vec3 at, const Kind& kind,
                    float delay) {
    auto spot = parent.Child(name).LocalPosition(at);
    // The callers place the spot 0.06 up, half the box's edge, so the trigger stands on the
    // parent's floor.
    Box(spot, {0.12f, 0.12f, 0.12f}, true);
    auto& volume = spot.Add<SnapVolume>([](SnapVolume& v) { v.maxSnappedObjects = 1; });
    auto& point = spot.Add<RespawnPoint>([&](RespawnPoint& p) {
        // Points at the ModularInteract of the kind's template, so MakeKind must have filled
        // ingredientTemplate before.
        p.respawnObject = Ref<ModularInteract>(
            kind->ingredientTemplate->gameObject().GetComponent<ModularInteract>());
        // Fills the place at the start, when nothing has yet been taken out to set off a refill.
        p.spawnOnStart = true;
        p.respawnDelay = delay;
        p.snapVolume = Ref<SnapVolume>(volume);
    });
    // This is the link that keeps the stock going: an object leaving the volume asks the point for
    // the next one. The volume takes one object at a time, so one departure matches one refill.
    volume.onUnsnap.AddListener(point, &RespawnPoint::RespawnWithDelay);
    return spot;
}

// Parts that one builder makes and another needs. The pointers own nothing; the objects belong to
// the scene. Each is null until its builder has run, and the later steps dereference them without
// a check, so the order of calls in BuildKitchen matters.
struct Kitchen {
    engine::GameObject* crate = nullptr;
    engine::GameObject* pan = nullptr;
    UnlockProgress* progress = nullptr;
    SetUnlockProgress* advance = nullptr;
    HeatingSurface* oven = nullptr;
    ElevatorManager* elevator = nullptr;
    RefillRecipe* dispenser = nullptr;
    FoodHole* hatch = nullptr;
    RatingScreen* rating = nullptr;
};

void BuildCounterAndStove(engine::SceneBatch& scene, Looks& looks, const Kinds& k,
                          const Ref<engine::ParticleSystem>& steam, Kitchen& kitchen) {
    // Half the height as centre makes the block reach from the floor at 0 up to exactly
    // kCounterTop.
    Block(scene, looks, "Counter", {0, kCounterTop / 2, kCounterZ}, {2.2f, kCounterTop, 0.6f},
          {0.75f, 0.7f, 0.6f, 1});
    // At a thickness of 0.1 the wall's near face lies at z = 1.0, where the counter ends.
    Block(scene, looks, "Wall", {0, 1.5f, 1.05f}, {4.0f, 3.0f, 0.1f}, {0.9f, 0.9f, 0.85f, 1});
    auto stove = scene.Object("Stove").Position({-0.5f, kCounterTop, kCounterZ});
    // The offsets put the plates at x = -0.5 - 0.2 = -0.7 and -0.5 + 0.2 = -0.3, the x given to
    // the pot and the pan below. Moving the stove means moving both vessels as well.
    Plate(looks, stove, "Plate1", -0.2f, 200.0f);
    Plate(looks, stove, "Plate2", 0.2f, 240.0f);

    // The second recipe takes what the first one makes, so sauce left in the pot goes on to burn.
    // The soup has no such follower and keeps. Soup also needs more heat, at least 80 where the
    // tomato recipes start at 60.
    Vessel(scene, looks, "Pot", {-0.7f, kCounterTop + 0.02f, kCounterZ}, 0.26f, 0.16f,
           Collection(
               {MakeRecipe("Tomato sauce", {k.tomato}, k.sauce, 4.0f, 60.0f, 250.0f),
                MakeRecipe("Sauce burns", {k.sauce}, k.burntSauce, 10.0f, 60.0f, 250.0f),
                MakeRecipe("Onion soup", {k.onion, k.onion}, k.onionSoup, 5.0f, 80.0f, 250.0f)}),
           steam);
    // The charcoal recipe needs grilledKebap, so meat has to pass through the grilled state, 5 and
    // then 6 more, before it is spoiled.
    auto pan = Vessel(
        scene, looks, "Pan", {-0.3f, kCounterTop + 0.02f, kCounterZ}, 0.24f, 0.06f,
        Collection(
            {MakeRecipe("Grilled kebap", {k.kebapMeat}, k.grilledKebap, 5.0f, 100.0f, 300.0f),
             MakeRecipe("Kebap burns", {k.grilledKebap}, k.charcoal, 6.0f, 100.0f, 300.0f)}),
        steam);
    pan.Active(false);  // unlocked at stage 2
    // An inactive object is kept by pointer here so that the stage event can switch it on later.
    kitchen.pan = &pan.gameObject();

    // Starts inactive; the event of stage 0 switches it on, and the tomato spot below hangs under
    // it.
    auto crate =
        scene.Object("TomatoCrate").Position({0.05f, kCounterTop, kCounterZ}).Active(false);
    looks.Give(crate.Child("Crate").LocalPosition({0, 0.01f, 0}), "Crate", {0.6f, 0.45f, 0.25f, 1});
    Stock(crate, "TomatoSpot", {0, 0.06f, 0}, k.tomato, 3.0f);
    kitchen.crate = &crate.gameObject();
}

void BuildOven(engine::SceneBatch& scene, Looks& looks, const Kinds& k,
               const Ref<engine::ParticleSystem>& steam, Kitchen& kitchen) {
    // The parts are stacked from the floor: base 0 to 0.5, chamber 0.5 to 0.8, top 0.8 to 0.9,
    // which ends level with the counter. Changing one height means shifting the parts above it.
    auto oven = scene.Object("Oven").Position({1.4f, 0, kCounterZ}).Tag("Environment");
    auto base = oven.Child("Base").LocalPosition({0, 0.25f, 0});
    Box(base, {0.5f, 0.5f, 0.6f});
    looks.Give(base, "Cube", {0.2f, 0.2f, 0.22f, 1});
    auto smoke = base.Child("Smoke").LocalPosition({0, 0.7f, 0});
    auto& smokeEffect = smoke.Add<engine::ParticleSystem>();
    // Stored before the chamber is made, because the chamber's volume takes its temperature from
    // this surface and dereferences the pointer.
    kitchen.oven = &base.Add<HeatingSurface>([&](HeatingSurface& surface) {
        surface.smokeParticles = Ref<engine::ParticleSystem>(smokeEffect);
        // The roast recipe accepts 150 to 300, so between 280 and 300 the oven is past its smoke
        // threshold and still within the range for roasting.
        surface.minSmokeTemperature = 280.0f;
        surface.temperature = 20.0f;  // off until the other participant sets it
    });
    Box(oven.Child("Top").LocalPosition({0, 0.85f, 0}), {0.5f, 0.1f, 0.6f});
    auto chamber = oven.Child("Chamber").LocalPosition({0, 0.65f, 0});
    // A trigger, so meat can be put inside; the base below and the top above are solid.
    Box(chamber, {0.4f, 0.3f, 0.5f}, true);
    chamber.Add<CookingVolume>([&](CookingVolume& volume) {
        volume._recipeCollection = Collection(
            {MakeRecipe("Roast kebap", {k.kebapMeat}, k.roastKebap, 8.0f, 150.0f, 300.0f)});
        // Unlike the pot and the pan, the chamber has no VariableTemperature of its own. It reads
        // the base's temperature, so a new setting applies to it directly.
        volume._temperature = Ref<Temperature>(*kitchen.oven);
        volume._cookOnCollision = true;
        volume._cookingParticleSystemTemplate = steam;
    });
}

// The goods elevator at the counter's left end: fridge (onions), ice and kebap goods, each
// stocked by respawn points, and the stasis that keeps what is left inside with its goods.
void BuildElevator(engine::SceneBatch& scene, Looks& looks, const Kinds& k, Kitchen& kitchen) {
    // The elevator's floor is level with the counter. The shaft is 0.5 wide, so it covers x from
    // -1.6 to -1.1 and meets the counter's left edge.
    const vec3 floor{-1.35f, kCounterTop, kCounterZ};
    Block(scene, looks, "ElevatorShaft", {floor.x, floor.y / 2, floor.z}, {0.5f, floor.y, 0.6f},
          {0.3f, 0.3f, 0.35f, 1});
    // Inactive until the event of stage 1, so onions, ice and kebap meat are out of reach during
    // stage 0.
    auto elevator = scene.Object("Elevator").Position(floor).Active(false);
    auto door = elevator.Child("Door").LocalPosition({0, 0.25f, -0.3f});
    looks.Give(door, "Door", {0.6f, 0.6f, 0.65f, 1});
    auto& animator = door.Add<engine::Animator>();
    auto& audio = elevator.Add<engine::AudioSource>();
    auto fridge = elevator.Child("Fridge");
    // Two spots, because the soup takes two onions. At x of -0.1 and 0.1 with boxes 0.12 wide they
    // leave a gap of 8 cm between them.
    Stock(fridge, "OnionSpot1", {-0.1f, 0.06f, 0}, k.onion, 2.0f);
    Stock(fridge, "OnionSpot2", {0.1f, 0.06f, 0}, k.onion, 2.0f);
    // The ice and kebap spots stand at the same point and reach 2 cm into both onion spots, so
    // there is room for only one group at a time. Each group has a parent object of its own, which
    // the manager is given to handle as a whole.
    auto ice = elevator.Child("Ice");
    Stock(ice, "IceSpot", {0, 0.06f, 0}, k.ice, 2.0f);
    auto kebap = elevator.Child("Kebap");
    Stock(kebap, "KebapSpot", {0, 0.06f, 0}, k.kebapMeat, 2.0f);
    kitchen.elevator = &elevator.Add<ElevatorManager>([&](ElevatorManager& manager) {
        manager.initOnAwake = true;
        manager.doorAnimator = Ref<engine::Animator>(animator);
        manager.fridge = Ref<engine::GameObject>(fridge.gameObject());
        manager.ice = Ref<engine::GameObject>(ice.gameObject());
        manager.kebap = Ref<engine::GameObject>(kebap.gameObject());
        manager.audioSource = Ref<engine::AudioSource>(audio);
        manager.elevatorSound = std::make_shared<engine::AudioClip>("ElevatorHum", 1.5f);
        manager.bellSound = std::make_shared<engine::AudioClip>("Bell", 0.5f);
    });
    // Slightly smaller than the shaft, 0.45 by 0.55 against 0.5 by 0.6, and 0.5 high from the
    // elevator's floor, so it covers the goods without reaching over the counter.
    auto inside = elevator.Child("Inside").LocalPosition({0, 0.25f, 0});
    Box(inside, {0.45f, 0.5f, 0.55f}, true);
    inside.Add<ElevatorInteractableStasis>([&](ElevatorInteractableStasis& stasis) {
        // Needs the manager created just above; the pointer is dereferenced here.
        stasis.elevatorManager = Ref<ElevatorManager>(*kitchen.elevator);
    });
}

// A recipe card: a thin grabbable box in the colour of its dish.
ObjectBuilder Card(engine::SceneBatch& scene, Looks& looks, const std::string& name, vec4 colour) {
    // A prefab rather than a placed object, since the dispenser is given it as something to hand
    // out.
    auto card = scene.Prefab(name);
    // The card gets a kinematic body without gravity and no throw module, so unlike food it has
    // nothing here that would make it fall or fly when released.
    Handle(card, {0.1f, 0.005f, 0.15f});
    card.Add<MoveOnMoveModule>();
    looks.Give(card, "Card", colour);
    return card;
}

// The card dispenser at the back of the counter: pulling its handle hands out a card of the
// stage once a refill has been allowed.
void BuildDispenser(engine::SceneBatch& scene, Looks& looks, Kitchen& kitchen) {
    auto dispenser = scene.Object("CardDispenser").Position({0.45f, kCounterTop + 0.05f, 0.9f});
    looks.Give(dispenser.Child("Body").LocalPosition({0, 0.05f, 0.05f}), "Cube",
               {0.3f, 0.5f, 0.3f, 1});
    // Handle and flap are objects of their own, placed in world coordinates and not as children of
    // the dispenser, so moving the dispenser does not take them along.
    auto handle = scene.Object("CardHandle").Position({0.45f, kCounterTop + 0.12f, 0.75f});
    Handle(handle, {0.08f, 0.04f, 0.04f});
    looks.Give(handle, "Handle", {0.8f, 0.8f, 0.2f, 1});
    auto& slider = handle.Add<LinearGrabModule>([](LinearGrabModule& module) {
        // The player looks along +z, so -0.15 is a pull of 15 cm towards them, from z = 0.75 to
        // 0.60.
        module._movementConstraint = {0, 0, -0.15f};
    });
    auto flap = scene.Object("CardFlap").Position({0.45f, kCounterTop + 0.02f, 0.8f});
    looks.Give(flap, "Flap", {0.3f, 0.5f, 0.3f, 1});
    // The flap is tied to the handle's progress, with a travel of 5 cm upwards. The module is
    // added to the handle, beside the slider, and only refers to the flap.
    handle.Add<MirrorProgressToMovement>([&](MirrorProgressToMovement& mirror) {
        mirror._influencedTransform = Ref<engine::Transform>(flap.transform());
        mirror._movementConstraint = {0, 0.05f, 0};
        mirror.singleDir = true;
    });
    // The index is the stage, counted from 0 as in unlockStages; the last stage has two cards. A
    // new stage needs an entry here, an order, and a larger size for both lists of events in
    // BuildKitchen.
    std::vector<RefillRecipe::Recipes> stages(3);
    stages[0].recipes = {Ref<engine::GameObject>(
        Card(scene, looks, "CardTomatoSauce", {0.6f, 0.05f, 0.05f, 1}).gameObject())};
    stages[1].recipes = {Ref<engine::GameObject>(
        Card(scene, looks, "CardOnionSoup", {0.9f, 0.8f, 0.4f, 1}).gameObject())};
    stages[2].recipes = {Ref<engine::GameObject>(
                             Card(scene, looks, "CardKebap", {0.55f, 0.3f, 0.15f, 1}).gameObject()),
                         Ref<engine::GameObject>(
                             Card(scene, looks, "CardRoast", {0.6f, 0.35f, 0.1f, 1}).gameObject())};
    kitchen.dispenser = &dispenser.Add<RefillRecipe>([&](RefillRecipe& refill) {
        refill.stages = stages;
        // Starts enabled, so the first card does not wait for a delivery. Later permission comes
        // through Refill, which BuildKitchen ties to a completed recipe.
        refill.refillEnabled = true;
        refill.linearGrabModule = Ref<LinearGrabModule>(slider);
    });
}

// The delivery hatch at the counter's right end: a tray the food is put into, and a door in
// front of it that slides up to open; sliding it shut checks what is in the tray. The rating
// screen above it shows the result.
void BuildHatch(engine::SceneBatch& scene, Looks& looks, Kitchen& kitchen) {
    auto hatch = scene.Object("Hatch").Position({0.9f, kCounterTop, kCounterZ});
    // The tray is a trigger 0.2 high with its centre at 0.1, so it stands on the counter and food
    // can be laid into it.
    auto tray = hatch.Child("Tray").LocalPosition({0, 0.1f, 0.05f});
    Box(tray, {0.3f, 0.2f, 0.3f}, true);
    looks.Give(hatch.Child("Frame").LocalPosition({0, 0.15f, 0}), "HatchFrame",
               {0.5f, 0.35f, 0.2f, 1});
    auto door = hatch.Child("Door").LocalPosition({0, 0.15f, -0.25f});
    Handle(door, {0.3f, 0.3f, 0.02f});
    looks.Give(door, "HatchDoor", {0.6f, 0.4f, 0.25f, 1});
    auto& slider = door.Add<LinearGrabModule>([](LinearGrabModule& module) {
        // The door is 0.3 high and slides up by the same 0.3. Fully open, its lower edge is at
        // 0.3, clear of the tray's top at 0.2.
        module._movementConstraint = {0, 0.3f, 0};
    });
    // The component sits on the tray, whose collider notices the food, and is given the door's
    // slider so it can tell when the door is shut.
    kitchen.hatch = &tray.Add<FoodHole>(
        [&](FoodHole& hole) { hole.linearGrabModule = Ref<LinearGrabModule>(slider); });

    auto screen = scene.Object("RatingScreen").Position({0.9f, 1.7f, 1.0f});
    // Image and audio source come first because the rating screen is handed references to both.
    auto& image = screen.Add<engine::Image>();
    auto& audio = screen.Add<engine::AudioSource>();
    kitchen.rating = &screen.Add<RatingScreen>([&](RatingScreen& r) {
        r.image = Ref<engine::Image>(image);
        r.audioSource = Ref<engine::AudioSource>(audio);
        r.empty = std::make_shared<engine::Sprite>("RatingEmpty");
        r.ratingDisplay.happy = std::make_shared<engine::Sprite>("RatingHappy");
        r.ratingDisplay.meh = std::make_shared<engine::Sprite>("RatingMeh");
        r.ratingDisplay.sad = std::make_shared<engine::Sprite>("RatingSad");
        r.printingRequest = std::make_shared<engine::Sprite>("PrintingRequest");
        r.ratingGood = std::make_shared<engine::AudioClip>("RatingGood", 1.0f);
        r.ratingMeh = std::make_shared<engine::AudioClip>("RatingMeh", 1.0f);
        r.ratingBad = std::make_shared<engine::AudioClip>("RatingBad", 1.0f);
    });
}

// The room's other props: ambient heat, lamps, the trash bin, the floor that swallows what falls.
void BuildRoom(engine::SceneBatch& scene, Looks& looks) {
    // The same 20 degrees as the oven starts with, so an oven that has not been set is no warmer
    // than the room.
    scene.Object("Room").Add<AmbientTemperature>(
        [](AmbientTemperature& room) { room.temperature = 20.0f; });
    // The floor destroys anything loose that lands on it; what is tagged stays.
    auto floor = Block(scene, looks, "Floor", {0, -0.05f, 0}, {6, 0.1f, 6}, {0.4f, 0.4f, 0.45f, 1});
    // Block has just tagged the floor "Environment", so the new tag must be set after that call or
    // it would be overwritten.
    floor.Tag("Untagged").Add<DestroyOnCollision>();
    for (auto [name, x] : {std::pair{"Lamp1", -0.6f}, std::pair{"Lamp2", 0.6f}}) {
        auto lamp = scene.Object(name).Position({x, 2.4f, kCounterZ});
        auto& light = lamp.Add<engine::Light>([](engine::Light& l) {
            l.SetType(engine::Light::Type::Point);
            l.SetRange(4.0f);
        });
        auto shade = lamp.Child("Shade");
        looks.Give(shade, "LampShade", {1.0f, 0.95f, 0.8f, 1});
        lamp.Add<LampController>([&](LampController& controller) {
            controller.light = Ref<engine::Light>(light);
            // Give must run first, since it is what adds the MeshRenderer looked up here.
            controller.lightShine =
                Ref<engine::MeshRenderer>(shade.gameObject().GetComponent<engine::MeshRenderer>());
        });
    }
    // The trash bin beside the player: its lid opens for what is thrown in, its bottom destroys it.
    auto bin = scene.Object("TrashBin").Position({-0.7f, 0.3f, 0.2f}).Tag("Environment");
    looks.Give(bin, "Bin", {0.25f, 0.3f, 0.25f, 1});
    // The opening lies at a height of 0.3 + 0.3 = 0.6 and the bottom at 0.35. Both are triggers,
    // so food drops through the opening, where the lid reacts, and is destroyed only on reaching
    // the bottom.
    auto opening = bin.Child("Opening").LocalPosition({0, 0.3f, 0});
    Box(opening, {0.3f, 0.1f, 0.3f}, true);
    opening.Add<engine::Animator>();
    opening.Add<TrashDoor>();
    auto bottom = bin.Child("Bottom").LocalPosition({0, 0.05f, 0});
    Box(bottom, {0.3f, 0.1f, 0.3f}, true);
    bottom.Add<DestroyOnCollision>();
}

// Makes the shared things first, then the areas, then the wiring. Looks and Kitchen are locals, so
// a reload starts with new meshes and empty pointers.
void BuildKitchen(engine::Engine& e) {
    engine::SceneBatch scene(e);
    Looks looks;
    Kitchen kitchen;
    // The kinds come before the areas because recipes and stock spots copy these pointers; a kind
    // that was still null would be passed on as null.
    const Kinds k = MakeKinds(scene, looks);
    // One template serves the pot, the pan and the oven.
    auto steam = scene.Prefab("CookingSteam");
    auto& steamEffect = steam.Add<engine::ParticleSystem>();
    const Ref<engine::ParticleSystem> steamRef(steamEffect);

    BuildRoom(scene, looks);
    BuildCounterAndStove(scene, looks, k, steamRef, kitchen);
    BuildOven(scene, looks, k, steamRef, kitchen);
    BuildElevator(scene, looks, k, kitchen);
    BuildDispenser(scene, looks, kitchen);
    BuildHatch(scene, looks, kitchen);
    BuildPlayer(scene, looks);

    // Progress: each stage sets its order and switches on its part of the kitchen.
    auto flow = scene.Object("GameFlow");
    auto& progress = flow.Add<UnlockProgress>();
    // Kept as a reference as well as in the record, because the network parts and the stage events
    // below use it.
    kitchen.progress = &progress;
    flow.Add<GameManager>(
        [&](GameManager& manager) { manager.unlockProgress = Ref<UnlockProgress>(progress); });
    kitchen.advance = &flow.Add<SetUnlockProgress>();
    auto network = scene.Object("Network");
    network.Add<SocketSend>([&](SocketSend& send) {
        send.unlockProgress = Ref<UnlockProgress>(progress);
        send.answerCallOnStart = true;
    });
    // Gives incoming messages their targets, so the other participant can act on the kitchen. What
    // is called stove here is the oven's base, not the plates on the counter. The builders for the
    // oven, elevator and dispenser must have run before this.
    network.Add<SocketReceive>([&](SocketReceive& receive) {
        receive.stove = Ref<HeatingSurface>(*kitchen.oven);
        receive.elevatorManager = Ref<ElevatorManager>(*kitchen.elevator);
        receive.refillRecipe = Ref<RefillRecipe>(*kitchen.dispenser);
        receive.unlockProgress = Ref<UnlockProgress>(progress);
    });
    // A display of its own for this scene, under the same object name as the lobby's.
    auto& code = Display(scene, "RoomCodeDisplay", {-0.9f, 1.9f, 1.0f});
    scene.Object("RoomCode").Add<GetRoomCode>([&](GetRoomCode& room) {
        room.roomCodeDisplay = Ref<engine::Text>(code);
    });

    // The position in the list is the stage: 0 for sauce, 1 for onion soup, 2 for grilled kebap.
    // The pointers go to the components, so they stay valid while the vector grows.
    std::vector<SetGoalRecipe*> orders;
    for (auto [name, kinds] : {std::pair{"OrderTomatoSauce", std::vector<Kind>{k.sauce}},
                               std::pair{"OrderOnionSoup", std::vector<Kind>{k.onionSoup}},
                               std::pair{"OrderKebap", std::vector<Kind>{k.grilledKebap}}}) {
        orders.push_back(&flow.Child(name).Add<SetGoalRecipe>(
            [&](SetGoalRecipe& goal) { *goal.wantedIngredients = kinds; }));
    }
    // Sized before any listener is added, as indexing an empty vector would be out of bounds.
    progress.unlockStages.resize(3);
    auto switchOn = [](engine::GameObject& object) { object.SetActive(true); };
    // Each stage has two listeners: one passes its order to the hatch, the other switches on what
    // the order needs. Nothing is switched off again here, so stage 2 still has the elevator,
    // which supplies its kebap meat.
    progress.unlockStages[0].AddListener(*orders[0], &SetGoalRecipe::UpdateFoodHole);
    progress.unlockStages[0].AddListener(*kitchen.crate, switchOn);
    progress.unlockStages[1].AddListener(*orders[1], &SetGoalRecipe::UpdateFoodHole);
    progress.unlockStages[1].AddListener(kitchen.elevator->gameObject(), switchOn);
    progress.unlockStages[2].AddListener(*orders[2], &SetGoalRecipe::UpdateFoodHole);
    progress.unlockStages[2].AddListener(*kitchen.pan, switchOn);

    // A delivery is rated on the screen; a good one clears the tray and moves on a stage.
    kitchen.hatch->onCheckSuccess.AddListener(*kitchen.rating, &RatingScreen::SubmitState);
    // All three events get the same listener, so whichever recipe is completed, progress moves on
    // by one step. That step leads back to unlockStages above, which sets the next order and so
    // closes the loop.
    kitchen.rating->onRecipeCompleted.resize(3);
    for (auto& stage : kitchen.rating->onRecipeCompleted)
        stage.AddListener(*kitchen.advance, &SetUnlockProgress::IncrementUnlockProgress);
    // These belong to every completion and are therefore added once, not per stage: the tray is
    // emptied so the old dish is not part of the next delivery, and the dispenser may give out
    // another card.
    kitchen.rating->onEveryRecipeCompleted.AddListener(*kitchen.hatch, &FoodHole::DestroyContent);
    kitchen.rating->onEveryRecipeCompleted.AddListener(*kitchen.dispenser, &RefillRecipe::Refill);

    // Diagnostics: the console and the panel on the side wall, and a held B button to leave.
    auto& console = Display(scene, "DebugConsole", {-1.9f, 1.6f, 0.5f});
    // Console and panel hang at x = -1.9 and 1.9, on opposite sides of the player.
    scene.Object("Console").Add<DebugUI>([&](DebugUI& ui) {
        ui.textMesh = Ref<engine::Text>(console);
        ui.maxLines = 16;
    });
    auto& panel = Display(scene, "DebugPanel", {1.9f, 1.6f, 0.5f});
    scene.Object("Stats").Add<DebugStats>([&](DebugStats& stats) {
        stats.text = Ref<engine::Text>(panel);
        stats.refillRecipe = Ref<RefillRecipe>(*kitchen.dispenser);
    });
    // Fetched from the object because the reference returned when the manager was added was not
    // kept.
    auto* manager = flow.gameObject().GetComponent<GameManager>();
    scene.Object("LeaveButton").Add<DebugButton>([&](DebugButton& button) {
        button.button = engine::XRButton::Two;
        // Leaving takes a hold of 2 s, four times as long as opening the kitchen from the lobby.
        button.pressDuration = 2.0f;
        button.onPressEvent.AddListener(*manager, [](GameManager& m) { m.LoadScene(kStart); });
    });
}

}  // namespace

// Only stores the builders; nothing is built until the manager calls one. The lambdas capture
// nothing, so they carry no state from one load to the next. The lobby has index 0 and the kitchen
// 1.
void Register(engine::SceneManager& scenes) {
    scenes.Register(kStart, 0, [](engine::Engine& e, engine::Scene&) { BuildStart(e); });
    scenes.Register(kKitchen, 1, [](engine::Engine& e, engine::Scene&) { BuildKitchen(e); });
}

}  // namespace kitchen_scenes
