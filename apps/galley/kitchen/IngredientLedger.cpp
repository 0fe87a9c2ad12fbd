#include "apps/galley/kitchen/IngredientLedger.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/Ingredient.h"
#include "game/cooking/IngredientSO.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/SnapVolume.h"
#include "game/orders/FoodHole.h"

namespace {

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

std::string BaseName(std::string name) {
    constexpr std::string_view kClone = "(Clone)";
    while (name.size() >= kClone.size() && name.ends_with(kClone))
        name.resize(name.size() - kClone.size());
    return name;
}

template <class List>
bool Lists(const List& list, const Ingredient* ingredient) {
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& entry) { return entry.get() == ingredient; });
}

}  // namespace

void IngredientLedger::Observe(const engine::Engine& engine) {
    for (Entry& entry : entries_) {
        if (entry.gone || entry.ingredient.get()) continue;
        entry.gone = true;
        for (auto it = live_.begin(); it != live_.end(); ++it) {
            if (&entries_[it->second] == &entry) {
                live_.erase(it);
                break;
            }
        }
    }
    for (Ingredient* ingredient : engine.FindObjectsOfType<Ingredient>()) {
        if (live_.contains(ingredient)) continue;
        Entry entry;
        entry.ingredient = engine::Ref<Ingredient>(ingredient);
        const std::string base = BaseName(ingredient->gameObject().name());
        entry.fate.name = base + "#" + std::to_string(++counts_[base]);
        live_[ingredient] = entries_.size();
        entries_.push_back(std::move(entry));
    }
    for (Entry& entry : entries_) {
        if (!entry.gone) Locate(engine, entry);
    }
}

void IngredientLedger::Locate(const engine::Engine& engine, Entry& entry) const {
    Ingredient& ingredient = *entry.ingredient;
    entry.fate.kind = ingredient.ingredientSo ? ingredient.ingredientSo->name : "None";
    const auto* interact = ingredient.gameObject().GetComponent<ModularInteract>();
    if (interact && interact->grabbedBy()) {
        entry.place = Place::Held;
        entry.placeName = interact->grabbedBy()->gameObject().name();
        entry.fate.where = "held by " + entry.placeName;
        return;
    }
    for (const FoodHole* hole : engine.FindObjectsOfType<FoodHole>()) {
        if (!Lists(hole->ingredients(), &ingredient)) continue;
        entry.place = Place::InHatch;
        entry.placeName = PathOf(hole->gameObject());
        entry.fate.where = "in the hatch " + entry.placeName;
        return;
    }
    for (const CookingVolume* volume : engine.FindObjectsOfType<CookingVolume>()) {
        if (!Lists(volume->volumeContents(), &ingredient)) continue;
        entry.place = Place::Cooking;
        entry.placeName = PathOf(volume->gameObject());
        entry.fate.where = "in " + entry.placeName;
        return;
    }
    if (interact && interact->snapVolume()) {
        entry.place = Place::Snapped;
        entry.placeName = PathOf(interact->snapVolume()->gameObject());
        entry.fate.where = "in " + entry.placeName;
        return;
    }
    const glm::vec3 at = ingredient.gameObject().transform().position();
    char text[64];
    std::snprintf(text, sizeof text, "lying at (%.2f, %.2f, %.2f)", at.x, at.y, at.z);
    entry.place = Place::Loose;
    entry.fate.where = text;
}

std::vector<IngredientLedger::Fate> IngredientLedger::Fates() const {
    std::vector<Fate> out;
    for (const Entry& entry : entries_) {
        Fate fate = entry.fate;
        if (entry.gone) {
            switch (entry.place) {
                case Place::InHatch:
                    fate.where = "delivered through " + entry.placeName;
                    break;
                case Place::Cooking:
                    fate.where = "cooked away in " + entry.placeName;
                    break;
                case Place::Held:
                    fate.where = "gone while held by " + entry.placeName;
                    break;
                case Place::Snapped:
                    fate.where = "gone from " + entry.placeName;
                    break;
                case Place::Loose:
                    fate.where = "destroyed after " + fate.where;
                    break;
            }
        }
        out.push_back(std::move(fate));
    }
    return out;
}
