#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
const Clock& Now() { return Engine::Instance().clock(); }
}  // namespace

float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
    const Clock& c = Now();
    return c.inFixedStep ? c.fixedTime : c.time;
}
float Time::deltaTime() {
    const Clock& c = Now();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::fixedDeltaTime() { return Now().fixedDeltaTime; }
long long Time::frameCount() { return Now().frameCount; }
bool Time::inFixedStep() { return Now().inFixedStep; }

}  // namespace engine
