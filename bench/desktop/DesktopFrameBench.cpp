// Frame time of the desktop simulator's window on the kitchen, on a private Xvfb with Mesa's
// software renderer: each iteration is one whole frame (events, the kitchen's step, drawing the
// scene and the overlay, showing it). Reports the 50th and 99th percentile frame times, the
// frame rate the 99th percentile holds (the goal is 90 frames per second) and the render scale
// the last frame drew at. The third argument is the render scale in hundredths, 0 for the
// window's default, the automatic scale; the fourth the samples per pixel (1: no multisampling),
// the fifth 1 to smooth the edges with FxaaPass.
//
//   build/default/bench/desktop/desktop_bench
//   taskset -c 12,13 build/default/bench/desktop/desktop_bench   # on two cores
//
// Skips when Xvfb cannot start.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "apps/desktop/gl/DesktopApp.h"
#include "apps/desktop/sim/AuthoredKitchen.h"
#include "apps/desktop/sim/DesktopSession.h"
#include "apps/desktop/xvfb/XvfbDisplay.h"
#include "engine/log/Log.h"

namespace {

constexpr int kWarmUpFrames = 60;

double Percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    return samples[index];
}

void WindowFrame(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto hundredths = static_cast<float>(state.range(2));
    const auto samples = static_cast<int>(state.range(3));
    const bool fxaa = state.range(4) != 0;
    const desktop::RenderScale scale = hundredths > 0.0f
                                           ? desktop::RenderScale::Fixed(hundredths / 100.0f)
                                           : desktop::RenderScale::Automatic();
    desktop::XvfbDisplay display(width + 64, height + 64);
    if (display.failed()) {
        state.SkipWithError(("no X server: " + display.error()).c_str());
        return;
    }
    engine::Log::SetEcho(false);
    // The authored kitchen, entered directly, seen from where the program starts in it; it
    // outlives the window's engine.
    desktop::AuthoredKitchen kitchen(desktop::AuthoredKitchen::DefaultContent(), "Kitchen");
    auto app = std::make_unique<desktop::DesktopApp>(
        kitchen.loader(),
        desktop::DesktopApp::Options{
            {width, height}, true, scale, kitchen.ControlSettings(), samples, fxaa});
    for (int i = 0; i < kWarmUpFrames; ++i) app->Frame(desktop::DesktopSession::kFixedStep);

    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        app->Frame(desktop::DesktopSession::kFixedStep);
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        milliseconds.push_back(seconds * 1000.0);
    }
    const float lastScale = app->renderScale().value();
    app.reset();
    engine::Log::SetEcho(true);
    const double p50 = Percentile(milliseconds, 0.50);
    const double p99 = Percentile(milliseconds, 0.99);
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["fps_at_p99"] = 1000.0 / p99;
    state.counters["scale"] = lastScale;
    state.SetLabel("frames " + std::to_string(milliseconds.size()));
}

BENCHMARK(WindowFrame)
    ->Args({1280, 720, 0, 1, 0})
    ->Args({960, 540, 0, 1, 0})
    ->Args({1280, 720, 100, 1, 0})
    ->Args({960, 540, 100, 1, 0})
    ->Args({960, 540, 50, 1, 0})
    ->Args({1280, 720, 0, 4, 0})
    ->Args({960, 540, 0, 4, 0})
    ->Args({1280, 720, 0, 1, 1})
    ->Args({960, 540, 0, 1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace
