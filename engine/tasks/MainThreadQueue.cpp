/*
 * Collects actions under a mutex and runs them in batches. The static entry points pick an engine
 * through PushToCurrent and end in Push, as do callers that know their engine. RunPending takes
 * over the whole queue and then runs it without the lock.
 */
#include "engine/tasks/MainThreadQueue.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/detail/LiveEngines.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

void PushToCurrent(MainThreadQueue::Action action, bool logFailures) {
    if (Engine* engine = Engine::TryInstance()) {
        engine->mainThreadQueue().Push(std::move(action), logFailures);
        return;
    }
    const bool queued = detail::LiveEngines::WithOldest(
        [&](Engine& oldest) { oldest.mainThreadQueue().Push(std::move(action), logFailures); });
    if (!queued) throw std::logic_error("no Engine is running");
}

}  // namespace

void MainThreadQueue::Enqueue(Action action) {
    PushToCurrent(std::move(action), true);
}

void MainThreadQueue::EnqueueDroppingFailures(Action action) {
    PushToCurrent(std::move(action), false);
}

void MainThreadQueue::Push(Action action, bool logFailures) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(Task{std::move(action), logFailures});
}

void MainThreadQueue::RunPending() {
    std::unique_lock lock(mutex_);
    // Most frames queue nothing: leave before making a batch, which allocates even when empty.
    if (tasks_.empty()) return;
    std::deque<Task> batch;
    batch.swap(tasks_);
    // The mutex is not recursive, so an action that pushes another would deadlock if the lock were
    // still held.
    lock.unlock();
    for (Task& task : batch) {
        try {
            // An empty std::function is skipped, since calling it would throw. The try sits inside
            // the loop so that one failing action does not stop the rest.
            if (task.action) task.action();
        } catch (...) {
            if (task.logFailures) Log::CurrentException();
        }
    }
}

std::size_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace engine
