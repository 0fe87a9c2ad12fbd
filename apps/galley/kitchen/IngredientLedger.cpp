/*
 * Keeps a record of each ingredient seen, from its first sighting until after it is destroyed.
 * Observe is meant to be called repeatedly while the game runs: it closes the entries whose
 * ingredient has vanished, adds new ones, and notes where each living one is. Once an entry is
 * closed its place is no longer updated, so Fates can tell from the last place observed how the
 * ingredient went. What happens between two calls is not seen.
 */
#include "apps/galley/kitchen/IngredientLedger.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/SnapVolume.h"
#include "game/kinds/IngredientSO.h"
#include "game/orders/FoodHole.h"

namespace {

// Builds the path from the object upwards, putting each parent in front, which gives the root
// first: "Kitchen/Counter/Pot".
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Strips each trailing "(Clone)", so a copy of a copy, "Tomato(Clone)(Clone)", counts as "Tomato"
// and shares its numbering.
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

void IngredientLedger::Observe(engine::Engine& engine) {
    // Must come before the search for new ingredients: a new one may be allocated at a destroyed
    // one's address, and with the old key still in live_ it would be taken as already known. The
    // key serves for lookup only, as the object behind it is gone.
    for (Entry& entry : entries_) {
        if (entry.gone || entry.ingredient.get()) continue;
        entry.gone = true;
        live_.erase(entry.key);
    }
    for (Ingredient* ingredient : engine.FindObjectsOfType<Ingredient>()) {
        if (live_.contains(ingredient)) continue;
        Entry entry;
        entry.ingredient = engine::Ref<Ingredient>(ingredient);
        entry.key = ingredient;
        const std::string base = BaseName(ingredient->gameObject().name());
        // Numbers start at 1 for each base name and are not reused, so after Tomato#1 is destroyed
        // the next one is Tomato#2.
        entry.fate.name = base + "#" + std::to_string(++counts_[base]);
        // Stores the index the entry is about to get, so it has to be read before the push_back.
        live_[ingredient] = entries_.size();
        entries_.push_back(std::move(entry));
    }
    const Containers containers = FindContainers(engine);
    for (Entry& entry : entries_) {
        if (!entry.gone) Locate(containers, entry);
    }
}

IngredientLedger::Containers IngredientLedger::FindContainers(engine::Engine& engine) {
    const engine::Scene* scene = &engine.scenes().activeScene();
    // The search through the scene is done only when the active scene changes, not on each call.
    // Inactive hatches and volumes are collected too, since they may be switched on later; the
    // loops below skip those that are gone or not enabled at the moment.
    if (scene != containersScene_) {
        containersScene_ = scene;
        holes_.clear();
        volumes_.clear();
        for (FoodHole* hole : engine.FindObjectsOfType<FoodHole>(/*includeInactive=*/true))
            holes_.emplace_back(hole);
        for (CookingVolume* volume : engine.FindObjectsOfType<CookingVolume>(true))
            volumes_.emplace_back(volume);
    }
    Containers containers;
    // A hatch's claim goes before a volume's, as an ingredient in both is on its way out.
    for (const auto& ref : holes_) {
        const FoodHole* hole = ref.get();
        if (!hole || !hole->isActiveAndEnabled()) continue;
        for (const auto& held : hole->ingredients())
            if (const Ingredient* ingredient = held.get())
                containers.emplace(ingredient, std::pair{Place::InHatch, &hole->gameObject()});
    }
    // emplace leaves an existing key alone, so an ingredient already claimed by a hatch keeps
    // InHatch, and one listed by two volumes keeps the first.
    for (const auto& ref : volumes_) {
        const CookingVolume* volume = ref.get();
        if (!volume || !volume->isActiveAndEnabled()) continue;
        for (const auto& held : volume->volumeContents())
            if (const Ingredient* ingredient = held.get())
                containers.emplace(ingredient, std::pair{Place::Cooking, &volume->gameObject()});
    }
    return containers;
}

void IngredientLedger::Locate(const Containers& containers, Entry& entry) {
    Ingredient& ingredient = *entry.ingredient;
    entry.fate.kind = ingredient.ingredientSo ? ingredient.ingredientSo->name : "None";
    // Rebuilds the name only when the place or its object changes, which saves walking the parents
    // on each call. The text is kept as a copy because Fates may need it after the object is
    // destroyed; placeObject is only compared here.
    const auto settle = [&](Place place, const engine::GameObject& object, bool byPath) {
        if (entry.place != place || entry.placeObject != &object)
            entry.placeName = byPath ? PathOf(object) : object.name();
        entry.place = place;
        entry.placeObject = &object;
    };
    // The order decides between overlapping claims: a hand goes before a hatch or volume, and
    // these before a snap volume. An ingredient lifted out of a pot counts as held even while the
    // pot still lists it.
    const auto* interact = ingredient.gameObject().GetComponent<ModularInteract>();
    if (interact && interact->grabbedBy()) {
        settle(Place::Held, interact->grabbedBy()->gameObject(), false);
    } else if (const auto found = containers.find(&ingredient); found != containers.end()) {
        settle(found->second.first, *found->second.second, true);
    } else if (interact && interact->snapVolume()) {
        settle(Place::Snapped, interact->snapVolume()->gameObject(), true);
    } else {
        entry.place = Place::Loose;
        entry.placeObject = nullptr;
        entry.lastPosition = ingredient.gameObject().transform().position();
    }
}

std::string IngredientLedger::Where(const Entry& entry) {
    switch (entry.place) {
        case Place::Held:
            return "held by " + entry.placeName;
        case Place::InHatch:
            return "in the hatch " + entry.placeName;
        case Place::Cooking:
        case Place::Snapped:
            return "in " + entry.placeName;
        case Place::Loose:
            break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "lying at (%.2f, %.2f, %.2f)", entry.lastPosition.x,
                  entry.lastPosition.y, entry.lastPosition.z);
    return text;
}

std::vector<IngredientLedger::Fate> IngredientLedger::Fates() const {
    std::vector<Fate> out;
    for (const Entry& entry : entries_) {
        Fate fate = entry.fate;
        fate.where = Where(entry);
        // The last place observed becomes the explanation: InHatch reads as delivered, Cooking as
        // cooked away. The Loose case builds on the text from Where, giving "destroyed after lying
        // at (1.00, 0.90, 2.00)".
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
