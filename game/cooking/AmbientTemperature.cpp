#include "game/cooking/AmbientTemperature.h"

engine::Ref<AmbientTemperature> AmbientTemperature::ambientTemperature;

void AmbientTemperature::Awake() {
    ambientTemperature = engine::Ref<AmbientTemperature>(this);
}
