#pragma once

namespace engine {
class ContentRegistry;
}

// Everything of the game that content files may name: every game component by its class name,
// every operation the game offers to editor event lists ("UnlockProgress.SetUnlockProgress",
// "RatingScreen.SetRating"...), the asset kinds (ingredients, recipes, recipe collections,
// orders) and the game's enumerations; the engine's part (engine::RegisterEngineContent) too.
void RegisterGalleyContent(engine::ContentRegistry& registry);

// One registry with all of the above, made on first use.
const engine::ContentRegistry& GalleyContentRegistry();
