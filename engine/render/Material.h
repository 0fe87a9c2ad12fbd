#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

// A material asset: a name and shader properties by name (texture, colour, float, integer).
// Materials are shared through std::shared_ptr and compared by identity; copying one makes an
// independent instance that still refers to the same textures.
//
// Setting a property creates it, replacing a property of another kind under the same name.
// Reading a missing property (or one of another kind) gives the kind's default: no texture,
// transparent black, 0. Integers and floats read each other, as integer properties are stored
// as numbers by common shaders. The main colour is the property "_Color", white in a new
// material, as in the usual default shader.
class Material {
public:
    static constexpr std::string_view kMainColor = "_Color";

    explicit Material(std::string name = "Material");

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    glm::vec4 color() const { return GetColor(kMainColor); }
    void SetColor(glm::vec4 color) { SetColor(kMainColor, color); }

    bool HasProperty(std::string_view name) const;
    std::vector<std::string> PropertyNames() const;

    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetColor(std::string_view name, glm::vec4 color);
    glm::vec4 GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value);
    int GetInt(std::string_view name) const;

private:
    using Value = std::variant<std::shared_ptr<Texture>, glm::vec4, float, int>;
    void Set(std::string_view name, Value value);
    const Value* Find(std::string_view name) const;

    std::string name_;
    std::map<std::string, Value, std::less<>> properties_;
};

}  // namespace engine
