#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// Actions queued from any thread run on the main thread in a later frame, first in, first out.
// `Enqueue` writes a failure inside the action to the log; `EnqueueDroppingFailures` drops it.
class MainThreadQueue {
public:
    using Action = std::function<void()>;

    // Facades onto the queue of this thread's current engine (EngineScope). A thread with no
    // current engine (a socket's receive thread that opened no scope) queues on the oldest engine
    // alive in the process, which for the game is its only one; with no engine at all they throw.
    // Code that knows its engine pushes to engine.mainThreadQueue() instead.
    static void Enqueue(Action action);
    static void EnqueueDroppingFailures(Action action);

    void Push(Action action, bool logFailures);
    // Runs what was queued before this call; actions queued while it runs wait for the next one.
    void RunPending();
    std::size_t pendingCount() const;

private:
    struct Task {
        Action action;
        bool logFailures;
    };
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
};

}  // namespace engine
