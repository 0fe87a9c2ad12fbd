#pragma once

#include <unordered_map>

namespace engine {

class Object;

// Maps each object of a copied hierarchy to its copy, so references inside it can be redirected.
class ObjectRemap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
