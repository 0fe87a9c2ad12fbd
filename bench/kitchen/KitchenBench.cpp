// The whole headless session on the authored kitchen: what one frame costs and how many times
// faster than real time the session runs, alone and with extra ingredients lying on a shelf
// behind the player (so the cost of many idle ingredients shows, and whether it grows linearly).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "apps/galley/kitchen/KitchenSession.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/cooking/Ingredient.h"
#include "game/kinds/IngredientSO.h"

namespace {

using Clock = std::chrono::steady_clock;

// A static shelf behind the player, away from everything the script reaches, and `count` copies
// of a kitchen ingredient in a grid just above it, apart from each other. Returns false when the
// kitchen has none.
bool AddIdleIngredients(engine::Engine& engine, int count) {
    if (count == 0) return true;
    const Ingredient* model = nullptr;
    for (const Ingredient* found : engine.FindObjectsOfType<Ingredient>()) {
        if (found->ingredientSo && found->ingredientSo->ingredientTemplate) {
            model = found;
            break;
        }
    }
    if (!model) return false;
    const engine::GameObject& original = model->ingredientSo->ingredientTemplate->gameObject();

    constexpr float kSpacing = 0.15f, kWidth = 6.0f, kDepth = 4.8f, kTop = 0.35f;
    {
        engine::SceneBatch scene(engine);
        auto shelf = scene.Object("BenchShelf").Position({0.0f, kTop - 0.05f, -0.6f - kDepth / 2});
        shelf.Tag("Environment");
        shelf.Add<engine::BoxCollider>([&](engine::BoxCollider& box) {
            box.SetSize({kWidth, 0.1f, kDepth});
        });
    }
    const int columns = static_cast<int>(kWidth / kSpacing);
    for (int i = 0; i < count; ++i) {
        const int rows = static_cast<int>(kDepth / kSpacing);
        const int row = i / columns, column = i % columns, layer = row / rows;
        const glm::vec3 at{-kWidth / 2 + kSpacing * (static_cast<float>(column) + 0.5f),
                           kTop + 0.06f + 0.1f * static_cast<float>(layer),
                           -0.6f - kSpacing * (static_cast<float>(row % rows) + 0.5f)};
        engine::Object::Instantiate(original, at, glm::quat(1, 0, 0, 0));
    }
    return true;
}

void BM_KitchenSession(benchmark::State& state) {
    const int extra = static_cast<int>(state.range(0));
    engine::Log::SetEcho(false);
    double steppedSeconds = 0.0, gameSeconds = 0.0, wholeSeconds = 0.0;
    long long frames = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        KitchenSession session(KitchenSession::Options{KitchenSession::DefaultScript()});
        session.Begin();
        bool added = false;
        Clock::duration stepping{};
        while (!session.over() && session.seconds() < 600.0) {
            if (!added && session.engine().scenes().activeScene().name() == "Kitchen") {
                if (!AddIdleIngredients(session.engine(), extra)) {
                    state.SkipWithError("the kitchen has no ingredient to copy");
                    return;
                }
                added = true;
            }
            const Clock::time_point frame = Clock::now();
            session.Step();
            stepping += Clock::now() - frame;
        }
        const KitchenSession::Result result = session.Finish();
        wholeSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!result.reachedEnd) {
            state.SkipWithError(("the session did not reach its end: " + result.failure).c_str());
            return;
        }
        steppedSeconds += std::chrono::duration<double>(stepping).count();
        gameSeconds += result.seconds;
        frames += result.frames;
    }
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["us_per_frame"] = steppedSeconds * 1e6 / static_cast<double>(frames);
    // Game time over the wall time of the frames, and over the whole run with loading.
    state.counters["x_realtime"] = gameSeconds / steppedSeconds;
    state.counters["x_realtime_with_load"] = gameSeconds / wholeSeconds;
}
BENCHMARK(BM_KitchenSession)
    ->ArgName("extra_ingredients")
    ->Arg(0)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
