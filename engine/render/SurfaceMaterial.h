#pragma once

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// How a surface of a mesh looks, as glTF's metallic-roughness model describes it: what a model
// file gives each part of a mesh, for a renderer to draw.
//
// Not engine::Material: that is the game's, a set of named properties ("_Color",
// "_EmissionColor"...) that renderers hold, that content and game code set and read (a highlight,
// a cooked colour) and that is shared or instanced per renderer. A SurfaceMaterial belongs to the
// mesh, is read from its file and never changes; how a renderer combines the two is its own
// business.
struct SurfaceMaterial {
    enum class AlphaMode { Opaque, Mask, Blend };

    std::string name;
    // Linear RGBA; it multiplies the texture's colour where there is a texture.
    glm::vec4 baseColor{1.0f};
    // The base colour's image, as the content library names files ("content/models/wood.png"),
    // read with the mesh's first texture coordinates; empty for none.
    std::string baseColorTexture;
    // glTF's defaults: a fully metallic, fully rough surface.
    float metallic = 1.0f;
    float roughness = 1.0f;
    // Light the surface gives off by itself (a hot plate's glow), linear RGB.
    glm::vec3 emissive{0.0f};
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;  // for Mask: alpha below it is not drawn
    bool doubleSided = false;

    friend bool operator==(const SurfaceMaterial&, const SurfaceMaterial&) = default;
};

}  // namespace engine
