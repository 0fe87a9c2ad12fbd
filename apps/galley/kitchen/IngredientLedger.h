#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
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
        const Ingredient* key = nullptr;  // its key in live_, still known once it has gone
        Fate fate;
        Place place = Place::Loose;
        const engine::GameObject* placeObject = nullptr;  // the hand, volume or hatch
        std::string placeName;                            // and its path, kept for when it goes
        glm::vec3 lastPosition{0.0f};                     // where it lay, when loose
        bool gone = false;
    };
    // Where the hatches and cooking volumes of this frame hold ingredients: looked up once per
    // frame, so the cost of a frame grows with the ingredients, not with their square.
    using Containers = std::unordered_map<const Ingredient*, std::pair<Place, const engine::GameObject*>>;
    static Containers FindContainers(const engine::Engine& engine);
    static void Locate(const Containers& containers, Entry& entry);
    static std::string Where(const Entry& entry);

    std::vector<Entry> entries_;
    std::unordered_map<const Ingredient*, std::size_t> live_;
    std::map<std::string, int> counts_;
};
