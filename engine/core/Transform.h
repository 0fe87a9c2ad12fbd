#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Scene;

// Position, rotation and scale of a game object, relative to its parent. Axes: right = +X,
// up = +Y, forward = +Z. Euler angles are degrees in 0..360, applied z, then x, then y.
class Transform final : public Component {
public:
    Transform();

    // Local pose, relative to the parent.
    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    // A local rotation read back from data (a scene file, a dump). One whose length is 1 to
    // within float rounding is kept bit for bit: normalising it again may move its last bits, so
    // that what was written would not read back as itself. Any other is normalised, as
    // SetLocalRotation does, and one too large or small for that in floats in double precision.
    void RestoreLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    // World pose.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    void Translate(glm::vec3 worldOffset) { SetPosition(position() + worldOffset); }
    void Rotate(glm::vec3 axis, float degrees);  // about a world axis through the pivot

    glm::vec3 right() const;
    glm::vec3 up() const;
    glm::vec3 forward() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 localPoint) const;
    glm::vec3 InverseTransformPoint(glm::vec3 worldPoint) const;
    glm::vec3 TransformDirection(glm::vec3 localDirection) const;  // rotation only
    glm::vec3 InverseTransformDirection(glm::vec3 worldDirection) const;
    glm::vec3 TransformVector(glm::vec3 localVector) const;  // rotation and scale

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // With `worldPositionStays` the world pose is kept and the local pose recomputed.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;
    void DetachChildren();
    bool IsChildOf(const Transform& ancestor) const;
    Transform& root();
    Transform* Find(std::string_view childName) const;

    // Increases whenever this transform or an ancestor moves; lets the physics layer see direct
    // moves without polling every pose.
    std::uint64_t version() const { return version_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneManager;
    friend class Instantiator;
    void Touch();
    void Stamp(std::uint64_t version);
    void RemoveChild(Transform& child);
    static void MoveSubtreeToScene(Transform& t, Scene& scene);

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
