#pragma once

#include <functional>

namespace engine {
class Engine;
}

namespace desktop {

// Puts a kitchen into a fresh engine: registers its scenes and loads the first. The simulator
// runs whatever it is handed (AuthoredKitchen reads any content folder into it).
using KitchenLoader = std::function<void(engine::Engine&)>;

}  // namespace desktop
