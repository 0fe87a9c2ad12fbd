#pragma once

#include <string>
#include <utility>

namespace engine {

// A picture for image widgets. Held by std::shared_ptr and compared by identity.
class Sprite {
public:
    explicit Sprite(std::string name = "Sprite") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

}  // namespace engine
