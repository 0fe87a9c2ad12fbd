#pragma once

#include <string_view>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// Finds an active scene object by its path of names from a root down ("Kitchen/Stove/Pot"). When
// siblings share a name (copies from a respawn point), the first one, in creation and child
// order, along which the rest of the path matches is taken. Nothing for an empty path or one
// that matches no active object.
engine::GameObject* FindByPath(const engine::Engine& engine, std::string_view path);
