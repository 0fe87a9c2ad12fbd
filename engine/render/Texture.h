#pragma once

#include <string>
#include <utility>

namespace engine {

// An image asset. Headless: only what identifies it. Held by std::shared_ptr; two textures are
// the same when they are the same object.
class Texture {
public:
    explicit Texture(std::string name = "Texture", int width = 0, int height = 0)
        : name_(std::move(name)), width_(width), height_(height) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::string name_;
    int width_;
    int height_;
};

}  // namespace engine
