/*
 * Tracks the ingredients in a hatch's trigger and scores them against the shared order when the
 * door closes. Trigger callbacks add and remove entries, the door's progress arms and fires
 * CheckSuccess, and the result leaves as one float through onCheckSuccess. The order sits in a
 * per-engine service, so replacing it through either accessor changes it for every hatch of that
 * engine.
 */
#include "game/orders/FoodHole.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/LinearGrabModule.h"

namespace {
// What the hatches of one engine score against.
struct HatchOrder {
    std::shared_ptr<FoodHole::IngredientList> wanted;
};
}  // namespace

std::shared_ptr<FoodHole::IngredientList>& FoodHole::WantedIngredientsIn(engine::Engine& engine) {
    return engine.Service<HatchOrder>().wanted;
}

std::shared_ptr<FoodHole::IngredientList>& FoodHole::wantedIngredients() {
    return WantedIngredientsIn(engine::Engine::Instance());
}

void FoodHole::Awake() {
    // Handlers are never removed, so the handler checks that the hatch is still there.
    linearGrabModule->progressHandler += [self = engine::Ref<FoodHole>(this)](float progress) {
        if (FoodHole* hole = self.get()) hole->DoorHandler(progress);
    };
    _ingredients.clear();
}

void FoodHole::DoorHandler(float progress) {
    // Dropping below 0.9 arms the check and rising above it fires once, so a door resting at 0.95
    // and then 0.97 is scored a single time. Exactly 0.9f changes nothing.
    if (progress > 0.9f && check) {
        CheckSuccess();
        check = false;
    } else if (progress < 0.9f) {
        check = true;
    }
}

void FoodHole::OnTriggerEnter(engine::Collider& other) {
    if (auto* ingredient = other.gameObject().GetComponent<Ingredient>())
        _ingredients.emplace_back(ingredient);
}

void FoodHole::OnTriggerExit(engine::Collider& other) {
    auto* ingredient = other.gameObject().GetComponent<Ingredient>();
    if (!ingredient) return;
    // Removes one entry only: an ingredient with two colliders in the trigger has two entries and
    // loses one per exit.
    const auto first = std::find_if(
        _ingredients.begin(), _ingredients.end(),
        [ingredient](const engine::Ref<Ingredient>& entry) { return entry == ingredient; });
    if (first != _ingredients.end()) _ingredients.erase(first);
}

void FoodHole::CheckSuccess() {
    // Kept in order and taken now: a listener of the check may change what lies in the hatch.
    std::vector<const Ingredient*> delivered;
    for (const engine::Ref<Ingredient>& entry : _ingredients) {
        if (const Ingredient* ingredient = entry.get()) delivered.push_back(ingredient);
    }
    const std::shared_ptr<IngredientList> order = WantedIngredientsIn(gameObject().engine());
    // Also keeps the division below from a zero divisor. No event is raised in these cases.
    if (!order || order->empty() || delivered.empty()) return;

    const int wanted = static_cast<int>(order->size());
    int score = wanted;
    // A copy, because each match is struck off and the shared order must stay whole. With A, A
    // wanted and one A delivered, one A remains and costs a point.
    IngredientList matches = *order;
    for (const Ingredient* ingredient : delivered) {
        const auto match = std::find(matches.begin(), matches.end(), ingredient->ingredientSo);
        if (match != matches.end()) {
            matches.erase(match);
        } else {
            --score;
        }
    }
    score -= static_cast<int>(matches.size());
    const bool perfect = score == wanted;

    engine::Log::Info("-------FoodHole------\r\n        Wanted: " + std::to_string(wanted) +
                          "Current: " + std::to_string(delivered.size()) +
                          "Score: " + std::to_string(score) + "/" + std::to_string(wanted) +
                          "Perfect: " + (perfect ? "True" : "False") + "--------------------",
                      this);
    // Whole-number quotient, truncated towards zero, handed on as a float.
    const int quotient = score / wanted;
    // With 3 wanted, two right and one wrong give 3 - 1 - 1 = 1, and 1 / 3 is 0. The score never
    // exceeds wanted, so only a perfect delivery yields 1. Three wrong against 2 wanted give -3,
    // hence -1.
    onCheckSuccess.Invoke(static_cast<float>(quotient));
}

void FoodHole::DestroyContent() {
    for (const engine::Ref<Ingredient>& entry : _ingredients) {
        if (Ingredient* ingredient = entry.get()) engine::Object::Destroy(ingredient->gameObject());
    }
    _ingredients = {};
}

void FoodHole::Fields(engine::FieldVisitor& visit) {
    visit("linearGrabModule", linearGrabModule)("onCheckSuccess", onCheckSuccess);
}
