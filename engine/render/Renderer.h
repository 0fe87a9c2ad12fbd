#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

// Draws its object with one material per slot. Headless: it holds the state game code reads
// and writes. The enabled flag is the component's own (enabled/SetEnabled).
//
// The shared material is the asset, possibly used by many renderers. material() gives this
// renderer its own instance: on first access the slot's material is copied, the copy replaces
// it in the slot, and from then on sharedMaterial() returns that instance too. Changing the
// instance leaves the asset and the other renderers alone. Assigning a new shared material
// drops the instance; the next material() makes a fresh one.
class Renderer : public Component {
public:
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // The renderer's own instance of its first material. Throws MissingReferenceError when the
    // renderer has no material to copy.
    std::shared_ptr<Material> material();
    // Own instances of every slot; empty slots stay empty.
    std::vector<std::shared_ptr<Material>> materials();
    // Whether slot `index` already holds this renderer's own instance.
    bool HasOwnMaterial(std::size_t index = 0) const;

    void Fields(FieldVisitor& visit) override { visit("materials", materials_); }

private:
    std::shared_ptr<Material> InstanceOf(std::size_t index);

    std::vector<std::shared_ptr<Material>> materials_;
    // The instances this renderer made, per slot. Run-time state: a copy of the renderer shares
    // the slot's material but makes its own instance on first access.
    std::vector<std::weak_ptr<Material>> instances_;
};

}  // namespace engine
