#include "game/cooking/CookingProcess.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "game/cooking/CookingProcessRunner.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/ModularInteract.h"

namespace {

using Process = CookingVolume::CookingProcess;

// Still readable but destroyed at the end of this frame: must not be cooked into anything.
bool IsLeaving(const Ingredient& ingredient) {
    return ingredient.isDestroyPending() || ingredient.gameObject().isDestroyPending();
}

template <class T>
void EraseFirst(std::vector<T>& list, const T& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

}  // namespace

Process::CookingProcess(std::shared_ptr<Recipe> recipe_,
                        std::shared_ptr<IngredientList> ingredients_, CookingVolume& volume)
    : recipe(std::move(recipe_)), ingredients(std::move(ingredients_)), cookingVolume_(volume) {}

std::shared_ptr<Process> Process::Start(std::shared_ptr<Recipe> recipe, Ingredient& ingredient,
                                        CookingVolume& cookingVolume) {
    engine::Log::Info("Started cooking " + recipe->name);
    auto list = std::make_shared<IngredientList>(1, engine::Ref<Ingredient>(ingredient));
    std::shared_ptr<Process> process(
        new CookingProcess(std::move(recipe), std::move(list), cookingVolume));
    ingredient.AddCookingProcess(process);
    ingredient.RestartCookingTimer(engine::Time::time());
    CookingProcessRunner::For(cookingVolume.gameObject())
        .StartSequence(HandleCookingProcess(process));
    return process;
}

std::shared_ptr<Process> Process::Start(std::shared_ptr<Recipe> recipe,
                                        std::shared_ptr<IngredientList> ingredients,
                                        CookingVolume& cookingVolume) {
    engine::Log::Info("Started cooking " + recipe->name);
    std::shared_ptr<Process> process(
        new CookingProcess(std::move(recipe), std::move(ingredients), cookingVolume));
    const float now = engine::Time::time();
    for (const auto& entry : *process->ingredients) {
        Ingredient* ingredient = entry.get();
        // One going at the end of this frame is not cooked, as the lookup's match ignored it:
        // registered, its destruction would cancel the process it never held back.
        if (!ingredient || IsLeaving(*ingredient)) continue;
        ingredient->AddCookingProcess(process);
        ingredient->RestartCookingTimer(now);
    }
    CookingProcessRunner::For(cookingVolume.gameObject())
        .StartSequence(HandleCookingProcess(process));
    return process;
}

engine::Sequence Process::HandleCookingProcess(std::shared_ptr<CookingProcess> self) {
    if (!self->cookingVolume_) co_return;
    co_await engine::NextFrame();
    for (;;) {
        if (!self->cookingVolume_) {
            // Cancelled, or the volume was destroyed under it.
            engine::Log::Info("No Cooking Volume");
            co_return;
        }
        if (self->Check()) co_return;
        if (!self->cookingVolume_) co_return;
        co_await engine::NextFrame();
    }
}

bool Process::Check() {
    CookingVolume& volume = *cookingVolume_;
    const float t = volume._temperature->temperature;
    const Recipe::Conditions& conditions = recipe->conditions;
    // Strict on both sides, so a bound itself, or NaN, is out of range.
    const bool inRange = t > conditions.minHeat && t < conditions.maxHeat;

    if (volume._cookingParticleSystemTemplate) {
        if (inRange && !particlesActivated_) {
            EnableParticles();
        } else if (!inRange && particlesActivated_) {
            DisableParticles();
        }
        if (particlesActivated_) {
            Ingredient* first = FirstIngredient();
            if (first && cookingParticleSystem_)
                cookingParticleSystem_->transform().SetPosition(first->transform().position());
        }
    } else {
        engine::Log::Info("no cooking particles");
    }

    const float now = engine::Time::time();
    if (!inRange) {
        // The duration has to pass in one uninterrupted stretch.
        for (const auto& entry : *ingredients) {
            if (Ingredient* ingredient = entry.get()) ingredient->RestartCookingTimer(now);
        }
        return false;
    }

    // Destroyed entries were either registered (and then cancelled this process) or joined the
    // shared list later; neither holds the process back. One that is going this frame does.
    bool anyPresent = false;
    for (const auto& entry : *ingredients) {
        Ingredient* ingredient = entry.get();
        if (!ingredient) continue;
        if (IsLeaving(*ingredient)) return false;
        if (!(conditions.duration < now - ingredient->timeInCookingProcess())) return false;
        anyPresent = true;
    }
    if (!anyPresent) return false;
    CookingDone();
    return true;
}

void Process::CookingDone() {
    DisableParticles();
    CookingVolume& volume = *cookingVolume_;
    completed_ = true;
    EraseFirst(volume._cookingProcesses, shared_from_this());
    if (recipe->isSingleIngredient()) {
        CompleteSingleIngredient(volume);
    } else {
        CompleteMultiIngredient(volume);
    }
    engine::Log::Info("Cooking Done");
}

void Process::CompleteSingleIngredient(CookingVolume& volume) {
    Ingredient& raw = *ingredients->front();
    if (auto* modularInteract = raw.GetComponent<ModularInteract>())
        modularInteract->PrepareDisable();
    Ingredient& product = raw.SwapIngredientSO(recipe->product, volume._overridePosition.get());
    product.RemoveCookingProcess(shared_from_this());
    // In place this multiplies the ingredient's own quality; a chain of recipes compounds it.
    product.quality = raw.quality * volume._qualityMultiplier;

    const std::shared_ptr<IngredientList> contents = volume._volumeContents;
    EraseFirst(*contents, engine::Ref<Ingredient>(raw));
    // A replacement made where the raw ingredient was lies inside the trigger, which lists it when
    // its collider enters; listing it here too would leave a stale entry once it is taken out.
    const bool triggerListsIt = &product != &raw && !volume._overridePosition;
    if (!triggerListsIt) contents->emplace_back(product);
    // The product may start a recipe of its own at once, e.g. from cooked to burnt.
    volume.TryCook();
    if (volume._overridePosition) volume._volumeContents = std::make_shared<IngredientList>();
}

void Process::CompleteMultiIngredient(CookingVolume& volume) {
    // Check the product before anything is consumed.
    if (!recipe->product)
        throw engine::MissingReferenceError("Recipe " + recipe->name + " has no product");
    Ingredient& productTemplate = *recipe->product->ingredientTemplate;

    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (engine::Transform* output = volume._overridePosition.get()) {
        position = output->position();
        rotation = output->rotation();
    } else if (Ingredient* first = FirstIngredient()) {
        position = first->transform().position();
        rotation = first->transform().rotation();
    }

    // Everything in the list is consumed and counted, also what joined after the start.
    float quality = 0.0f;
    int wrongIngredients = 0;
    int count = 0;
    const std::shared_ptr<IngredientList> consumed = ingredients;
    for (const auto& entry : *consumed) {
        Ingredient* ingredient = entry.get();
        if (!ingredient) continue;
        quality += ingredient->quality;
        const auto& wanted = recipe->ingredientSos;
        if (std::find(wanted.begin(), wanted.end(), ingredient->ingredientSo) == wanted.end())
            ++wrongIngredients;
        engine::Object::Destroy(ingredient->gameObject());
        ++count;
    }
    if (count > 0) quality = quality / static_cast<float>(count);
    if (wrongIngredients >= 1) {
        // Whole-number quotient: 3 kinds with 2 wrong give 1, more wrong than kinds give 0.
        const int entries = static_cast<int>(recipe->ingredientSos.size());
        const int factor = entries / wrongIngredients;
        quality = quality * static_cast<float>(factor);
    }
    volume._volumeContents = std::make_shared<IngredientList>();

    // If the product lands inside the trigger, the trigger lists it.
    engine::GameObject& copy =
        engine::Object::Instantiate(productTemplate.gameObject(), position, rotation);
    if (auto* product = copy.GetComponent<Ingredient>()) product->quality = quality;
}

void Process::Cancel() {
    if (completed_) return;
    engine::Log::Info("Aborted cooking " + recipe->name);
    const auto self = shared_from_this();
    for (const auto& entry : *ingredients) {
        if (Ingredient* ingredient = entry.get()) ingredient->RemoveCookingProcess(self);
    }
    if (CookingVolume* volume = cookingVolume_.get()) EraseFirst(volume->_cookingProcesses, self);
    DisableParticles();
    cookingVolume_.Reset();
}

void Process::EnableParticles() {
    particlesActivated_ = true;
    Ingredient* first = FirstIngredient();
    const glm::vec3 at =
        first ? first->transform().position() : cookingVolume_->transform().position();
    cookingParticleSystem_ = cookingVolume_->EnableParticles(at);
}

void Process::DisableParticles() {
    if (engine::ParticleSystem* effect = cookingParticleSystem_.get()) {
        engine::Object::Destroy(effect->gameObject());
        cookingParticleSystem_.Reset();
    }
    particlesActivated_ = false;
}

Ingredient* Process::FirstIngredient() const {
    for (const auto& entry : *ingredients) {
        if (Ingredient* ingredient = entry.get()) return ingredient;
    }
    return nullptr;
}
