#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Rotation conventions of the engine: Euler angles in degrees, applied z first, then x, then y;
// read back in 0..360.
glm::quat EulerToQuat(glm::vec3 degrees);
glm::vec3 QuatToEuler(glm::quat rotation);

// Rotation of `degrees` about `axis` (need not be normalised).
glm::quat AngleAxis(float degrees, glm::vec3 axis);

// The shortest rotation that turns direction `from` into direction `to`.
glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);

// Angle in degrees between two rotations (0..180).
float AngleBetween(glm::quat a, glm::quat b);

// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

}  // namespace engine
