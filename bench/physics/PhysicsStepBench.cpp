// Cost of one fixed step of a busy kitchen: 500 dynamic boxes falling onto a floor through 10
// trigger volumes, with every trigger and collision notification delivered.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kStep = 1.0f / 90.0f;

class Tally : public engine::Component {
public:
    long long* count = nullptr;
    void OnTriggerEnter(engine::Collider&) override { ++*count; }
    void OnTriggerExit(engine::Collider&) override { ++*count; }
    void OnCollisionEnter(const engine::Collision&) override { ++*count; }
};

struct Scene {
    std::unique_ptr<engine::Engine> engine;
    long long notifications = 0;

    Scene() : engine(std::make_unique<engine::Engine>()) {
        engine::Engine& e = *engine;
        {
            engine::SceneBatch scene(e);
            const auto tally = [this](Tally& t) { t.count = &notifications; };
            scene.Object("floor")
                .Position({0, -0.5f, 0})
                .Add<engine::BoxCollider>([](engine::BoxCollider& box) {
                    box.SetSize({40, 1, 40});
                });
            // Ten slabs side by side across the fall, so every box passes through one.
            for (int i = 0; i < 10; ++i) {
                auto zone = scene.Object("zone" + std::to_string(i))
                                .Position({-5.0f + 1.0f * static_cast<float>(i) + 0.5f, 1.0f, 0});
                zone.Add<engine::BoxCollider>([](engine::BoxCollider& box) {
                    box.SetSize({1.0f, 0.5f, 10});
                    box.SetTrigger(true);
                });
                zone.Add<Tally>(tally);
            }
            for (int i = 0; i < 500; ++i) {
                const int x = i % 10, z = (i / 10) % 10, y = i / 100;
                auto box = scene.Object("box").Position({-4.5f + static_cast<float>(x),
                                                         2.0f + 0.4f * static_cast<float>(y),
                                                         -4.5f + static_cast<float>(z)});
                box.Add<engine::BoxCollider>([](engine::BoxCollider& c) {
                    c.SetSize({0.2f, 0.2f, 0.2f});
                });
                box.Add<engine::Rigidbody>();
                box.Add<Tally>(tally);
            }
        }
        e.Tick(0.0f);  // starts everything without stepping
    }
};

// One scene is stepped for 150 steps (about 1.7 s: the boxes fall through the triggers and land),
// then rebuilt outside the timing, so every measured step belongs to the fall and the landing.
void BM_FixedStep_500BoxesThrough10Triggers(benchmark::State& state) {
    engine::Log::SetEcho(false);
    auto scene = std::make_unique<Scene>();
    int steps = 0;
    long long notifications = 0;
    for (auto _ : state) {
        scene->engine->Tick(kStep);
        if (++steps == 150) {
            state.PauseTiming();
            notifications += scene->notifications;
            scene.reset();
            scene = std::make_unique<Scene>();
            steps = 0;
            state.ResumeTiming();
        }
    }
    notifications += scene->notifications;
    state.counters["bodies"] = static_cast<double>(engine::PhysicsWorld::Current()->bodyCount());
    state.counters["notifications/step"] = benchmark::Counter(
        static_cast<double>(notifications) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FixedStep_500BoxesThrough10Triggers)->Unit(benchmark::kMicrosecond);

}  // namespace
