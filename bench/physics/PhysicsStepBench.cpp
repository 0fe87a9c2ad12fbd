// Cost of one fixed step of a busy kitchen: 500 dynamic boxes falling onto a floor through 10
// trigger volumes, with every trigger and collision notification delivered; beside it, Bullet
// alone stepping the same shapes with the same settings.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/VsPlain.h"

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

// The same scene in Bullet alone: the floor and the slabs static (the slabs without contact
// response), each box a dynamic body of its box shape, the box margins as the engine sets them.
class PlainScene {
public:
    PlainScene() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        AddStatic(btVector3(20, 0.5f, 20), btVector3(0, -0.5f, 0), false);
        for (int i = 0; i < 10; ++i)
            AddStatic(btVector3(0.5f, 0.25f, 5),
                      btVector3(-5.0f + 1.0f * static_cast<float>(i) + 0.5f, 1.0f, 0), true);
        btBoxShape* box = Shape(btVector3(0.1f, 0.1f, 0.1f));
        btVector3 inertia(0, 0, 0);
        box->calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < 500; ++i) {
            const int x = i % 10, z = (i / 10) % 10, y = i / 100;
            const btVector3 at(-4.5f + static_cast<float>(x), 2.0f + 0.4f * static_cast<float>(y),
                               -4.5f + static_cast<float>(z));
            motions_.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), at)));
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, motions_.back().get(), box,
                                                          inertia);
            bodies_.push_back(std::make_unique<btRigidBody>(info));
            world_.addRigidBody(bodies_.back().get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
        }
    }
    ~PlainScene() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
    }

    void Step() { world_.stepSimulation(kStep, 0, kStep); }

private:
    btBoxShape* Shape(btVector3 half) {
        auto shape = std::make_unique<btBoxShape>(half);
        shape->setMargin(std::min<btScalar>(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
        btBoxShape* box = shape.get();
        shapes_.push_back(std::move(shape));
        return box;
    }
    void AddStatic(btVector3 half, btVector3 at, bool trigger) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(Shape(half));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics_.push_back(std::move(object));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

constexpr int kStepsPerScene = 150;

// Steps `steps` fixed steps of fresh scenes, kStepsPerScene each, and returns the seconds spent
// inside the steps alone; `step` is called with the scene and the step's index in its scene.
template <class SceneT, class StepFn>
double TimeSteps(std::int64_t steps, StepFn&& step) {
    double seconds = 0;
    auto scene = std::make_unique<SceneT>();
    for (std::int64_t i = 0; i < steps; ++i) {
        const int index = static_cast<int>(i % kStepsPerScene);
        if (index == 0 && i > 0) {
            scene.reset();
            scene = std::make_unique<SceneT>();
        }
        const double start = bench::ThreadSeconds();
        step(*scene, index);
        seconds += bench::ThreadSeconds() - start;
    }
    return seconds / static_cast<double>(steps > 0 ? steps : 1);
}

// One scene is stepped for 150 steps (about 1.7 s: the boxes fall through the triggers and land),
// then rebuilt outside the timing, so every measured step belongs to the fall and the landing.
void BM_FixedStep_500BoxesThrough10Triggers(benchmark::State& state) {
    engine::Log::SetEcho(false);
    auto scene = std::make_unique<Scene>();
    int steps = 0;
    long long notifications = 0;
    double ownSeconds = 0;
    for (auto _ : state) {
        const double start = bench::ThreadSeconds();
        scene->engine->Tick(kStep);
        ownSeconds += bench::ThreadSeconds() - start;
        if (++steps == kStepsPerScene) {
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

    // Allocations of the steps once the landing is over: every step of the last third of a
    // scene, when the contacts no longer begin or end, should reuse what earlier steps grew.
    std::uint64_t settledAllocations = 0;
    std::int64_t settledSteps = 0;
    TimeSteps<Scene>(kStepsPerScene, [&](Scene& s, int index) {
        const std::uint64_t before = bench::AllocationCount();
        s.engine->Tick(kStep);
        if (index >= 2 * kStepsPerScene / 3) {
            settledAllocations += bench::AllocationCount() - before;
            ++settledSteps;
        }
    });
    state.counters["settled_allocs/step"] =
        static_cast<double>(settledAllocations) / static_cast<double>(settledSteps);

    const double plain = TimeSteps<PlainScene>(state.iterations(),
                                               [](PlainScene& s, int) { s.Step(); });
    bench::ReportVsPlain(state, ownSeconds / static_cast<double>(state.iterations()), plain);
}
BENCHMARK(BM_FixedStep_500BoxesThrough10Triggers)->Unit(benchmark::kMicrosecond);

}  // namespace
