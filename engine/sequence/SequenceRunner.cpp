/*
 * Runs coroutines in steps: Start and ResumeDue call Step, the await_transform overloads record in
 * the promise when the next step is due, and stopping merely marks an entry. Marked entries are
 * erased and their frames destroyed in Collect, which waits until resuming_ is zero, so neither a
 * running coroutine nor the indices of a walk are pulled away. Clear skips the marking and
 * destroys everything directly.
 */
#include "engine/sequence/SequenceRunner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

namespace engine {

std::suspend_always Sequence::promise_type::await_transform(Wait wait) {
    resume = Resume::AtTime;
    // The due time is absolute: a wait of 0.5 s begun at 12.25 is due at 12.75.
    resumeAt = Time::timeAsDouble() + static_cast<double>(wait.seconds);
    suspendedInFrame = Time::frameCount();
    return {};
}

std::suspend_always Sequence::promise_type::await_transform(NextFrame) {
    resume = Resume::NextFrame;
    suspendedInFrame = Time::frameCount();
    return {};
}

SequenceRunner::~SequenceRunner() {
    Clear();
}

void SequenceRunner::Clear() {
    for (Entry& e : entries_) {
        if (e.handle) e.handle.destroy();
    }
    entries_.clear();
}

SequenceHandle SequenceRunner::Start(Component& owner, Sequence sequence) {
    Sequence::Handle handle = sequence.Release();
    // An empty Sequence starts nothing and gives the empty handle. Real ids begin at 1, so that
    // handle matches no entry.
    if (!handle) return {};
    const unsigned long long id = ++lastId_;
    entries_.push_back(Entry{id, Ref<Component>(&owner), &owner, handle});
    // Run to the first wait now, as the caller expects.
    const std::size_t index = entries_.size() - 1;
    // A count rather than a flag, because a running sequence may start another and nest this call.
    ++resuming_;
    const bool alive = Step(entries_[index]);
    --resuming_;
    if (!alive) {
        // Find it again: the sequence may have started others, moving the vector.
        for (Entry& e : entries_)
            if (e.id == id) e.stopped = true;
        if (resuming_ == 0) Collect();
        // A sequence that ended or failed before its first wait gives an empty handle, as there is
        // nothing left to stop.
        return {};
    }
    return SequenceHandle{id};
}

bool SequenceRunner::Step(Entry& entry) {
    // `entry` may move while the coroutine runs (it can start other sequences): copy first.
    Sequence::Handle handle = entry.handle;
    const Ref<Component> owner = entry.owner;
    handle.resume();
    auto& promise = handle.promise();
    if (promise.failure) {
        // Rethrown so that the logger sees it as the current exception. The owner was copied
        // before resuming because the entry may have moved since.
        try {
            std::rethrow_exception(promise.failure);
        } catch (...) {
            Log::CurrentException(owner.get());
        }
        promise.failure = nullptr;
        return false;
    }
    return !handle.done();
}

void SequenceRunner::Stop(SequenceHandle handle) {
    for (Entry& e : entries_) {
        if (e.id == handle.id) e.stopped = true;
    }
    if (resuming_ == 0) Collect();
}

// Matches the raw address noted at Start, so the owner's Ref need not be resolved.
void SequenceRunner::StopAll(const Component& owner) {
    bool any = false;
    for (Entry& e : entries_) {
        if (e.ownerAddress == &owner && !e.stopped) {
            e.stopped = true;
            any = true;
        }
    }
    if (any && resuming_ == 0) Collect();
}

bool SequenceRunner::IsRunning(SequenceHandle handle) const {
    for (const Entry& e : entries_)
        if (e.id == handle.id) return !e.stopped;
    return false;
}

std::size_t SequenceRunner::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void SequenceRunner::ResumeDue(double now, long long frame) {
    ++resuming_;
    // Sequences started during this pass lie beyond the count. They have already run to their
    // first wait and are left for a later call.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.stopped) continue;
        Component* owner = e.owner.get();
        if (!owner || !owner->gameObject().activeInHierarchy() || owner->isDestroyPending()) {
            // Stopping is final: switching the object on again does not bring the sequence back.
            e.stopped = true;
            continue;
        }
        const auto& promise = e.handle.promise();
        if (promise.suspendedInFrame >= frame) continue;  // never twice in one frame
        // The small tolerance absorbs rounding in the clock sums, so a wait is not held back a
        // frame by a tiny shortfall.
        if (promise.resume == Sequence::Resume::AtTime && now + 1e-9 < promise.resumeAt) continue;
        // Step may move the entries, which leaves e dangling; the id is what finds the entry
        // again.
        const unsigned long long id = e.id;
        const bool alive = Step(e);
        if (!alive) {
            for (Entry& again : entries_)
                if (again.id == id) again.stopped = true;
        }
    }
    --resuming_;
    Collect();
}

void SequenceRunner::Collect() {
    // Destroy outside the walk: a coroutine frame's destructors may stop other sequences.
    std::vector<Sequence::Handle> finished;
    std::erase_if(entries_, [&](Entry& e) {
        if (!e.stopped) return false;
        finished.push_back(e.handle);
        return true;
    });
    // These handles have already left entries_, so a nested Stop and Collect cannot destroy the
    // same frame twice.
    for (auto h : finished) h.destroy();
}

}  // namespace engine
