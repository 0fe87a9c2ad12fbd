// Per-frame cost of the hands' closest-candidate search and highlight: two hands, each with 200
// grabbables inside its grab volume, set up on the real physics and XR layers. The search must
// not allocate; every allocation made while it runs is counted and fails the benchmark.

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/VsPlain.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/xr/SimulatedXRInput.h"
#include "engine/xr/XRCameraRig.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/HighlightOnHighlightModule.h"
#include "game/interaction/ModularInteract.h"

namespace {

// Only the constructor's settling frames use this step. The timed loops call the hands directly
// and never tick the engine.
constexpr float kStep = 1.0f / 90.0f;
// The grid below gives each row 10 objects, so 200 fills rows 0 to 19. A larger count adds rows
// upward, and row 30 would sit at y = 2.05, outside the grab volume of radius 2.
constexpr int kCandidatesPerHand = 200;

// The engine is declared first, so it is destroyed last. The two vectors hold plain pointers to
// components of its objects and own nothing, so they are valid only while this struct lives. Index
// h means the same hand in both, which the comparison with the plain searches relies on.
struct Scene {
    engine::Engine engine;
    engine::SimulatedXRInput input;
    std::vector<Grabber*> hands;
    std::vector<engine::Transform*> grips;

    Scene() {
        engine::Log::SetEcho(false);
        engine::SceneBatch scene(engine);
        auto rigObject = scene.Object("rig");
        auto& rig = rigObject.Add<engine::XRCameraRig>();
        const engine::XRController controllers[] = {engine::XRController::LeftTouch,
                                                    engine::XRController::RightTouch};
        for (int h = 0; h < 2; ++h) {
            // The hands stand 10 apart and each volume reaches 2, so the left one spans x from -7
            // to -3 and the right one 3 to 7. Neither can pick up the other hand's candidates.
            const glm::vec3 at(h == 0 ? -5.0f : 5.0f, 0, 0);
            input.SetPose(controllers[h], at);
            auto anchor = rigObject.Child("anchor").LocalPosition(at);
            (h == 0 ? rig.leftHandAnchor : rig.rightHandAnchor) =
                engine::Ref<engine::Transform>(anchor.transform());
            auto hand = anchor.Child("hand");
            // Kinematic, so gravity does not pull the hand away from its candidates while the
            // constructor runs its frames.
            hand.Add<engine::Rigidbody>([](engine::Rigidbody& body) { body.SetKinematic(true); });
            auto& sphere = hand.Child("volume").Add<engine::SphereCollider>(
                [](engine::SphereCollider& volume) {
                    volume.SetRadius(2.0f);
                    volume.SetTrigger(true);
                });
            auto grip = hand.Child("grip");
            auto& audio = hand.Add<engine::AudioSource>();
            hands.push_back(&hand.Add<Grabber>([&](Grabber& grabber) {
                grabber.m_controller = controllers[h];
                grabber.m_grabVolumes = {engine::Ref<engine::Collider>(sphere)};
                grabber.m_gripTransform = engine::Ref<engine::Transform>(grip.transform());
                grabber.m_parentTransform = engine::Ref<engine::Transform>(anchor.transform());
                grabber.audioSource = engine::Ref<engine::AudioSource>(audio);
            }));
            grips.push_back(&grip.transform());

            // A 10 x 20 grid of small highlighted objects well inside the volume.
            for (int i = 0; i < kCandidatesPerHand; ++i) {
                // For example, i = 57 is row 5, column 7, at offset (0.25, -0.45) from the hand.
                // Offsets run from -0.45 to 0.45 across and -0.95 to 0.95 up, so the farthest
                // centre is about 1.05 away. Boxes 0.05 wide at a spacing of 0.1 do not touch.
                const int row = i / 10, column = i % 10;
                auto food = scene.Object("food").Position(
                    at + glm::vec3(0.1f * static_cast<float>(column) - 0.45f,
                                   0.1f * static_cast<float>(row) - 0.95f, 0.0f));
                food.Add<engine::BoxCollider>([](engine::BoxCollider& box) {
                    box.SetSize({0.05f, 0.05f, 0.05f});
                });
                food.Add<engine::Rigidbody>(
                    [](engine::Rigidbody& body) { body.SetKinematic(true); });
                // Each object gets a material of its own, so a change to one object's material
                // cannot show on the others.
                food.Add<engine::MeshRenderer>([](engine::MeshRenderer& renderer) {
                    renderer.SetSharedMaterial(std::make_shared<engine::Material>());
                });
                food.Add<ModularInteract>();
                food.Add<HighlightOnHighlightModule>();
            }
        }
        scene.Commit();
        // Physics has to step before the grab volumes can report what they hold, so these frames
        // come before anything reads the candidates.
        engine.Run(3, kStep);
    }
};

// The plain versions of the search, over the same candidates laid out flat: the closest of 200
// points for each hand, and the closest of 200 world boxes cached beforehand.
struct PlainCandidates {
    std::vector<glm::vec3> centers;
    std::vector<engine::Bounds> boxes;
};

// Returns one element per hand, in the order of scene.hands. It adds an entry for each grab point,
// not for each grabbable, and copies the bounds, so the plain searches never go through the
// engine's objects.
std::vector<PlainCandidates> PlainCandidatesOf(Scene& scene) {
    std::vector<PlainCandidates> out;
    for (Grabber* hand : scene.hands) {
        PlainCandidates& flat = out.emplace_back();
        for (const GrabCandidates::Entry& entry : hand->grabCandidates()) {
            for (const auto& point : entry.grabbable.get()->grabPoints()) {
                flat.boxes.push_back(point.get()->bounds());
                flat.centers.push_back(flat.boxes.back().center);
            }
        }
    }
    return out;
}

// A linear scan that returns the index of the smallest value. On a tie the first wins: 4, 1, 1
// gives 1. With nothing to scan it returns count, which is not a valid index. Squared distances
// are enough because they sort the same way as distances.
template <class Distance>
std::size_t ClosestOf(std::size_t count, Distance&& distanceSq) {
    std::size_t best = count;
    float bestSq = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < count; ++i) {
        const float d = distanceSq(i);
        if (d < bestSq) {
            bestSq = d;
            best = i;
        }
    }
    return best;
}

// Reports the search's time against both plain versions, over as many frames as it ran.
void ReportAgainstPlain(benchmark::State& state, Scene& scene, double ownSecondsPerFrame) {
    const auto flat = PlainCandidatesOf(scene);
    std::vector<glm::vec3> grips;
    // World positions, to match the world bounds, taken where the measured loop left the grips.
    // The plain searches keep these points fixed for all their runs.
    for (engine::Transform* grip : scene.grips) grips.push_back(grip->position());
    const double points = bench::SecondsPerRun(state.iterations(), [&] {
        for (std::size_t h = 0; h < flat.size(); ++h) {
            const auto& centers = flat[h].centers;
            benchmark::DoNotOptimize(ClosestOf(centers.size(), [&](std::size_t i) {
                const glm::vec3 d = centers[i] - grips[h];
                return glm::dot(d, d);
            }));
        }
    });
    const double boxes = bench::SecondsPerRun(state.iterations(), [&] {
        for (std::size_t h = 0; h < flat.size(); ++h) {
            const auto& bounds = flat[h].boxes;
            benchmark::DoNotOptimize(ClosestOf(bounds.size(), [&](std::size_t i) {
                // Measures to the nearest point of the box instead of its centre, which costs more
                // per candidate than the search above.
                const glm::vec3 d = bounds[i].ClosestPoint(grips[h]) - grips[h];
                return glm::dot(d, d);
            }));
        }
    });
    bench::ReportVsPlain(state, ownSecondsPerFrame, points);
    // A ratio like the timings it comes from: 6 µs per frame against 2 µs for the boxes gives 3.
    state.counters["vs_cached_boxes"] = ownSecondsPerFrame / boxes;
}

// One frame's search and highlight for both hands. The grips alternate between two points, so
// the highlight changes hands every frame (the costly case: a begin and an end per hand).
void BM_TwoHands_ClosestSearchAndHighlight(benchmark::State& state) {
    Scene scene;
    for (Grabber* hand : scene.hands) {
        // With fewer candidates the times would describe a smaller search than the counters claim,
        // so the run stops before measuring.
        if (hand->grabCandidates().size() != static_cast<std::size_t>(kCandidatesPerHand)) {
            state.SkipWithError("the grab volumes do not hold every candidate");
            return;
        }
    }
    // Grip positions local to the hand. The first lies between the columns at -0.35 and -0.25 and
    // the rows at -0.65 and -0.55, the second at the mirrored place, so the two never share a
    // closest candidate.
    const glm::vec3 gripA(-0.3f, -0.6f, 0.0f), gripB(0.3f, 0.6f, 0.0f);
    long long searchAllocations = 0;
    long long frame = 0;
    const double start = bench::ThreadSeconds();
    for (auto _ : state) {
        // Frame 0 uses gripB, frame 1 gripA, and so on.
        const glm::vec3 grip = (frame++ % 2) ? gripA : gripB;
        for (engine::Transform* t : scene.grips) t->SetLocalPosition(grip);
        for (Grabber* hand : scene.hands) hand->HighlightGrabCandidate();
        benchmark::ClobberMemory();
    }
    // Read before the plain searches run, so their time stays out. It does include moving the two
    // grips.
    const double own = bench::ThreadSeconds() - start;
    ReportAgainstPlain(state, scene, own / static_cast<double>(state.iterations()));
    // The search alone, with the allocation counter read around it.
    for (int i = 0; i < 100; ++i) {
        for (Grabber* hand : scene.hands) {
            Grabbable* closest = nullptr;
            engine::Collider* collider = nullptr;
            const long long before = static_cast<long long>(bench::AllocationCount());
            // Calls the search directly, since HighlightGrabCandidate would add the highlight's
            // own allocations to the count.
            hand->FindClosestGrabbable(closest, collider);
            searchAllocations += static_cast<long long>(bench::AllocationCount()) - before;
            benchmark::DoNotOptimize(closest);
        }
    }
    state.counters["search_allocations"] = static_cast<double>(searchAllocations);
    state.counters["candidates_per_hand"] = kCandidatesPerHand;
    if (searchAllocations != 0) state.SkipWithError("the closest-candidate search allocated");
}

// The same with a steady highlight: only the two searches.
void BM_TwoHands_ClosestSearchSteady(benchmark::State& state) {
    Scene scene;
    // Here the counter spans the whole loop, so highlight work counts as well as the searches,
    // from the first iteration on.
    const long long before = static_cast<long long>(bench::AllocationCount());
    const double start = bench::ThreadSeconds();
    for (auto _ : state) {
        for (Grabber* hand : scene.hands) hand->HighlightGrabCandidate();
        benchmark::ClobberMemory();
    }
    const double own = bench::ThreadSeconds() - start;
    // Taken before the comparison below, which allocates vectors of its own.
    const long long allocations = static_cast<long long>(bench::AllocationCount()) - before;
    ReportAgainstPlain(state, scene, own / static_cast<double>(state.iterations()));
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the steady search and highlight allocated");
}

}  // namespace

// No iteration count is set, so the library picks one, and the plain searches repeat that same
// number of times.
BENCHMARK(BM_TwoHands_ClosestSearchAndHighlight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TwoHands_ClosestSearchSteady)->Unit(benchmark::kMicrosecond);
