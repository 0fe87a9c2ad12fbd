#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "tools/modelgen/Surface.h"

namespace modelgen {

// A surface's look, as glTF's metallic-roughness materials have it; colours are linear.
struct Material {
    std::string name;
    glm::vec4 baseColor{1.0f};
    float metallic = 0.0f;
    float roughness = 0.5f;
    glm::vec3 emissive{0.0f};  // may pass 1: written with KHR_materials_emissive_strength
    std::string alphaMode = "OPAQUE";
    bool doubleSided = false;
};

// The triangles of one mesh drawn with one material (an index into its file's materials).
struct Primitive {
    std::size_t material = 0;
    Surface surface;
};

struct Mesh {
    std::string name;
    std::vector<Primitive> primitives;  // one per material, in the order the parts first use them
};

// One model file to write: its name in the output folder, its meshes and the materials they use.
struct ModelFile {
    std::string file;
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
};

// A fault of a model description, one line: "kitchen.json: /models/2/meshes/0/parts/1/radius:
// expected a number above 0".
class DescriptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The model files a description (tools/modelgen/kitchen.json) makes, their shapes built.
// `name` names it in faults. Throws DescriptionError.
std::vector<ModelFile> ReadDescription(std::string_view text, const std::string& name);

}  // namespace modelgen
