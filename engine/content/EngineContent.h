#pragma once

namespace engine {

class ContentRegistry;

// The engine's components that scenes are made of (colliders, rigid bodies, renderers, lights,
// text, audio, the XR rig...), by their class names, the operations of the engine that editor
// event lists may call ("GameObject.SetActive", "AudioSource.Play"...), and the names of the
// engine's enumerations.
void RegisterEngineContent(ContentRegistry& registry);

}  // namespace engine
