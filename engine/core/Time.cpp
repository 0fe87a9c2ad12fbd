/*
 * Reads each value from the current engine's clock at the moment of the call and caches nothing,
 * so switching the current engine switches the time seen.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
const Clock& Now() {
    return Engine::Instance().clock();
}
}  // namespace

float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return Now().now();
}
float Time::deltaTime() {
    return Now().stepDelta();
}
float Time::fixedDeltaTime() {
    return Now().fixedDeltaTime;
}
long long Time::frameCount() {
    return Now().frameCount;
}
bool Time::inFixedStep() {
    return Now().inFixedStep;
}

}  // namespace engine
