#pragma once

namespace engine {
class SceneManager;
}

// The game's two scenes, registered with an engine's scene manager: "Start" (build index 0), the
// lobby that holds the connection, the room manager and the room-code display, and loads the
// kitchen through its GameManager when the player holds the A button; and "Kitchen" (build index
// 1), the kitchen itself. They are built through the engine's authoring layer, wired as an
// editor wires them: every event list entry is an operation of a component or object in the scene.
namespace kitchen_scenes {

void Register(engine::SceneManager& scenes);

inline constexpr const char* kStart = "Start";
inline constexpr const char* kKitchen = "Kitchen";

}  // namespace kitchen_scenes
