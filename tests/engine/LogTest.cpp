/*
 * Checks the log stream that hands entries to subscribers, and the capture that records them.
 * Entries are delivered on the thread that logs them, so handlers and captures have to cope with
 * several threads. The tests cover the numbering of kinds, which kinds carry a stack trace, what
 * Unsubscribe guarantees to a handler's owner, and the per-thread source tag by which a capture
 * can filter.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log/LogCapture.h"

using engine::Log;
using engine::LogType;

TEST(Log, KindsAreNumberedAsTheStreamDelivers) {
    // The numbers do not follow severity: Error is 0 while plain Log is 3. Reordering the
    // enumerators breaks this test.
    EXPECT_EQ(static_cast<int>(LogType::Error), 0);
    EXPECT_EQ(static_cast<int>(LogType::Assert), 1);
    EXPECT_EQ(static_cast<int>(LogType::Warning), 2);
    EXPECT_EQ(static_cast<int>(LogType::Log), 3);
    EXPECT_EQ(static_cast<int>(LogType::Exception), 4);
}

TEST(Log, StreamDeliversTextKindAndStackTraceOnTheLoggingThread) {
    std::vector<std::pair<LogType, bool>> seen;
    std::thread::id deliveredOn;
    // The handler writes to locals without a lock. That works because the worker is joined before
    // this thread logs or reads anything.
    auto id = Log::threadedStream().Subscribe([&](const engine::LogEntry& e) {
        seen.emplace_back(e.type, !e.stackTrace.empty());
        deliveredOn = std::this_thread::get_id();
    });
    std::thread worker([] { Log::Warning("from worker"); });
    worker.join();
    // Has to be checked before this thread logs, since each later delivery overwrites deliveredOn
    // with this thread's own id.
    EXPECT_NE(deliveredOn, std::this_thread::get_id());
    Log::Info("i");
    Log::Error("e");
    Log::Assert("a");
    Log::Exception(std::runtime_error("x"));
    Log::threadedStream().Unsubscribe(id);
    Log::Info("after");
    // The flag tells whether a stack trace came with the entry: Error and Exception have one,
    // Assert does not. The line logged after Unsubscribe must not appear.
    const std::vector<std::pair<LogType, bool>> expected{{LogType::Warning, false},
                                                         {LogType::Log, false},
                                                         {LogType::Error, true},
                                                         {LogType::Assert, false},
                                                         {LogType::Exception, true}};
    EXPECT_EQ(seen, expected);
}

TEST(Log, UnsubscribeWaitsForADeliveryInProgress) {
    // After Unsubscribe returns the handler must not be running, so its owner may go away.
    std::atomic<bool> inHandler{false}, release{false}, ranAfterUnsubscribe{false};
    std::atomic<bool> unsubscribed{false};
    auto id = Log::threadedStream().Subscribe([&](const engine::LogEntry&) {
        inHandler = true;
        while (!release) std::this_thread::yield();
        // The handler's last act. If Unsubscribe had returned while the handler was still running,
        // the flag would already be set here.
        if (unsubscribed) ranAfterUnsubscribe = true;
    });
    // This thread stays inside the handler until release is set. Waiting for inHandler makes sure
    // that the delivery is under way before the stopper starts.
    std::thread logger([] { Log::Info("slow"); });
    while (!inHandler) std::this_thread::yield();
    std::thread stopper([&] {
        Log::threadedStream().Unsubscribe(id);
        unsubscribed = true;
    });
    // Gives the stopper time to reach Unsubscribe. If it is slower than this the flag is still
    // false, so a busy machine cannot make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(unsubscribed.load());  // blocked behind the running handler
    // Must come before the joins: the logger spins until it is set, and the stopper waits for the
    // logger.
    release = true;
    logger.join();
    stopper.join();
    EXPECT_TRUE(unsubscribed.load());
    EXPECT_FALSE(ranAfterUnsubscribe.load());
}

TEST(Log, CaptureRecordsFromEveryThread) {
    engine::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) Log::Info("t" + std::to_string(t));
        });
    for (auto& th : threads) th.join();
    // Each thread has its own text, so a lost entry shows as a count below 50 for that thread.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(capture.Count("t" + std::to_string(t)), 50);
}

TEST(Log, EntriesCarryTheSourceOfTheLoggingThreadAndACaptureMayKeepToOne) {
    constexpr engine::LogSource::Tag kKitchen = 7, kOther = 8;
    engine::LogCapture all;
    engine::LogCapture kitchen(kKitchen);
    {
        const engine::LogSource::Scope scope(kKitchen);
        Log::Info("kitchen line");
        {
            // The inner scope replaces the tag only until its closing brace; the later warning has
            // to carry kKitchen again.
            const engine::LogSource::Scope inner(kOther);
            Log::Info("other line");
        }
        std::thread worker([] { Log::Info("worker line"); });  // a thread of its own has no source
        worker.join();
        Log::Warning("kitchen again");
    }
    Log::Info("no source");
    // The worker's line is left out although the thread was started inside the kitchen scope,
    // because a scope covers just the thread that opened it.
    EXPECT_EQ(kitchen.texts(), (std::vector<std::string>{"kitchen line", "kitchen again"}));
    std::vector<std::pair<std::string, engine::LogSource::Tag>> seen;
    for (const auto& e : all.entries()) seen.emplace_back(e.text, e.source);
    const std::vector<std::pair<std::string, engine::LogSource::Tag>> expected{
        {"kitchen line", kKitchen},
        {"other line", kOther},
        {"worker line", engine::LogSource::kNone},
        {"kitchen again", kKitchen},
        {"no source", engine::LogSource::kNone}};
    EXPECT_EQ(seen, expected);
}
