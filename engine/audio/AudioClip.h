#pragma once

#include <string>
#include <utility>

namespace engine {

// A sound asset. Headless: a name and a length. Held by std::shared_ptr and compared by identity.
class AudioClip {
public:
    explicit AudioClip(std::string name = "AudioClip", float lengthSeconds = 0.0f)
        : name_(std::move(name)), length_(lengthSeconds) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    float length() const { return length_; }

private:
    std::string name_;
    float length_;
};

}  // namespace engine
