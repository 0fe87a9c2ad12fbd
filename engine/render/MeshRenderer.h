#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// The renderer of an object whose shape comes from its MeshFilter.
class MeshRenderer final : public Renderer {};

}  // namespace engine
