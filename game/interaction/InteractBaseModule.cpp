#include "game/interaction/InteractBaseModule.h"

void InteractBaseModule::Awake() { modularInteract = engine::Ref<ModularInteract>(GetComponent<ModularInteract>()); }
