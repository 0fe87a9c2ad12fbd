#pragma once

#include <string>

namespace engine {

class Component;
class GameObject;

// A readable dump of editor fields, one "name = value" line each, from the same field lists that
// drive copying; for debugging and for tests that compare whole states.
std::string DumpFields(Component& component);
// The object, its components and then its children, indented by depth.
std::string DumpObject(const GameObject& object);

}  // namespace engine
