#pragma once

#include <cstdint>

namespace engine {

// An opaque tag for whoever runs on a thread (the engine layer uses one per engine), stamped on
// every log entry made on that thread so that a capture can keep one source's lines apart from
// another's. The log knows nothing of what a tag stands for; 0 is "no source".
class LogSource {
public:
    using Tag = std::uint64_t;
    static constexpr Tag kNone = 0;

    // The tag of this thread.
    static Tag Current();

    // Sets this thread's tag for the scope's lifetime, then restores the one before.
    class Scope {
    public:
        explicit Scope(Tag tag);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Tag previous_;
    };

    // Sets this thread's tag until it is set again (for owners that cannot keep a scope open).
    static void Set(Tag tag);
};

}  // namespace engine
