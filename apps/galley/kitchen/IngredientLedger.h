#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Engine;
}
class Ingredient;

// Keeps track of every ingredient a session has seen and where it is, frame by frame, so that
// the session can say where each one ended up: still somewhere in the kitchen, or gone (through
// the hatch, used up in a pot, destroyed). It only reads the scene.
class IngredientLedger {
public:
    struct Fate {
        std::string name;  // "Tomato#1": the object's name without "(Clone)", numbered
        std::string kind;
        std::string where;
    };

    // After each frame.
    void Observe(const engine::Engine& engine);
    std::vector<Fate> Fates() const;

private:
    enum class Place { Loose, Held, Snapped, Cooking, InHatch };
    struct Entry {
        engine::Ref<Ingredient> ingredient;
        Fate fate;
        Place place = Place::Loose;
        std::string placeName;  // the hand, volume or hatch
        bool gone = false;
    };
    void Locate(const engine::Engine& engine, Entry& entry) const;

    std::vector<Entry> entries_;
    std::map<const Ingredient*, std::size_t> live_;
    std::map<std::string, int> counts_;
};
