/*
 * Checks the queue through which any thread hands work to an engine's main thread. Enqueue stores
 * an action in the queue of one engine, and that engine's Tick runs what is pending, in order. The
 * later tests pin down which engine is chosen: the one in scope on the calling thread, otherwise
 * the oldest one alive for a thread that has none, and an exception when there is no engine.
 */
#include "engine/tasks/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"

using engine::MainThreadQueue;

TEST(MainThreadQueue, RunsActionsFromOtherThreadsInOrderOnTheMainThread) {
    engine::Engine engine;
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i)
            MainThreadQueue::Enqueue([&, i] {
                order.push_back(i);
                ranOn.push_back(std::this_thread::get_id());
            });
    });
    // The producer is finished before the first tick, so the vectors are touched by one thread at
    // a time and a single frame has to run all 100 actions.
    producer.join();
    EXPECT_TRUE(order.empty());  // nothing runs before a frame
    engine.Tick(0.01f);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MainThreadQueue, ActionQueuedByAnActionRunsInALaterFrame) {
    engine::Engine engine;
    int runs = 0;
    MainThreadQueue::Enqueue([&] {
        ++runs;
        // Queued while the queue is being run. Were it run in the same frame, an action that
        // queues itself again would keep that frame from ending.
        MainThreadQueue::Enqueue([&] { ++runs; });
    });
    engine.Tick(0.01f);
    EXPECT_EQ(runs, 1);
    engine.Tick(0.01f);
    EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, OneVariantLogsFailuresTheOtherDropsThem) {
    engine::Engine engine;
    engine::LogCapture log;
    int after = 0;
    MainThreadQueue::Enqueue([] { throw std::runtime_error("logged failure"); });
    MainThreadQueue::EnqueueDroppingFailures([] { throw std::runtime_error("dropped failure"); });
    // Queued behind both throwing actions for the same frame, so it shows that a failure does not
    // stop the rest of the queue.
    MainThreadQueue::Enqueue([&] { ++after; });
    engine.Tick(0.01f);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(log.Count("logged failure"), 1);
    EXPECT_EQ(log.Count("dropped failure"), 0);
}

TEST(MainThreadQueue, ConcurrentProducersLoseNothing) {
    engine::Engine engine;
    std::atomic<int> ran{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p)
        producers.emplace_back([&] {
            for (int i = 0; i < 250; ++i) MainThreadQueue::Enqueue([&] { ++ran; });
        });
    // The target is 4 producers times 250 actions.
    while (ran.load() < 1000) {
        engine.Tick(0.001f);  // frames run while producers are still queueing
        // The frame limit turns a lost action into a failed check instead of an endless loop.
        if (engine.clock().frameCount > 100000) break;
    }
    for (auto& t : producers) t.join();
    // If the loop stopped at the frame limit, this runs what the producers queued after the last
    // frame.
    engine.Tick(0.001f);
    EXPECT_EQ(ran.load(), 1000);
}

TEST(MainThreadQueue, ActionsGoToTheQueueOfTheEngineInScope) {
    engine::Engine a;
    engine::Engine b;  // current
    std::vector<std::string> ran;
    {
        // The engine created last is current on this thread, so reaching the older one's queue
        // takes a scope.
        const engine::Engine::Scope scope(a);
        MainThreadQueue::Enqueue([&] { ran.push_back("for a"); });
    }
    MainThreadQueue::Enqueue([&] { ran.push_back("for b"); });
    EXPECT_EQ(a.mainThreadQueue().pendingCount(), 1u);
    EXPECT_EQ(b.mainThreadQueue().pendingCount(), 1u);
    b.Tick(0.01f);
    EXPECT_EQ(ran, (std::vector<std::string>{"for b"}));
    // The action for a was queued first but runs last: the order between engines is the order of
    // their ticks.
    a.Tick(0.01f);
    EXPECT_EQ(ran, (std::vector<std::string>{"for b", "for a"}));
}

TEST(MainThreadQueue, AThreadWithoutAnEngineQueuesOnTheOldestOneAndAScopeChoosesAnother) {
    engine::Engine oldest;
    engine::Engine younger;
    // A new thread has no current engine of its own, even though younger is current on the thread
    // that starts it.
    std::thread plain([] { MainThreadQueue::Enqueue([] {}); });
    plain.join();
    std::thread scoped([&] {
        const engine::Engine::Scope scope(younger);
        MainThreadQueue::Enqueue([] {});
        MainThreadQueue::EnqueueDroppingFailures([] {});
    });
    scoped.join();
    EXPECT_EQ(oldest.mainThreadQueue().pendingCount(), 1u);
    EXPECT_EQ(younger.mainThreadQueue().pendingCount(), 2u);
}

TEST(MainThreadQueue, WithNoEngineAliveQueueingFails) {
    EXPECT_THROW(MainThreadQueue::Enqueue([] {}), std::logic_error);
    { engine::Engine gone; }
    // Repeated after an engine has come and gone: a destroyed engine must not remain as the
    // fallback for threads that have none.
    std::thread worker([] { EXPECT_THROW(MainThreadQueue::Enqueue([] {}), std::logic_error); });
    worker.join();
}
