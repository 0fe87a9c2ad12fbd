// Cost of one engine frame over a scene of plain objects whose Update does nothing.
#include <benchmark/benchmark.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"

namespace {

class Idle : public engine::Component {
public:
    void Update() override {}
};

void BuildIdleScene(engine::Engine& engine, int count) {
    engine::SceneBatch scene(engine);
    for (int i = 0; i < count; ++i) scene.Object("o").Add<Idle>();
}

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    engine::Engine engine;
    const auto count = static_cast<int>(state.range(0));
    BuildIdleScene(engine, count);
    engine.Tick(0.0f);  // run the Starts outside the measurement
    for (auto _ : state) {
        // A frame shorter than the fixed step: the per-frame path alone.
        engine.Tick(1.0f / 120.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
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
