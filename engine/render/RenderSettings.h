#pragma once

#include <glm/vec4.hpp>

namespace engine {

// Scene-wide rendering settings, reached statically as game code expects: a facade onto the
// current engine's settings (EngineScope). A new Engine starts from the defaults, so nothing
// carries over from one engine (or test) to the next. Main thread only.
class RenderSettings {
public:
    static constexpr glm::vec4 kDefaultAmbientLight{0.212f, 0.227f, 0.259f, 1.0f};

    static glm::vec4 ambientLight();
    static void SetAmbientLight(glm::vec4 color);
    // Back to the defaults at once.
    static void Reset();
};

}  // namespace engine
