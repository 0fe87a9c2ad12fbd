// Cost of the cooking loop: one physics step of a volume that looks up recipes at every step,
// and one frame of many running processes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "game/cooking/CookingProcess.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/Ingredient.h"
#include "game/cooking/Temperature.h"
#include "tests/support/IngredientKinds.h"

namespace {

constexpr float kFrame = 1.0f / 90.0f;

struct Pot {
    engine::Engine engine;
    std::vector<std::shared_ptr<IngredientSO>> kinds;
    std::shared_ptr<RecipeCollection> collection = std::make_shared<RecipeCollection>();
    CookingVolume* volume = nullptr;
    Temperature* heat = nullptr;

    explicit Pot(int kindCount) {
        engine::Log::SetEcho(false);
        engine::SceneBatch scene(engine);
        heat =
            &scene.Object("Heat").Add<Temperature>([](Temperature& t) { t.temperature = 100.0f; });
        auto pan = scene.Object("Pan");
        pan.Add<engine::BoxCollider>([](engine::BoxCollider& trigger) {
            trigger.SetSize(glm::vec3(4.0f));
            trigger.SetTrigger(true);
        });
        volume = &pan.Add<CookingVolume>([this](CookingVolume& v) {
            v._recipeCollection = collection;
            v._temperature = engine::Ref<Temperature>(heat);
        });
        galley_test::KindTemplate shape;
        shape.radius = 0.05f;
        shape.mesh = std::make_shared<engine::Mesh>("Round");
        for (int i = 0; i < kindCount; ++i)
            kinds.push_back(galley_test::MakeKind(engine, "Kind " + std::to_string(i), shape));
    }

    void AddRecipe(std::vector<std::shared_ptr<IngredientSO>> wanted, float minHeat,
                   float maxHeat) {
        auto recipe =
            std::make_shared<Recipe>("Recipe " + std::to_string(collection->recipes.size()));
        recipe->ingredientSos = std::move(wanted);
        recipe->product = recipe->ingredientSos.front();
        recipe->conditions = Recipe::Conditions{1e9f, minHeat, maxHeat};  // never completes
        collection->recipes.push_back(recipe);
    }

    // `count` ingredients inside the trigger, kinds taken in turn.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            const auto& kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
            const int row = i / 10, column = i % 10;
            const glm::vec3 at(0.05f * static_cast<float>(column), 0.05f * static_cast<float>(row),
                               0.0f);
            engine::Object::Instantiate(kind->ingredientTemplate->gameObject(), at,
                                        glm::quat(1, 0, 0, 0));
        }
        engine.Tick(kFrame);  // the trigger lists them
    }
};

// 40 recipes, half multi-ingredient and half single-ingredient, over 50 ingredients. With one
// kind every multi-ingredient recipe passes the kind test; with five the first mismatch stops it.
// Single-ingredient recipes of present kinds have started in the first step, so the steady
// state is the lookup finding every process already running.
void BM_ContinuousVolumePhysicsStep(benchmark::State& state) {
    const int kindCount = static_cast<int>(state.range(0));
    Pot pot(kindCount);
    const auto& k = pot.kinds;
    for (int i = 0; i < 20; ++i) {
        const auto& a = k[static_cast<std::size_t>(i) % k.size()];
        const auto& b = k[static_cast<std::size_t>(i + 1) % k.size()];
        pot.AddRecipe({a, a, b}, 0.0f, 50.0f);  // out of range: no particles, timers restart
        pot.AddRecipe({a}, 0.0f, 50.0f);
    }
    pot.volume->_continousUpdate = true;
    pot.Fill(50);
    pot.volume->FixedUpdate();
    if (pot.volume->volumeContents().size() != 50u) state.SkipWithError("ingredients not listed");
    state.counters["processes"] = static_cast<double>(pot.volume->cookingProcesses().size());
    for (auto _ : state) {
        pot.volume->FixedUpdate();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ContinuousVolumePhysicsStep)->Arg(1)->Arg(5);

// One whole frame (one physics step of 50 resting bodies, then every process's check) with 200
// processes in range: 50 ingredients, each in four single-ingredient recipes. With a particle
// template every check moves its effect; without one every check writes its log line.
void BM_FrameWithRunningProcesses(benchmark::State& state) {
    const bool particles = state.range(0) != 0;
    Pot pot(1);
    for (int i = 0; i < 4; ++i) pot.AddRecipe({pot.kinds[0]}, 0.0f, 200.0f + static_cast<float>(i));
    if (particles) {
        auto& effect =
            engine::SceneBatch(pot.engine).Prefab("Effect").Add<engine::ParticleSystem>();
        pot.volume->_cookingParticleSystemTemplate = engine::Ref<engine::ParticleSystem>(effect);
    }
    pot.volume->_cookOnCollision = true;
    pot.Fill(50);
    pot.engine.Tick(kFrame);
    if (pot.volume->cookingProcesses().size() != 200u)
        state.SkipWithError("expected 200 processes");
    for (auto _ : state) pot.engine.Tick(kFrame);
    state.counters["processes"] = static_cast<double>(pot.volume->cookingProcesses().size());
}
BENCHMARK(BM_FrameWithRunningProcesses)->ArgName("particles")->Arg(1)->Arg(0);

// The same frame with no recipe: the physics step and trigger bookkeeping alone, to subtract.
void BM_FrameWithoutProcesses(benchmark::State& state) {
    Pot pot(1);
    pot.volume->_cookOnCollision = true;
    pot.Fill(50);
    pot.engine.Tick(kFrame);
    for (auto _ : state) pot.engine.Tick(kFrame);
}
BENCHMARK(BM_FrameWithoutProcesses);

}  // namespace
