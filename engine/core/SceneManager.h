#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/events/Delegate.h"

namespace engine {

class Engine;
class GameObject;
class Scene;

// Scenes registered by name and build index, each with a function that builds its objects.
// Loading replaces the current scene: its objects are destroyed, objects kept alive across loads
// stay. In the new scene every Awake runs, then sceneLoaded is raised, then every Start.
class SceneManager {
public:
    using Builder = std::function<void(Engine&, Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void Register(std::string name, int buildIndex, Builder builder);
    bool IsRegistered(const std::string& name) const;

    // Loads at once: the new scene's objects exist when this returns; the old scene's objects
    // are destroyed at the end of the frame.
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& name);

    // Loads in the background: the switch happens at the end of the current frame.
    class AsyncLoad {
    public:
        bool isDone() const { return done_; }
        Delegate<>& completed() { return completed_; }

    private:
        friend class SceneManager;
        bool done_ = false;
        Delegate<> completed_;
    };
    std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);

    Scene& activeScene() const { return *active_; }
    Scene& persistentScene() const { return *persistent_; }
    Scene& assetScene() const { return *assets_; }
    Delegate<Scene&>& sceneLoaded() { return sceneLoaded_; }

    // Moves a root object (with its children) out of the scene so it survives loads.
    void DontDestroyOnLoad(GameObject& object);
    // Moves a root object (with its children) into another scene, whose unload then takes it
    // along. Throws for an object that has a parent.
    void MoveGameObjectToScene(GameObject& object, Scene& scene);

    // Called by the engine at the end of each frame.
    void CompletePendingLoads();

    // Facade onto the current engine's scene manager (EngineScope).
    static SceneManager& Current();

private:
    struct Definition {
        std::string name;
        int buildIndex;
        Builder builder;
    };
    const Definition& Find(const std::string& name) const;
    const Definition& Find(int buildIndex) const;
    // A load requested mid-frame keeps the old objects readable until the frame ends.
    void Load(const Definition& definition, bool tearDownFirst);

    Engine& engine_;
    std::vector<Definition> definitions_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, including the special ones
    Scene* active_;
    Scene* persistent_;
    Scene* assets_;
    Delegate<Scene&> sceneLoaded_;
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncLoad> operation;
    };
    std::vector<Pending> pending_;
};

}  // namespace engine
