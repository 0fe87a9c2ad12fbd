/*
 * Follows a path one name at a time: FindByPath tries the roots with the first name, and Below
 * goes down through the children, backing out of a branch that does not match to the end.
 */
#include "apps/galley/player/ScenePath.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

std::string_view FirstName(std::string_view path) {
    return path.substr(0, path.find('/'));
}

// Empty once no slash is left, which is how Below knows it has arrived.
std::string_view Rest(std::string_view path) {
    const auto slash = path.find('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
}

// An inactive child is skipped with all that is under it. If the first "Tray" has no "Sauce", the
// loop tries the next "Tray".
engine::GameObject* Below(engine::GameObject& object, std::string_view rest) {
    if (rest.empty()) return &object;
    const std::string_view name = FirstName(rest);
    const engine::Transform& transform = object.transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        engine::GameObject& child = transform.GetChild(i).gameObject();
        if (!child.activeInHierarchy() || child.name() != name) continue;
        if (engine::GameObject* found = Below(child, Rest(rest))) return found;
    }
    return nullptr;
}

}  // namespace

engine::GameObject* FindByPath(const engine::Engine& engine, std::string_view path) {
    if (path.empty()) return nullptr;
    const std::string_view root = FirstName(path);
    for (engine::GameObject* object : engine.AllGameObjects()) {
        if (object->transform().parent() || object->name() != root) continue;
        if (engine::GameObject* found = Below(*object, Rest(path))) return found;
    }
    return nullptr;
}
