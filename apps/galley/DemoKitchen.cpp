#include "apps/galley/DemoKitchen.h"

#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/xr/SimulatedXRInput.h"
#include "engine/xr/XRCameraRig.h"
#include "game/cooking/AmbientTemperature.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/HeatingSurface.h"
#include "game/cooking/Ingredient.h"
#include "game/cooking/IngredientSO.h"
#include "game/cooking/Recipe.h"
#include "game/cooking/RecipeCollection.h"
#include "game/cooking/VariableTemperature.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/MoveOnMoveModule.h"

namespace {

using engine::GameObject;
using engine::Ref;
using glm::vec3;

constexpr vec3 kStoveTop{0.0f, 1.0f, 0.0f};
constexpr vec3 kCounterTop{0.6f, 1.0f, 0.0f};
constexpr float kTomatoRadius = 0.04f;

GameObject& Place(engine::Engine& e, const std::string& name, vec3 position) {
    GameObject& go = e.CreateGameObject(name);
    go.transform().SetPosition(position);
    return go;
}

engine::BoxCollider& Box(GameObject& go, vec3 size, bool trigger = false) {
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
}

// An ingredient kind whose template is a small dynamic ball that can be held and cooked.
std::shared_ptr<IngredientSO> Kind(engine::Engine& e, const std::string& name, glm::vec4 colour,
                                   const std::shared_ptr<engine::Mesh>& mesh) {
    auto kind = std::make_shared<IngredientSO>(name);
    GameObject& prefab = e.CreatePrefab(name);
    auto& body = prefab.AddComponent<engine::Rigidbody>();
    body.SetMass(0.2f);
    prefab.AddComponent<engine::SphereCollider>().SetRadius(kTomatoRadius);
    prefab.AddComponent<engine::MeshFilter>().SetSharedMesh(mesh);
    auto material = std::make_shared<engine::Material>(name);
    material->SetTexture("_Texture", std::make_shared<engine::Texture>(name));
    material->SetColor("_Color", colour);
    prefab.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
    prefab.AddComponent<ModularInteract>();
    prefab.AddComponent<MoveOnMoveModule>();
    auto& ingredient = prefab.AddComponent<Ingredient>();
    ingredient.ingredientSo = kind;
    kind->ingredientTemplate = Ref<Ingredient>(ingredient);
    return kind;
}

// The player's right hand, below the rig's right anchor.
void BuildPlayer(engine::Engine& e) {
    GameObject& rigObject = e.CreateGameObject("OVRCameraRig");
    GameObject& left = e.CreateGameObject("LeftHandAnchor");
    GameObject& right = e.CreateGameObject("RightHandAnchor");
    left.transform().SetParent(&rigObject.transform(), false);
    right.transform().SetParent(&rigObject.transform(), false);
    auto& rig = rigObject.AddComponent<engine::XRCameraRig>();
    rig.trackingSpace = Ref<engine::Transform>(rigObject.transform());
    rig.leftHandAnchor = Ref<engine::Transform>(left.transform());
    rig.rightHandAnchor = Ref<engine::Transform>(right.transform());

    GameObject& hand = e.CreateGameObject("RightHand");
    hand.SetActive(false);  // configured before its creation step
    hand.transform().SetParent(&right.transform(), false);
    auto& handBody = hand.AddComponent<engine::Rigidbody>();
    handBody.SetKinematic(true);
    handBody.SetUseGravity(false);
    GameObject& volume = e.CreateGameObject("GrabVolume");
    volume.transform().SetParent(&hand.transform(), false);
    auto& reach = volume.AddComponent<engine::SphereCollider>();
    reach.SetRadius(0.1f);
    reach.SetTrigger(true);
    GameObject& grip = e.CreateGameObject("GripPoint");
    grip.transform().SetParent(&hand.transform(), false);
    auto& grabber = hand.AddComponent<Grabber>();
    grabber.m_controller = engine::XRController::RightTouch;
    grabber.m_grabVolumes = {Ref<engine::Collider>(reach)};
    grabber.m_gripTransform = Ref<engine::Transform>(grip.transform());
    grabber.m_parentTransform = Ref<engine::Transform>(right.transform());
    grabber.audioSource = Ref<engine::AudioSource>(hand.AddComponent<engine::AudioSource>());
    hand.SetActive(true);
}

void BuildKitchen(engine::Engine& e) {
    Place(e, "Room", {0, 0, 0}).AddComponent<AmbientTemperature>().temperature = 20.0f;

    // The stove plate: a static slab whose top is kStoveTop, with its smoke above it.
    GameObject& stove = Place(e, "StovePlate", kStoveTop - vec3(0, 0.05f, 0));
    Box(stove, {0.4f, 0.1f, 0.4f});
    GameObject& smoke = Place(e, "StoveSmoke", kStoveTop + vec3(0, 0.3f, 0));
    auto& plate = stove.AddComponent<HeatingSurface>();
    plate.smokeParticles = Ref<engine::ParticleSystem>(smoke.AddComponent<engine::ParticleSystem>());
    plate.minSmokeTemperature = 150.0f;
    plate.temperature = 200.0f;

    // The counter the tomato lies on.
    Box(Place(e, "Counter", kCounterTop - vec3(0, 0.05f, 0)), {0.3f, 0.1f, 0.3f});

    // The pot: a heavy dynamic base standing on the plate, and its inside as a trigger above it.
    GameObject& pot = Place(e, "Pot", kStoveTop + vec3(0, 0.05f, 0));
    Box(pot, {0.3f, 0.1f, 0.3f});
    pot.AddComponent<engine::Rigidbody>().SetMass(2.0f);
    auto& potHeat = pot.AddComponent<VariableTemperature>();
    GameObject& inside = e.CreateGameObject("PotInside");
    inside.transform().SetParent(&pot.transform(), false);
    inside.transform().SetLocalPosition({0, 0.15f, 0});
    Box(inside, {0.28f, 0.2f, 0.28f}, true);

    auto mesh = std::make_shared<engine::Mesh>("Sphere");
    auto tomato = Kind(e, "Tomato", {0.9f, 0.1f, 0.1f, 1.0f}, mesh);
    auto sauce = Kind(e, "TomatoSauce", {0.6f, 0.05f, 0.05f, 1.0f}, mesh);
    auto recipes = std::make_shared<RecipeCollection>();
    auto recipe = std::make_shared<Recipe>("TomatoSauce");
    recipe->ingredientSos = {tomato};
    recipe->product = sauce;
    recipe->conditions = Recipe::Conditions{4.0f, 60.0f, 250.0f};
    recipes->recipes.push_back(recipe);

    auto& volume = inside.AddComponent<CookingVolume>();
    volume._recipeCollection = recipes;
    volume._temperature = Ref<Temperature>(potHeat);
    volume._cookOnCollision = true;
    GameObject& steam = e.CreatePrefab("CookingSteam");
    volume._cookingParticleSystemTemplate = Ref<engine::ParticleSystem>(steam.AddComponent<engine::ParticleSystem>());

    engine::Object::Instantiate(tomato->ingredientTemplate->gameObject(),
                                kCounterTop + vec3(0, kTomatoRadius + 0.002f, 0),
                                glm::quat(1, 0, 0, 0));
    BuildPlayer(e);
}

// The scripted right hand: down onto the tomato, squeeze, over the pot, open.
void ScriptPlayer(engine::SimulatedXRInput& input, engine::Engine& e) {
    const auto right = engine::XRController::RightTouch;
    const vec3 overTomato = kCounterTop + vec3(0, 0.3f, 0);
    const vec3 atTomato = kCounterTop + vec3(0, kTomatoRadius + 0.01f, 0);
    const vec3 overPot = kStoveTop + vec3(0, 0.4f, 0);
    const vec3 lifted = kCounterTop + vec3(0, 0.5f, 0);
    const vec3 carried = kStoveTop + vec3(0, 0.5f, 0);  // high enough to pass over the pot's rim
    input.MoveAlong(right, {{0.0f, overTomato}, {0.5f, overTomato}, {1.0f, atTomato},
                            {1.4f, atTomato}, {1.9f, lifted}, {2.4f, carried}, {2.6f, overPot}});
    struct Step {
        float time;
        float grip;
    };
    auto grips = std::make_shared<std::vector<Step>>(std::vector<Step>{{1.2f, 1.0f}, {2.8f, 0.0f}});
    e.latePhase().Add([&input, grips, right] {
        // Before the anchors move, so the hand reads the new grip in the next frame.
        while (!grips->empty() && engine::Time::time() >= grips->front().time) {
            input.SetGrip(right, grips->front().grip);
            grips->erase(grips->begin());
        }
    });
}

}  // namespace

DemoKitchen::DemoKitchen()
    : engine_(std::make_unique<engine::Engine>()),
      input_(std::make_unique<engine::SimulatedXRInput>(*engine_)) {
    engine_->SetFixedDeltaTime(kFrame);
    engine_->scenes().Register("DemoKitchen", 0, [](engine::Engine& e, engine::Scene&) { BuildKitchen(e); });
}

DemoKitchen::~DemoKitchen() {
    capture_.reset();
    engine_.reset();  // the engine goes first: its objects read the input while they shut down
    input_.reset();
}

void DemoKitchen::Begin() {
    if (capture_) throw std::logic_error("the demonstration kitchen has begun already");
    capture_ = std::make_unique<engine::LogCapture>(engine_->logSource());
    engine_->scenes().LoadScene("DemoKitchen");
    ScriptPlayer(*input_, *engine_);
}

void DemoKitchen::Step() {
    if (!capture_) throw std::logic_error("the demonstration kitchen steps only after Begin");
    engine_->Tick(kFrame);
}

float DemoKitchen::seconds() const { return static_cast<float>(engine_->clock().time); }

DemoKitchen::Result DemoKitchen::Finish() const {
    if (!capture_) throw std::logic_error("the demonstration kitchen finishes only after Begin");
    Result result;
    result.seconds = seconds();
    for (const auto& entry : capture_->entries()) result.log.push_back(entry.text);
    result.cookingDone = capture_->Count("Cooking Done");
    if (auto* volume = engine_->FindObjectOfType<CookingVolume>()) {
        for (const auto& entry : *volume->_volumeContents) {
            if (Ingredient* i = entry.get(); i && i->ingredientSo) result.potContents.push_back(i->ingredientSo->name);
        }
        if (auto* heat = volume->_temperature.get()) result.potTemperature = heat->temperature;
    }
    return result;
}

DemoKitchen::Result DemoKitchen::Run(float seconds) {
    Begin();
    engine_->RunFor(seconds, kFrame);
    return Finish();
}
