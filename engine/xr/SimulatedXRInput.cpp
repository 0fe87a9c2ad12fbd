/*
 * Plays scripted controller and head state to code that reads XR input. Setters store state per
 * controller, and getters work out the answer from the engine clock: button changes are kept as
 * frame numbers and paths are sampled at the current time, so no per-frame update is needed. The
 * object installs itself on the engine's XRInputStack when built and uninstalls itself when
 * destroyed. Controller arguments pass through Resolve, which turns Active into the controller
 * currently chosen.
 */
#include "engine/xr/SimulatedXRInput.h"

#include <algorithm>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/xr/XRInputStack.h"

namespace engine {

SimulatedXRInput::SimulatedXRInput() : SimulatedXRInput(Engine::Instance()) {}

SimulatedXRInput::SimulatedXRInput(Engine& engine) : engine_(engine) {
    std::shared_ptr<XRInputStack> stack = XRInputStack::Of(engine);
    stack->Install(*this);
    // Held weakly, so this object does not prolong the stack's life. Its expiry also tells
    // EngineClock that engine_ must no longer be used.
    stack_ = stack;
}

SimulatedXRInput::~SimulatedXRInput() {
    if (auto stack = stack_.lock()) stack->Uninstall(*this);
}

// Null once the input stack is gone; the frame and time helpers then fall back to 0.
const Clock* SimulatedXRInput::EngineClock() const {
    return stack_.expired() ? nullptr : &engine_.clock();
}

long long SimulatedXRInput::ThisFrame() const {
    const Clock* clock = EngineClock();
    return clock ? clock->frameCount : 0;
}

// Button changes show one frame after they are scripted: a press made during frame 10 gives
// GetDown in frame 11.
long long SimulatedXRInput::NextFrame() const {
    return ThisFrame() + 1;
}

float SimulatedXRInput::Now() const {
    const Clock* clock = EngineClock();
    return clock ? static_cast<float>(clock->time) : 0.0f;
}

XRController SimulatedXRInput::Resolve(XRController controller) const {
    return controller == XRController::Active ? active_ : controller;
}

const SimulatedXRInput::ControllerState* SimulatedXRInput::Find(XRController controller) const {
    auto it = controllers_.find(Resolve(controller));
    return it == controllers_.end() ? nullptr : &it->second;
}

const SimulatedXRInput::ButtonState* SimulatedXRInput::FindButton(XRButton button,
                                                                  XRController controller) const {
    const ControllerState* c = Find(controller);
    if (!c) return nullptr;
    auto it = c->buttons.find(button);
    return it == c->buttons.end() ? nullptr : &it->second;
}

void SimulatedXRInput::SetGrip(XRController controller, float value) {
    // Indexing creates the controller's state on first use, whereas the getters look it up without
    // creating it.
    controllers_[Resolve(controller)].grip = std::clamp(value, 0.0f, 1.0f);
}

void SimulatedXRInput::Press(XRButton button, XRController controller) {
    ButtonState& b = controllers_[Resolve(controller)].buttons[button];
    // Pressing a held button keeps the original downFrame, so no second press shows.
    if (b.held) return;
    b.held = true;
    b.downFrame = NextFrame();
}

// With press and release both scripted in frame 10, downFrame is 11 and upFrame is max(11, 12) =
// 12: Get is true in frame 11 and GetUp in frame 12.
void SimulatedXRInput::Release(XRButton button, XRController controller) {
    ButtonState& b = controllers_[Resolve(controller)].buttons[button];
    if (!b.held) return;
    b.held = false;
    // A press and release scripted for the same frame still show as a press first.
    b.upFrame = std::max(NextFrame(), b.downFrame + 1);
}

void SimulatedXRInput::SetPose(XRController controller, glm::vec3 position, glm::quat rotation) {
    ControllerState& c = controllers_[Resolve(controller)];
    // The getters prefer a path over the fixed pose, so a leftover path would hide the new one.
    c.path.clear();
    c.position = position;
    c.rotation = rotation;
}

// These values are read only while the controller has no path; with a path, velocities come from
// its keys.
void SimulatedXRInput::SetVelocity(XRController controller, glm::vec3 linear, glm::vec3 angular) {
    ControllerState& c = controllers_[Resolve(controller)];
    c.velocity = linear;
    c.angularVelocity = angular;
}

void SimulatedXRInput::SetHeadPose(glm::vec3 position, glm::quat rotation) {
    headPosition_ = position;
    headRotation_ = rotation;
}

// Key times are on the engine clock, not relative to this call: keys at 0 and 2 set at time 5 show
// the last pose at once. An empty path returns the controller to its fixed pose.
void SimulatedXRInput::MoveAlong(XRController controller, std::vector<Keyframe> path) {
    // Sample needs ascending times. The stable sort keeps keys with equal times in the order
    // given.
    std::stable_sort(path.begin(), path.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    controllers_[Resolve(controller)].path = std::move(path);
}

float SimulatedXRInput::GripAxis(XRController controller) const {
    const ControllerState* c = Find(controller);
    return c ? c->grip : 0.0f;
}

bool SimulatedXRInput::Get(XRButton button, XRController controller) const {
    const ButtonState* b = FindButton(button, controller);
    // A negative downFrame counts as never pressed.
    if (!b || b->downFrame < 0) return false;
    const long long now = ThisFrame();
    const bool pressed = now >= b->downFrame;
    // An upFrame that is not later than downFrame belongs to an earlier press and must not end the
    // current one.
    const bool released = b->upFrame > b->downFrame && now >= b->upFrame;
    return pressed && !released;
}

bool SimulatedXRInput::GetDown(XRButton button, XRController controller) const {
    const ButtonState* b = FindButton(button, controller);
    return b && b->downFrame == ThisFrame();
}

bool SimulatedXRInput::GetUp(XRButton button, XRController controller) const {
    const ButtonState* b = FindButton(button, controller);
    return b && b->upFrame == ThisFrame();
}

namespace {

struct PathSample {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 velocity;
    glm::vec3 angularVelocity;
};

// The path must not be empty; the callers check this first. Outside the keyed range the nearest
// end pose is held with zero velocity.
PathSample Sample(const std::vector<SimulatedXRInput::Keyframe>& path, float t) {
    if (t <= path.front().time || path.size() == 1) {
        return {path.front().position, path.front().rotation, glm::vec3(0.0f), glm::vec3(0.0f)};
    }
    if (t >= path.back().time)
        return {path.back().position, path.back().rotation, glm::vec3(0.0f), glm::vec3(0.0f)};
    // The checks above leave t strictly between the first and last times, so the search stops
    // inside the vector with a before t and b at or after it.
    std::size_t i = 1;
    while (path[i].time < t) ++i;
    const auto& a = path[i - 1];
    const auto& b = path[i];
    const float span = b.time - a.time;
    // With x = 0 at 1 s and x = 4 at 3 s, t = 2 gives u = 0.5, x = 2 and a velocity of 2 per
    // second.
    const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
    PathSample s;
    s.position = glm::mix(a.position, b.position, u);
    s.rotation = glm::slerp(a.rotation, b.rotation, u);
    s.velocity = span > 0.0f ? (b.position - a.position) / span : glm::vec3(0.0f);
    // The rotation that takes a to b, applied on the left, so its axis is in the space the poses
    // are given in. A quarter turn over 2 s gives about 0.785 radians per second.
    const glm::quat delta = b.rotation * glm::inverse(a.rotation);
    s.angularVelocity = span > 0.0f ? glm::axis(delta) * glm::angle(delta) / span : glm::vec3(0.0f);
    // A rotation this small has no meaningful axis, so it counts as no turning.
    if (glm::angle(delta) < 1e-6f) s.angularVelocity = glm::vec3(0.0f);
    return s;
}

}  // namespace

glm::vec3 SimulatedXRInput::LocalPosition(XRController controller) const {
    const ControllerState* c = Find(controller);
    if (!c) return glm::vec3(0.0f);
    return c->path.empty() ? c->position : Sample(c->path, Now()).position;
}

glm::quat SimulatedXRInput::LocalRotation(XRController controller) const {
    const ControllerState* c = Find(controller);
    // glm takes w first, so this is the identity rotation.
    if (!c) return glm::quat(1, 0, 0, 0);
    return c->path.empty() ? c->rotation : Sample(c->path, Now()).rotation;
}

glm::vec3 SimulatedXRInput::LocalVelocity(XRController controller) const {
    const ControllerState* c = Find(controller);
    if (!c) return glm::vec3(0.0f);
    return c->path.empty() ? c->velocity : Sample(c->path, Now()).velocity;
}

glm::vec3 SimulatedXRInput::LocalAngularVelocity(XRController controller) const {
    const ControllerState* c = Find(controller);
    if (!c) return glm::vec3(0.0f);
    return c->path.empty() ? c->angularVelocity : Sample(c->path, Now()).angularVelocity;
}

void SimulatedXRInput::SetVibration(float frequency, float amplitude, XRController controller) {
    const Clock* clock = EngineClock();
    const double time = clock ? clock->time : 0.0;
    // The controller is resolved now, so a later change of the active one does not relabel past
    // calls.
    vibrations_.push_back(VibrationCall{Resolve(controller), frequency, amplitude, time});
}

// Searches from the newest call backwards. A controller that has had no call gives zero frequency,
// amplitude and time.
SimulatedXRInput::VibrationCall SimulatedXRInput::vibration(XRController controller) const {
    const XRController c = Resolve(controller);
    for (auto it = vibrations_.rbegin(); it != vibrations_.rend(); ++it)
        if (it->controller == c) return *it;
    return VibrationCall{c, 0.0f, 0.0f, 0.0};
}

}  // namespace engine
