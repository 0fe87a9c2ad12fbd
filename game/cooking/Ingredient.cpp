#include "game/cooking/Ingredient.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/cooking/CookingProcess.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/SnapVolume.h"

namespace {

template <class T>
T& Require(const engine::GameObject& object) {
    T* found = object.GetComponent<T>();
    if (!found) {
        throw engine::MissingReferenceError(std::string("No ") + typeid(T).name() + " on " +
                                            object.name());
    }
    return *found;
}

}  // namespace

Ingredient& Ingredient::SwapIngredientSO(const std::shared_ptr<IngredientSO>& newSO,
                                         engine::Transform* output) {
    if (!newSO) throw engine::MissingReferenceError("SwapIngredientSO needs a kind");
    engine::GameObject& product = newSO->ingredientTemplate->gameObject();
    const auto& ownMesh = Require<engine::MeshFilter>(gameObject()).sharedMesh();
    const auto& productMesh = Require<engine::MeshFilter>(product).sharedMesh();

    if (ownMesh == productMesh) {
        const auto looks = Require<engine::Renderer>(product).sharedMaterial();
        if (!looks) throw engine::MissingReferenceError("No material on " + product.name());
        const auto own = Require<engine::Renderer>(gameObject()).material();
        own->SetTexture("_Texture", looks->GetTexture("_Texture"));
        own->SetColor("_Color", looks->GetColor("_Color"));
        ingredientSo = newSO;
        if (output) {
            transform().SetPosition(output->position());
            transform().SetRotation(output->rotation());
            auto& modularInteract = Require<ModularInteract>(gameObject());
            if (SnapVolume* snapVolume = modularInteract.snapVolume())
                snapVolume->UnsnapObject(modularInteract, true);
            Require<engine::Rigidbody>(gameObject()).SetKinematic(modularInteract.grabbedKinematic());
        }
        return *this;
    }

    engine::Log::Info("Not Changing Texture");
    Object::Destroy(gameObject());
    // Without an output place the product takes this ingredient's place.
    const engine::Transform& at = output ? *output : transform();
    engine::GameObject& copy = Object::Instantiate(product, at.position(), at.rotation());
    return Require<Ingredient>(copy);
}

void Ingredient::AddCookingProcess(std::shared_ptr<CookingVolume::CookingProcess> process) {
    cookingProcesses_.push_back(std::move(process));
}

void Ingredient::RemoveCookingProcess(const std::shared_ptr<CookingVolume::CookingProcess>& process) {
    auto it = std::find(cookingProcesses_.begin(), cookingProcesses_.end(), process);
    if (it != cookingProcesses_.end()) cookingProcesses_.erase(it);
}

void Ingredient::CancelCookingProcesses() {
    while (!cookingProcesses_.empty()) {
        // Cancel removes the process from this list itself; the removal here only guards against
        // one that has already completed and so no longer cancels.
        const auto process = cookingProcesses_.front();
        process->Cancel();
        RemoveCookingProcess(process);
    }
}

void Ingredient::OnDestroy() { CancelCookingProcesses(); }

void Ingredient::Fields(engine::FieldVisitor& visit) {
    visit("ingredientSo", ingredientSo)("quality", quality);
}
