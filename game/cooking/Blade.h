#pragma once

#include "engine/core/Component.h"

// Marks an object whose colliders cut: a Cutable counts a hit only from a collider whose own
// object carries this marker.
class Blade : public engine::Component {};
