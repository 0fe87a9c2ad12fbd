#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;
class Transform;

// Copies a game object with its children and components. Editor fields are copied through each
// component's field list; references into the copied hierarchy are redirected to the copies.
class Instantiator {
public:
    // With `localPose` the pose is relative to `parent`, otherwise it is the world pose.
    static GameObject& Copy(const GameObject& original, Transform* parent, glm::vec3 position,
                            glm::quat rotation, bool localPose);
};

}  // namespace engine
