/*
 * Inverts the view matrix to read the eye's world position and axes from it.
 */
#include "engine/render_gl/View.h"

#include <glm/matrix.hpp>

namespace engine::render_gl {

glm::vec3 View::EyePosition() const {
    return glm::vec3(glm::inverse(view)[3]);
}

glm::mat3 View::EyeAxes() const {
    return glm::mat3(glm::inverse(view));
}

}  // namespace engine::render_gl
