/*
 * Turns one kind of ingredient into another and keeps the ingredient's own list of the cooking
 * processes it is in. A swap either recolours this object or destroys it and copies a template, so
 * callers must go on with the returned reference. Destruction cancels whatever processes are still
 * listed.
 */
#include "game/cooking/Ingredient.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/cooking/CookingProcess.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/SnapVolume.h"

Ingredient& Ingredient::SwapIngredientSO(const std::shared_ptr<IngredientSO>& newSO,
                                         engine::Transform* output) {
    if (!newSO) throw engine::MissingReferenceError("SwapIngredientSO needs a kind");
    engine::GameObject& product = newSO->ingredientTemplate->gameObject();
    const auto& ownMesh = gameObject().RequireComponent<engine::MeshFilter>().sharedMesh();
    const auto& productMesh = product.RequireComponent<engine::MeshFilter>().sharedMesh();

    // An equal mesh means the two kinds differ only in their looks, so the object and its process
    // list can stay. Quality is not touched here: a recoloured ingredient keeps its own, a copy
    // has the template's.
    if (ownMesh == productMesh) {
        const auto looks = product.RequireComponent<engine::Renderer>().sharedMaterial();
        // Checked before the first write, so a template without a material leaves this ingredient
        // as it was.
        if (!looks) throw engine::MissingReferenceError("No material on " + product.name());
        const auto own = gameObject().RequireComponent<engine::Renderer>().material();
        own->SetTexture("_Texture", looks->GetTexture("_Texture"));
        own->SetColor("_Color", looks->GetColor("_Color"));
        ingredientSo = newSO;
        // Without an output the ingredient keeps its place, its snap and its kinematic state.
        if (output) {
            transform().SetPosition(output->position());
            transform().SetRotation(output->rotation());
            auto& modularInteract = gameObject().RequireComponent<ModularInteract>();
            if (SnapVolume* snapVolume = modularInteract.snapVolume())
                snapVolume->UnsnapObject(modularInteract, true);
            gameObject().RequireComponent<engine::Rigidbody>().SetKinematic(
                modularInteract.grabbedKinematic());
        }
        return *this;
    }

    engine::Log::Info("Not Changing Texture");
    // The transform is still read below, so this relies on Destroy leaving the object usable for
    // the rest of the call.
    Object::Destroy(gameObject());
    // Without an output place the product takes this ingredient's place.
    const engine::Transform& at = output ? *output : transform();
    engine::GameObject& copy = Object::Instantiate(product, at.position(), at.rotation());
    return copy.RequireComponent<Ingredient>();
}

void Ingredient::AddCookingProcess(std::shared_ptr<CookingVolume::CookingProcess> process) {
    // Duplicates are not filtered: a process added twice needs two removals.
    cookingProcesses_.push_back(std::move(process));
}

void Ingredient::RemoveCookingProcess(
    const std::shared_ptr<CookingVolume::CookingProcess>& process) {
    auto it = std::find(cookingProcesses_.begin(), cookingProcesses_.end(), process);
    if (it != cookingProcesses_.end()) cookingProcesses_.erase(it);
}

void Ingredient::CancelCookingProcesses() {
    // Starts again from the front each time, because Cancel changes the list and would invalidate
    // an iterator. The local shared pointer keeps the process alive while its entries are erased.
    while (!cookingProcesses_.empty()) {
        // Cancel removes the process from this list itself; the removal here only guards against
        // one that has already completed and so no longer cancels.
        const auto process = cookingProcesses_.front();
        process->Cancel();
        RemoveCookingProcess(process);
    }
}

void Ingredient::OnDestroy() {
    CancelCookingProcesses();
}

void Ingredient::Fields(engine::FieldVisitor& visit) {
    visit("ingredientSo", ingredientSo)("quality", quality);
}
