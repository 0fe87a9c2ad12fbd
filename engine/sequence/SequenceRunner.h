#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"

namespace engine {

class Component;

// Owns the running timed sequences and resumes them once per frame. A sequence stops when it
// ends, when stopped through its handle, or when its component is destroyed or its object is
// switched off. A failure inside one is logged as an exception and ends only that sequence.
class SequenceRunner {
public:
    SequenceRunner() = default;
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(const Component& owner);
    bool IsRunning(SequenceHandle handle) const;
    std::size_t runningCount() const;

    // Resumes every sequence whose wait is over; called once per frame by the engine.
    void ResumeDue(double now, long long frame);
    // Drops every sequence at once (engine shutdown).
    void Clear();

private:
    struct Entry {
        unsigned long long id;
        Ref<Component> owner;
        const Component* ownerAddress;
        Sequence::Handle handle;
        bool stopped = false;
    };
    // Runs the coroutine until its next wait; returns false when it has finished or failed.
    bool Step(Entry& entry);
    void Collect();

    std::vector<Entry> entries_;
    unsigned long long lastId_ = 0;
    int resuming_ = 0;
};

}  // namespace engine
