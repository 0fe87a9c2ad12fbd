#include "engine/events/Delegate.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/events/EventList.h"
#include "engine/log/LogCapture.h"

#include <stdexcept>

TEST(Delegate, CallsInSubscriptionOrderAndDefersChangesMadeDuringACall) {
    engine::Delegate<int> d;
    std::vector<std::string> calls;
    engine::Delegate<int>::Id second = 0;
    d.Add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        d.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
        d.Remove(second);
    });
    second = d.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    d.Invoke(1);
    d.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "late2"}));
}

TEST(EventList, RaisesInOrderAndSkipsDestroyedTargets) {
    engine::Engine engine;
    struct Target : engine::Component {
        std::vector<float>* out = nullptr;
        void Take(float v) { out->push_back(v); }
    };
    std::vector<float> seen;
    auto& a = engine.CreateGameObject("a").AddComponent<Target>();
    auto& b = engine.CreateGameObject("b").AddComponent<Target>();
    a.out = b.out = &seen;
    engine::EventList<float> list;
    list.Invoke(1.0f);  // an empty list is skipped
    list.AddListener(a, &Target::Take);
    list.AddListener(b, [](Target& t, float v) { t.Take(v * 10); });
    list.AddListener([&](float v) { seen.push_back(-v); });
    list.Invoke(2.0f);
    EXPECT_EQ(seen, (std::vector<float>{2.0f, 20.0f, -2.0f}));
    engine::Object::Destroy(a.gameObject());
    engine.Tick(0.01f);
    seen.clear();
    list.Invoke(3.0f);
    EXPECT_EQ(seen, (std::vector<float>{30.0f, -3.0f}));
}

TEST(EngineHooks, OneFailingSubscriberDoesNotSkipTheOthers) {
    engine::Engine engine;
    engine::LogCapture log;
    int later = 0;
    engine.latePhase().Add([] { throw std::runtime_error("first fails"); });
    engine.latePhase().Add([&] { ++later; });
    engine.Tick(0.01f);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(log.Count("first fails"), 1);
}
