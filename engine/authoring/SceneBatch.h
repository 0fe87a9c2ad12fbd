#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/authoring/ObjectBuilder.h"
#include "engine/core/Ref.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// The one way scene objects are built, by the game, its tests and its tools: a configure-then-
// commit scope. Objects made through it are held back until Commit, so their components, fields
// and the references between them are all in place before any of them runs a lifecycle step.
//
// Contract:
//   * Until Commit, no component of a held object runs a lifecycle step (Awake, OnEnable, Start,
//     the updates). A held object reads as switched off (activeSelf false, not found by
//     Engine::Find); set its flag with ObjectBuilder::Active, not GameObject::SetActive. As on any
//     switched-off object, its enabled components still hear of children added below it.
//   * Commit releases the held objects in the order they were made; a child is made after its
//     parent, so parents go first. On every object that is then active in a live scene each
//     component runs Awake, then OnEnable when enabled, component by component. Every Awake and
//     OnEnable of the batch has run when Commit returns; the Starts follow before the objects'
//     first FixedUpdate or Update (the next frame), so every Awake of a batch runs before any of
//     its Starts.
//   * Inside a scene load (a SceneManager builder) the scene is not live yet: Commit only sets the
//     active flags, and the load itself runs every Awake of the scene, raises sceneLoaded, and
//     then runs every Start.
//   * An object committed switched off (Active(false)), or below one that is off, creates its
//     components (Awake, OnEnable) when it is first switched on.
//   * Templates (Prefab and their children) are never held and never run a lifecycle step; copies
//     of them made with Object::Instantiate are ordinary scene objects.
//   * A batch that goes out of scope commits what it still holds, unless an exception is leaving
//     the scope: then its held objects are destroyed, at the end of the frame, without having run.
//     A temporary batch commits at the end of its statement:
//     `auto& lamp = SceneBatch(engine).Object("lamp").Add<Light>();` is created when it returns.
class SceneBatch {
public:
    // Objects go into the scene being loaded, else the active scene.
    explicit SceneBatch(Engine& engine);
    ~SceneBatch();
    SceneBatch(const SceneBatch&) = delete;
    SceneBatch& operator=(const SceneBatch&) = delete;

    // A held root object at the origin.
    ObjectBuilder Object(std::string name);
    // A held object below `parent` (any object, in the batch or not), at its local origin.
    ObjectBuilder Object(std::string name, Transform& parent);
    // A template root, never in the scene; a template's children are template parts.
    ObjectBuilder Prefab(std::string name);
    // A held copy of the template `prefab` (as Object::Instantiate makes it), named `name`, below
    // `parent` or at the root; it is switched on at the commit as the template is.
    ObjectBuilder Instance(const GameObject& prefab, std::string name, Transform* parent = nullptr);

    // Releases everything held so far (see above); the batch can then hold new objects.
    void Commit();
    // Destroys everything held so far, at the end of the frame, without running it.
    void Discard();

    std::size_t heldCount() const { return held_.size(); }
    Engine& engine() const { return *engine_; }

private:
    friend class ObjectBuilder;
    struct Held {
        Ref<GameObject> object;
        bool active = true;
    };
    ObjectBuilder Hold(GameObject& object, Transform* parent);

    Engine* engine_;
    std::vector<Held> held_;
    int exceptionsAtStart_;
};

}  // namespace engine
