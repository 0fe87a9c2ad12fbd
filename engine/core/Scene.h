#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene. Game objects belong to the scene of their root.
class Scene {
public:
    enum class Kind { Regular, Persistent, Assets };

    Scene(std::string name, int buildIndex, Kind kind = Kind::Regular)
        : name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {}

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    Kind kind() const { return kind_; }
    // Objects of a live scene run their lifecycle; assets (templates) and a scene still being
    // built do not.
    bool isLive() const { return kind_ != Kind::Assets && !building_ && loaded_; }

private:
    friend class SceneManager;
    friend class Engine;
    std::string name_;
    int buildIndex_;
    Kind kind_;
    bool loaded_ = true;
    bool building_ = false;
};

}  // namespace engine
