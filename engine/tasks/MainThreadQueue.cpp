#include "engine/tasks/MainThreadQueue.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {

void MainThreadQueue::Enqueue(Action action) {
    Engine::Instance().mainThreadQueue().Push(std::move(action), true);
}

void MainThreadQueue::EnqueueDroppingFailures(Action action) {
    Engine::Instance().mainThreadQueue().Push(std::move(action), false);
}

void MainThreadQueue::Push(Action action, bool logFailures) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(Task{std::move(action), logFailures});
}

void MainThreadQueue::RunPending() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    for (Task& task : batch) {
        try {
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
