// Cost of one engine frame over a scene of plain objects whose Update does nothing, beside a
// plain loop of virtual Update calls over the same components.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/VsPlain.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

class Idle : public engine::Component {
public:
    void Update() override {}
};

void BuildIdleScene(engine::Engine& engine, int count) {
    engine::SceneBatch scene(engine);
    for (int i = 0; i < count; ++i) scene.Object("o").Add<Idle>();
}

// The plain version: one virtual call per component, nothing else.
double PlainSecondsPerFrame(engine::Engine& engine, benchmark::State& state) {
    std::vector<engine::Component*> components;
    for (engine::GameObject* go : engine.AllGameObjects(false))
        components.push_back(go->GetComponent<Idle>());
    return bench::SecondsPerRun(state.iterations(), [&] {
        for (engine::Component* c : components) c->Update();
        benchmark::ClobberMemory();
    });
}

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    engine::Engine engine;
    const auto count = static_cast<int>(state.range(0));
    BuildIdleScene(engine, count);
    engine.Tick(0.0f);  // run the Starts outside the measurement
    const double start = bench::ThreadSeconds();
    for (auto _ : state) {
        // One frame at the headset's rate: its fixed step (no component here has a
        // FixedUpdate) and the per-frame path.
        engine.Tick(1.0f / 90.0f);
    }
    const double own = bench::ThreadSeconds() - start;
    state.SetItemsProcessed(state.iterations() * count);
    bench::ReportVsPlain(state, own / static_cast<double>(state.iterations()),
                         PlainSecondsPerFrame(engine, state));
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithFixedStep(benchmark::State& state) {
    engine::Engine engine;
    const auto count = static_cast<int>(state.range(0));
    BuildIdleScene(engine, count);
    engine.Tick(0.0f);
    for (auto _ : state) {
        // One fixed step plus the per-frame path, as at the headset's display rate.
        engine.Tick(1.0f / 90.0f);
    }
}
BENCHMARK(BM_FrameWithFixedStep)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
