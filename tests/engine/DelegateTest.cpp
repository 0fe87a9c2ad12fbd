#include "engine/events/Delegate.h"

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/log/LogCapture.h"

#include <stdexcept>

// An added handler waits for the next call, but a removed one is skipped at once, even in the
// running call. So Invoke(1) gives only a1, and Invoke(2) gives a2 and late2; the handler added
// during that second call is never reached.
TEST(Delegate, CallsInSubscriptionOrderAndDefersChangesMadeDuringACall) {
    engine::Delegate<int> d;
    std::vector<std::string> calls;
    // Declared ahead of its value because the first handler captures it by reference and needs the
    // id that the later Add returns.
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

// A handler keeps its own state from call to call, also when it removes itself or grows the list
// while it runs; a copied delegate has its own copies of the handlers.
TEST(Delegate, HandlersKeepTheirStateAndACopyHasItsOwn) {
    engine::Delegate<> d;
    std::vector<int> seen;
    engine::Delegate<>::Id self = 0;
    self = d.Add([&seen, count = 0]() mutable { seen.push_back(++count); });
    d.Invoke();
    d.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    // The count stands at 2 when the copy is made, so both go on to 3. A shared handler would give
    // 3 and then 4.
    engine::Delegate<> copy = d;
    copy.Invoke();
    d.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3}));

    // Removing itself and adding many others during its own call: it runs to its end.
    engine::Delegate<> growing;
    std::string text = "kept past the removal";
    std::string read;
    engine::Delegate<>::Id own = 0;
    // text is copied into the handler itself. Reading it after the removal and 64 additions shows
    // that the running handler stays alive until it returns, even if the list's storage has moved.
    own = growing.Add([&, text]() {
        growing.Remove(own);
        for (int i = 0; i < 64; ++i) growing.Add([] {});
        read = text;
    });
    growing.Invoke();
    EXPECT_EQ(read, "kept past the removal");
    EXPECT_EQ(growing.size(), 64u);
    d.Remove(self);
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(copy.size(), 1u);
}

TEST(Subscription, RemovesItsSubscriberWhenItGoesAndMovesWithoutLosingIt) {
    engine::Delegate<int> d;
    std::vector<int> seen;
    engine::Subscription kept;
    {
        engine::Subscription scoped = d.Subscribe([&](int v) { seen.push_back(v); });
        d.Add([&](int v) { seen.push_back(-v); });  // a plain subscriber stays
        EXPECT_TRUE(scoped.active());
        d.Invoke(1);
        kept = std::move(scoped);
        // What a moved-from subscription says is part of its contract.
        EXPECT_FALSE(scoped.active());  // NOLINT(bugprone-use-after-move)
        d.Invoke(2);
    }
    EXPECT_TRUE(kept.active());
    kept.Reset();
    EXPECT_FALSE(kept.active());
    d.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{1, -1, 2, -2, -3}));
    EXPECT_EQ(d.size(), 1u);
}

TEST(Subscription, ReleasingDuringAnInvocationOrAfterTheDelegateIsGoneIsSafe) {
    std::vector<std::string> calls;
    engine::Subscription outlives;
    {
        engine::Delegate<> d;
        // Declared before first, whose handler captures it. It is filled before the first Invoke,
        // so that call already drops it and "second" is never recorded.
        engine::Subscription second;
        auto first = d.Subscribe([&] {
            calls.push_back("first");
            second.Reset();  // not called again, not even in this invocation
        });
        second = d.Subscribe([&] { calls.push_back("second"); });
        d.Invoke();
        d.Invoke();
        outlives = d.Subscribe([] {});
        // A moved delegate keeps its subscribers, and the handles follow it.
        engine::Delegate<> moved = std::move(d);
        moved.Invoke();
        // The handle was obtained from d but now acts on moved, where only the subscriber held by
        // outlives remains.
        first.Reset();
        EXPECT_EQ(moved.size(), 1u);
    }
    EXPECT_FALSE(outlives.active());
    outlives.Reset();  // the delegate went first: nothing to remove
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "first"}));
}

TEST(EventList, RaisesInOrderAndSkipsDestroyedTargets) {
    engine::Engine engine;
    struct Target : engine::Component {
        std::vector<float>* out = nullptr;
        void Take(float v) { out->push_back(v); }
    };
    std::vector<float> seen;
    auto& a = engine::SceneBatch(engine).Object("a").Add<Target>();
    auto& b = engine::SceneBatch(engine).Object("b").Add<Target>();
    a.out = b.out = &seen;
    engine::EventList<float> list;
    list.Invoke(1.0f);  // an empty list is skipped
    list.AddListener(a, &Target::Take);
    // A listener can be a member function or a callable that receives the target; this one
    // multiplies by ten, so b's values can be told from a's.
    list.AddListener(b, [](Target& t, float v) { t.Take(v * 10); });
    list.AddListener([&](float v) { seen.push_back(-v); });
    list.Invoke(2.0f);
    EXPECT_EQ(seen, (std::vector<float>{2.0f, 20.0f, -2.0f}));
    // Nobody takes a's listener off the list; Invoke has to notice that the target is gone and
    // pass over it.
    engine::Object::Destroy(a.gameObject());
    engine.Tick(0.01f);
    seen.clear();
    list.Invoke(3.0f);
    EXPECT_EQ(seen, (std::vector<float>{30.0f, -3.0f}));
}

// The exception is caught for each subscriber and its message logged once, so the tick completes
// and the second subscriber still runs.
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
