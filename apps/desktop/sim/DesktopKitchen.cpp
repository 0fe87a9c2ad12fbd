/*
 * Builds a small working kitchen in code and registers it as a scene, so it needs no content
 * folder. Load hands Build to the scene manager, and Build fills a SceneBatch with the room,
 * stove, pot, ingredients, wall displays and player, using helpers that share one set of meshes.
 * Components point at each other through Ref, which is made from an existing object, so the order
 * of building matters: a target has to be there before the component that names it.
 */
#include "apps/desktop/sim/DesktopKitchen.h"

#include <memory>
#include <string>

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
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/xr/XRCameraRig.h"
#include "game/connection/GetRoomCode.h"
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
#include "game/progress/UnlockProgress.h"

namespace desktop {

namespace {

using engine::Ref;
using glm::vec3;
using glm::vec4;

using Kitchen = DesktopKitchen;

// The unit shapes the window knows by name, shared as assets are.
struct Meshes {
    // The names matter as much as the objects: the scene renderer chooses the shape it draws by
    // passing the mesh's name to MeshLibrary::ShapeFor.
    std::shared_ptr<engine::Mesh> cube = std::make_shared<engine::Mesh>("Cube", 24);
    std::shared_ptr<engine::Mesh> sphere = std::make_shared<engine::Mesh>("Sphere", 515);
    std::shared_ptr<engine::Mesh> cylinder = std::make_shared<engine::Mesh>("Cylinder", 88);
};

// Makes a new material on each call. The colour's alpha also decides how the object is drawn:
// below 1 the scene renderer puts it in the blended pass, at 1 in the opaque one.
std::shared_ptr<engine::Material> Paint(const std::string& name, vec4 colour,
                                        vec4 emission = vec4(0.0f)) {
    auto material = std::make_shared<engine::Material>(name);
    material->SetColor(colour);
    // Left unset when all four components are zero, so HasProperty stays the renderer's test for a
    // glow. The renderer multiplies the emission's rgb by its alpha, so a glow needs an alpha
    // above 0 to show.
    if (emission != vec4(0.0f)) material->SetColor("_EmissionColor", emission);
    return material;
}

// A mesh on its own child, scaled to `size`, so the colliders keep their own sizes.
void Show(engine::ObjectBuilder object, const std::shared_ptr<engine::Mesh>& mesh, vec3 size,
          const std::shared_ptr<engine::Material>& material, vec3 offset = vec3(0.0f)) {
    auto visual = object.Child("Visual").LocalPosition(offset).LocalScale(size);
    visual.Add<engine::MeshFilter>([&](engine::MeshFilter& f) { f.SetSharedMesh(mesh); });
    visual.Add<engine::MeshRenderer>(
        [&](engine::MeshRenderer& r) { r.SetSharedMaterial(material); });
}

// A static block: a box collider and a cube of the same size.
engine::ObjectBuilder Block(engine::SceneBatch& scene, const Meshes& meshes,
                            const std::string& name, vec3 centre, vec3 size, vec4 colour,
                            vec4 emission = vec4(0.0f)) {
    // The object itself stays at scale 1 and has no Rigidbody; the size goes to the collider and
    // to the visual child separately, so both must be given the same value.
    auto block = scene.Object(name).Position(centre);
    block.Add<engine::BoxCollider>([&](engine::BoxCollider& box) { box.SetSize(size); });
    Show(block, meshes.cube, size, Paint(name, colour, emission));
    return block;
}

// An ingredient kind whose template is a small dynamic ball: a unit sphere scaled down, with
// the collider scaled alike.
std::shared_ptr<IngredientSO> Kind(engine::SceneBatch& scene, const Meshes& meshes,
                                   const std::string& name, vec4 colour) {
    // Made before the template because the two point at each other: the ingredient names its kind,
    // and the kind names the ingredient to copy.
    auto kind = std::make_shared<IngredientSO>(name);
    // The scale is the diameter, as the unit sphere is 1 across. The collider's local radius of
    // 0.5 then comes out as 0.5 * 2 * kTomatoRadius, which is kTomatoRadius in the world.
    auto prefab = scene.Prefab(name).LocalScale(vec3(Kitchen::kTomatoRadius * 2.0f));
    prefab.Add<engine::Rigidbody>([](engine::Rigidbody& body) { body.SetMass(0.2f); });
    prefab.Add<engine::SphereCollider>([](engine::SphereCollider& ball) { ball.SetRadius(0.5f); });
    // The mesh sits on the scaled object itself, not on a child as Show would have it, so one
    // scale serves both the ball that is seen and the one that collides.
    prefab.Add<engine::MeshFilter>([&](engine::MeshFilter& f) { f.SetSharedMesh(meshes.sphere); });
    auto material = Paint(name, colour);
    prefab.Add<engine::MeshRenderer>(
        [&](engine::MeshRenderer& r) { r.SetSharedMaterial(material); });
    prefab.Add<ModularInteract>();
    prefab.Add<MoveOnMoveModule>();
    auto& ingredient = prefab.Add<Ingredient>([&](Ingredient& i) { i.ingredientSo = kind; });
    kind->ingredientTemplate = Ref<Ingredient>(ingredient);
    return kind;
}

// Hangs one hand under its tracking anchor: a kinematic body, a trigger that senses what is in
// reach, a visible ball, and a Grabber tied to all of these and to the given controller.
void BuildHand(const Meshes& meshes, engine::ObjectBuilder anchor, engine::XRController controller,
               const std::string& name) {
    auto hand = anchor.Child(name);
    hand.Add<engine::Rigidbody>([](engine::Rigidbody& body) {
        // The hand has to stay where its anchor carries it, so contacts and gravity must not move
        // it.
        body.SetKinematic(true);
        body.SetUseGravity(false);
    });
    // A trigger reports overlaps without pushing, so the hand can close around an object instead
    // of knocking it away. Its 0.08 radius reaches well past the visible ball, which is 0.05
    // across and so 0.025 in radius.
    auto& reach =
        hand.Child("GrabVolume").Add<engine::SphereCollider>([](engine::SphereCollider& sphere) {
            sphere.SetRadius(0.08f);
            sphere.SetTrigger(true);
        });
    Show(hand, meshes.sphere, vec3(0.05f), Paint(name, {0.95f, 0.8f, 0.65f, 1.0f}));
    auto grip = hand.Child("GripPoint");
    auto& audio = hand.Add<engine::AudioSource>();
    // Added last, since its references need the trigger, grip point and audio source made above.
    // The parent transform is the anchor, not the hand.
    hand.Add<Grabber>([&](Grabber& grabber) {
        grabber.m_controller = controller;
        grabber.m_grabVolumes = {Ref<engine::Collider>(reach)};
        grabber.m_gripTransform = Ref<engine::Transform>(grip.transform());
        grabber.m_parentTransform = Ref<engine::Transform>(anchor.transform());
        grabber.audioSource = Ref<engine::AudioSource>(audio);
    });
}

// Builds the tracked rig: three anchors under one object, with a hand on the left and right ones.
void BuildPlayer(engine::SceneBatch& scene, const Meshes& meshes) {
    auto rigObject = scene.Object("OVRCameraRig").Position(Kitchen::kRigPosition);
    auto eye = rigObject.Child("CenterEyeAnchor");
    auto left = rigObject.Child("LeftHandAnchor");
    auto right = rigObject.Child("RightHandAnchor");
    rigObject.Add<engine::XRCameraRig>([&](engine::XRCameraRig& rig) {
        // The rig object is its own tracking space, so head and hand poses count from
        // kRigPosition; moving that object moves the whole player.
        rig.trackingSpace = Ref<engine::Transform>(rigObject.transform());
        rig.centerEyeAnchor = Ref<engine::Transform>(eye.transform());
        rig.leftHandAnchor = Ref<engine::Transform>(left.transform());
        rig.rightHandAnchor = Ref<engine::Transform>(right.transform());
    });
    BuildHand(meshes, left, engine::XRController::LeftTouch, "LeftHand");
    BuildHand(meshes, right, engine::XRController::RightTouch, "RightHand");
}

// Fills the scene from nothing each time it is loaded. Heights count from y 0, the floor's upper
// face: its centre is at -0.05 and half its thickness is 0.05.
void Build(engine::Engine& e) {
    engine::RenderSettings::SetAmbientLight({0.3f, 0.3f, 0.32f, 1.0f});
    const Meshes meshes;
    engine::SceneBatch scene(e);
    scene.Object("Room").Add<AmbientTemperature>(
        [](AmbientTemperature& room) { room.temperature = 20.0f; });
    scene.Object("Progress").Add<UnlockProgress>();

    Block(scene, meshes, "Floor", {0.0f, -0.05f, 0.0f}, {4.0f, 0.1f, 4.0f},
          {0.35f, 0.35f, 0.38f, 1.0f});
    Block(scene, meshes, "Wall", {0.0f, 1.5f, 0.8f}, {4.0f, 3.0f, 0.2f}, Kitchen::kWallColour);
    auto lamp = scene.Object("Lamp").Position({0.2f, 2.3f, -0.4f});
    // The renderer fades a lamp by (1 - (distance / range)^2)^2, so with a range of 6 a surface 3
    // m away gets 0.5625 of the light and one at 6 m none.
    lamp.Add<engine::Light>([](engine::Light& light) {
        light.SetType(engine::Light::Type::Point);
        light.SetIntensity(1.2f);
        light.SetRange(6.0f);
    });
    // The light sits at the bulb's centre, behind every outer face, so it adds nothing to the bulb
    // itself; the emission is what makes it look lit.
    Show(lamp, meshes.sphere, vec3(0.08f), Paint("Bulb", vec4(1.0f), {1.0f, 0.95f, 0.8f, 1.0f}));

    // The stove: a cabinet and a hot plate whose top is kStoveTop, with its smoke above it.
    const vec3 plateCentre = Kitchen::kStoveTop - vec3(0, Kitchen::kPlateSize.y * 0.5f, 0);
    // Half the height of 0.9 is the centre's 0.45, so the cabinet stands on the floor.
    Block(scene, meshes, "Stove", {0.0f, 0.45f, 0.0f}, {0.5f, 0.9f, 0.5f},
          {0.3f, 0.3f, 0.3f, 1.0f});
    auto plate = Block(scene, meshes, "StovePlate", plateCentre, Kitchen::kPlateSize,
                       Kitchen::kPlateColour, {0.25f, 0.03f, 0.0f, 1.0f});
    // Made before the heating surface, which keeps a reference to it.
    auto& smoke = scene.Object("StoveSmoke")
                      .Position(Kitchen::kStoveTop + vec3(-0.14f, 0.05f, -0.14f))
                      .Add<engine::ParticleSystem>();
    // The plate starts at 200, already above the 150 set as its smoke threshold.
    plate.Add<HeatingSurface>([&](HeatingSurface& surface) {
        surface.smokeParticles = Ref<engine::ParticleSystem>(smoke);
        surface.minSmokeTemperature = 150.0f;
        surface.temperature = 200.0f;
    });

    // The counter the tomato lies on.
    Block(scene, meshes, "Counter", Kitchen::kCounterTop - vec3(0, 0.5f, 0), {0.4f, 1.0f, 0.4f},
          Kitchen::kCounterColour);

    // The pot: a heavy dynamic base standing on the plate, and its inside as a trigger above it.
    auto pot =
        scene.Object("Pot").Position(Kitchen::kStoveTop + vec3(0, Kitchen::kPotSize.y * 0.5f, 0));
    // The pot's centre is half its height above kStoveTop, so this box starts with its underside
    // exactly on the plate. A changed pot size keeps that contact, as the position is worked out
    // from the same constant.
    pot.Add<engine::BoxCollider>([](engine::BoxCollider& box) { box.SetSize(Kitchen::kPotSize); });
    pot.Add<engine::Rigidbody>([](engine::Rigidbody& body) { body.SetMass(2.0f); });
    // A unit cylinder is two units tall.
    Show(pot, meshes.cylinder, Kitchen::kPotSize * vec3(1.0f, 0.5f, 1.0f),
         Paint("Pot", Kitchen::kPotColour));
    auto& potHeat = pot.Add<VariableTemperature>();
    // Centred 0.16 above the pot's centre and 0.2 tall, so it spans 0.06 to 0.26 above that
    // centre. As a child of the pot it moves along when the pot is carried.
    auto inside = pot.Child("PotInside").LocalPosition({0, 0.16f, 0});
    inside.Add<engine::BoxCollider>([](engine::BoxCollider& box) {
        box.SetSize({0.28f, 0.2f, 0.28f});
        // Without the trigger flag this box would be solid, and ingredients would rest on top of
        // it instead of entering.
        box.SetTrigger(true);
    });

    // Both kinds come from the same helper, so the sauce is a ball of the tomato's size and mass
    // in another colour. Only the tomato is placed in the scene below; the sauce is there as the
    // recipe's product.
    auto tomato = Kind(scene, meshes, "Tomato", Kitchen::kTomatoColour);
    auto sauce = Kind(scene, meshes, "TomatoSauce", {0.55f, 0.05f, 0.05f, 1.0f});
    auto recipes = std::make_shared<RecipeCollection>();
    auto recipe = std::make_shared<Recipe>("TomatoSauce");
    // Matching is by kind, so the recipe must hold the very kind object that the tomato's template
    // names, not another one called "Tomato".
    recipe->ingredientSos = {tomato};
    recipe->product = sauce;
    recipe->conditions = Recipe::Conditions{4.0f, 60.0f, 250.0f};
    recipes->recipes.push_back(recipe);
    auto& steam = scene.Prefab("CookingSteam").Add<engine::ParticleSystem>();
    // Sits on the child that has the trigger, but takes its temperature from the pot's component,
    // not straight from the plate.
    inside.Add<CookingVolume>([&](CookingVolume& volume) {
        volume._recipeCollection = recipes;
        volume._temperature = Ref<Temperature>(potHeat);
        volume._cookOnCollision = true;
        volume._cookingParticleSystemTemplate = Ref<engine::ParticleSystem>(steam);
    });
    // Puts one copy of the template on the counter. Its centre is a radius plus 2 mm above the
    // top, so the ball starts clear of the counter and settles onto it; the quaternion, w first,
    // is no rotation.
    engine::Object::Instantiate(tomato->ingredientTemplate->gameObject(),
                                Kitchen::kCounterTop + vec3(0, Kitchen::kTomatoRadius + 0.002f, 0),
                                glm::quat(1, 0, 0, 0));

    // The room code on the wall, as the lobby shows it; the room manager writes into it.
    auto code = scene.Object("RoomCode").Position(Kitchen::kRoomCodePosition);
    auto& text = code.Add<engine::Text>([](engine::Text& t) {
        t.SetText(std::string(Kitchen::kRoomCode));
        t.SetColor(Kitchen::kRoomCodeColour);
    });
    // Refers to the text component added just above, so the code that is written there shows in
    // the colour set here.
    code.Add<GetRoomCode>([&](GetRoomCode& g) { g.roomCodeDisplay = Ref<engine::Text>(text); });

    // A rating picture beside it, as the rating screen shows one.
    scene.Object("RatingPicture")
        .Position(Kitchen::kPicturePosition)
        .Add<engine::Image>([](engine::Image& image) {
            image.SetSprite(std::make_shared<engine::Sprite>("happy"));
            image.SetColor(Kitchen::kPictureTint);
        });

    BuildPlayer(scene, meshes);
}

}  // namespace

// Registers the scene before loading it, as the load finds it by name. The builder captures
// nothing and uses the engine it is handed, so no object has to be kept alive for later loads,
// unlike with AuthoredKitchen.
void DesktopKitchen::Load(engine::Engine& engine) {
    const std::string name(kSceneName);
    engine.scenes().Register(name, 0, [](engine::Engine& e, engine::Scene&) { Build(e); });
    engine.scenes().LoadScene(name);
}

}  // namespace desktop
