#pragma once

#include <string>
#include <utility>

namespace engine {

// A mesh asset. Headless: a name and a vertex count. Held by std::shared_ptr; game code asks
// whether two objects show the same mesh, which is pointer identity, never a name match.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh", int vertexCount = 0)
        : name_(std::move(name)), vertexCount_(vertexCount) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int vertexCount() const { return vertexCount_; }

private:
    std::string name_;
    int vertexCount_;
};

}  // namespace engine
