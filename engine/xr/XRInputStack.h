#pragma once

#include <memory>
#include <vector>

namespace engine {

class Engine;
class XRInput;

// The inputs installed in one engine, latest last: the per-engine state behind XRInput's
// statics. An input installed in one engine is never seen by another. Main thread only.
class XRInputStack {
public:
    explicit XRInputStack(Engine& engine) : engine_(engine) {}

    // The engine's stack, shared so an input that outlives the engine can tell it is gone.
    static std::shared_ptr<XRInputStack> Of(Engine& engine);

    // The latest installed input, or null.
    XRInput* top() const { return inputs_.empty() ? nullptr : inputs_.back(); }
    void Install(XRInput& input) { inputs_.push_back(&input); }
    void Uninstall(XRInput& input);

    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
    std::vector<XRInput*> inputs_;
};

}  // namespace engine
