#pragma once

namespace engine {
class ContentRegistry;
}

// What the kitchen's content files may name: the game's classes, operations and assets, and the
// engine's look and sound assets as asset kinds of their own, listed in an asset file under
// "meshes", "materials", "sprites" and "audioClips" and referred to by id:
//   {"id": "Ball"}                                           a mesh, known by its identity
//   {"id": "tomato", "color": [0.9, 0.1, 0.1, 1], "texture": "Ball"}   a material's _Color,
//   _Texture
//   {"id": "rating-happy"}, {"id": "bell"}                   a sprite, an audio clip
// Made on first use.
const engine::ContentRegistry& KitchenContentRegistry();
