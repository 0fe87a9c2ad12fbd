#pragma once

#include <memory>
#include <utility>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Gives its object's renderer a mesh. The mesh is a shared asset: a copy of the object shows
// the same mesh, and two filters show the same mesh when their pointers are equal.
class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh_ = std::move(mesh); }

    void Fields(FieldVisitor& visit) override { visit("sharedMesh", sharedMesh_); }

private:
    std::shared_ptr<Mesh> sharedMesh_;
};

}  // namespace engine
