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
            if (SnapVolume* snapVolume = modularInteract.snapVolume.get())
                snapVolume->UnsnapObject(modularInteract, true);
            Require<engine::Rigidbody>(gameObject()).SetKinematic(modularInteract.m_grabbedKinematic);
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

void Ingredient::OnDestroy() {
    while (!cookingProcesses.empty()) {
        const auto process = cookingProcesses.front();
        process->Cancel();
        auto it = std::find(cookingProcesses.begin(), cookingProcesses.end(), process);
        if (it != cookingProcesses.end()) cookingProcesses.erase(it);
    }
}

void Ingredient::Fields(engine::FieldVisitor& visit) {
    visit("ingredientSo", ingredientSo)("quality", quality);
}
