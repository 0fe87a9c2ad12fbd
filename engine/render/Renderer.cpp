/*
 * Holds the material slots of a renderer and replaces a slot's shared asset with a private copy on
 * first access. InstanceOf does the copying for both material() and materials(), and
 * HasOwnMaterial tells it when the copy already exists.
 */
#include "engine/render/Renderer.h"

#include <utility>

#include "engine/core/MissingReferenceError.h"

namespace engine {

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_.front() = std::move(material);
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
}

bool Renderer::HasOwnMaterial(std::size_t index) const {
    // An empty slot has to be ruled out here: an expired weak pointer locks to null and would
    // otherwise compare equal to it.
    if (index >= materials_.size() || index >= instances_.size() || !materials_[index])
        return false;
    // The slot may have been reassigned since the instance was made.
    return instances_[index].lock() == materials_[index];
}

std::shared_ptr<Material> Renderer::InstanceOf(std::size_t index) {
    // This refers to the slot itself, so the asset's name must be read before the slot is
    // overwritten below. "Rock" gives "Rock (Instance)".
    const std::shared_ptr<Material>& current = materials_[index];
    if (!current || HasOwnMaterial(index)) return current;
    auto instance = std::make_shared<Material>(*current);
    instance->SetName(current->name() + " (Instance)");
    if (instances_.size() < materials_.size()) instances_.resize(materials_.size());
    // Only a weak reference is kept, so the slot owns the instance and reassigning the slot can
    // free it.
    instances_[index] = instance;
    materials_[index] = instance;
    return instance;
}

std::shared_ptr<Material> Renderer::material() {
    if (materials_.empty() || !materials_.front()) {
        throw MissingReferenceError("The renderer of '" + name() + "' has no material");
    }
    return InstanceOf(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    out.reserve(materials_.size());
    for (std::size_t i = 0; i < materials_.size(); ++i) out.push_back(InstanceOf(i));
    return out;
}

}  // namespace engine
