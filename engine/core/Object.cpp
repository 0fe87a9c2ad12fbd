/*
 * Gives each object its identity and life flag, and routes the static Destroy and Instantiate
 * calls to the engine and the Instantiator. The Instantiate overloads differ only in the pose they
 * pass and whether it is local or world.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/Instantiator.h"
#include "engine/core/detail/EngineInternals.h"

namespace engine {

namespace {
// Atomic, so objects constructed on different threads still get distinct ids; the first id is 1.
std::atomic<std::uint64_t> nextInstanceId{1};
// name() returns a reference, so the fallback needs a string that outlives the call.
const std::string kNoName;
}  // namespace

Object::Object()
    : life_(std::make_shared<detail::ObjectLife>()), instanceId_(nextInstanceId.fetch_add(1)) {}

Object::~Object() {
    life_->alive = false;
}

const std::string& Object::name() const {
    return kNoName;
}

Engine* Object::owningEngine() const {
    return nullptr;
}

void Object::Destroy(Object& object, float delaySeconds) {
    // The object's own engine; a component not yet on an object has none but the current one.
    Engine* engine = object.owningEngine();
    detail::EngineInternals::RequestDestroy(engine ? *engine : Engine::Instance(), object,
                                            delaySeconds);
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (object) Destroy(*object, delaySeconds);
}

GameObject& Object::Instantiate(const GameObject& original) {
    const Transform& t = original.transform();
    return Instantiator::Copy(original, nullptr, t.position(), t.rotation(), false);
}

// Keeps the local pose, not the world one: an original at local (1, 0, 0) ends up at (1, 0, 0)
// relative to the new parent.
GameObject& Object::Instantiate(const GameObject& original, Transform* parent) {
    const Transform& t = original.transform();
    return Instantiator::Copy(original, parent, t.localPosition(), t.localRotation(), true);
}

GameObject& Object::Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                                Transform* parent) {
    return Instantiator::Copy(original, parent, position, rotation, false);
}

}  // namespace engine
