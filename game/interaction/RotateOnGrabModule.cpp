#include "game/interaction/RotateOnGrabModule.h"

#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "game/interaction/Grabber.h"

namespace {

// `v` without its part along `normal`; unchanged when the normal has no length.
glm::vec3 ProjectOnPlane(glm::vec3 v, glm::vec3 normal) {
    const float lengthSq = glm::dot(normal, normal);
    if (lengthSq <= 0.0f) return v;
    return v - normal * (glm::dot(v, normal) / lengthSq);
}

// The shortest rotation from `from` to `to`, which both lie in the plane normal to `axis`: the
// turn about `axis` by the angle between them. Built from that angle rather than from the cross
// product, which near a half turn would tilt the knob off its axis by rounding errors.
glm::quat ShortestTurn(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
    const float axisLength = glm::length(axis);
    if (axisLength <= 0.0f) return engine::FromToRotation(from, to);
    const glm::vec3 n = axis / axisLength;
    from -= n * glm::dot(from, n);
    to -= n * glm::dot(to, n);
    if (glm::dot(from, from) <= 0.0f || glm::dot(to, to) <= 0.0f)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const float degrees =
        glm::degrees(std::atan2(glm::dot(glm::cross(from, to), n), glm::dot(from, to)));
    return engine::AngleAxis(degrees, n);
}

std::string VectorText(glm::vec3 v) {
    char text[96];
    // Adding zero turns a negative zero into a plain one.
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x + 0.0f, v.y + 0.0f, v.z + 0.0f);
    return text;
}

// The component of Euler angles that belongs to `axis`, or null for a value outside the
// enumeration.
float* AxisAngle(glm::vec3& euler, RotateOnGrabModule::AxisConstraints axis) {
    switch (axis) {
        case RotateOnGrabModule::AxisConstraints::LocalX:
            return &euler.x;
        case RotateOnGrabModule::AxisConstraints::LocalY:
            return &euler.y;
        case RotateOnGrabModule::AxisConstraints::LocalZ:
            return &euler.z;
    }
    return nullptr;
}

}  // namespace

std::string RotateOnGrabModule::Constraints::Describe() const {
    return "{_minAngle: " + engine::FieldTraits<float>::Describe(_minAngle) +
           ", _maxAngle: " + engine::FieldTraits<float>::Describe(_maxAngle) +
           ", _shiftValue: " + engine::FieldTraits<float>::Describe(_shiftValue) + "}";
}

void RotateOnGrabModule::Constraints::Fields(engine::FieldVisitor& visit) {
    visit("_minAngle", _minAngle)("_maxAngle", _maxAngle)("_shiftValue", _shiftValue);
}

void RotateOnGrabModule::SnapPoint::Fields(engine::FieldVisitor& visit) {
    visit("name", name)("_snap", _snap)("_areaStart", _areaStart)("_areaEnd", _areaEnd)("_event",
                                                                                        _event);
}

std::string RotateOnGrabModule::SnapPoint::Describe() const {
    return "{name: \"" + name + "\", _snap: " + (_snap ? "true" : "false") +
           ", _areaStart: " + engine::FieldTraits<float>::Describe(_areaStart) +
           ", _areaEnd: " + engine::FieldTraits<float>::Describe(_areaEnd) +
           ", _event: " + _event.Describe() + "}";
}

const RotateOnGrabModule::SnapPoint* RotateOnGrabModule::curSnapState() const {
    if (!_curSnapState || *_curSnapState >= _snapStates.size()) return nullptr;
    return &_snapStates[*_curSnapState];
}

void RotateOnGrabModule::Start() {
    // Handlers are never removed, so they check that the module is still there.
    const engine::Ref<RotateOnGrabModule> self(this);
    modularInteract()->onGrabBegin += [self](Grabber& hand, engine::Collider&) {
        if (RotateOnGrabModule* module = self.get()) module->OnGrabBegin(hand);
    };
    modularInteract()->onMoveGrabbedObject +=
        [self](glm::vec3 pos, glm::quat, glm::vec3, glm::quat, bool) {
            if (RotateOnGrabModule* module = self.get()) module->OnMove(pos);
        };
    planeVec_ = PlaneVec();
    // Only reported: a minimum above the maximum, for one, is taken as it is.
    if (constraints._minAngle < 0.0f || constraints._maxAngle < 0.0f ||
        constraints._shiftValue < 0.0f) {
        engine::Log::Warning("there are negative values in constraint", &gameObject());
    }
}

glm::vec3 RotateOnGrabModule::PlaneVec() const {
    switch (_axisConstraints) {
        case AxisConstraints::LocalX:
            return _influencedTransform->right();
        case AxisConstraints::LocalY:
            return _influencedTransform->up();
        case AxisConstraints::LocalZ:
            return _influencedTransform->forward();
    }
    return glm::vec3(0.0f);
}

glm::vec3 RotateOnGrabModule::InitRelVec() const {
    switch (_axisConstraints) {
        case AxisConstraints::LocalX:
            return _influencedTransform->up();
        case AxisConstraints::LocalY:
            return _influencedTransform->forward();
        case AxisConstraints::LocalZ:
            return _influencedTransform->up();
    }
    return glm::vec3(0.0f);
}

void RotateOnGrabModule::CalculateOffset(glm::vec3 handPosition) {
    const glm::vec3 h = ProjectOnPlane(handPosition - _influencedTransform->position(), planeVec_);
    offset_ = ShortestTurn(h, InitRelVec(), planeVec_);
    engine::Log::Info(VectorText(engine::QuatToEuler(offset_)), this);
}

float RotateOnGrabModule::ShiftAngle(float angle, float shiftValue) {
    const float v = angle + shiftValue;
    if (v > 360.0f) return v - 360.0f;
    if (v < 0.0f) return v + 360.0f;
    return v;
}

glm::quat RotateOnGrabModule::ClampRotation(glm::quat localRotation, float min, float max,
                                            float shiftValue) const {
    glm::vec3 euler = engine::QuatToEuler(localRotation);
    float* angle = AxisAngle(euler, _axisConstraints);
    if (!angle) return localRotation;
    float a = ShiftAngle(*angle, shiftValue);
    // Lower bound first, as a range whose minimum lies above its maximum is accepted as it is
    // (std::clamp would be undefined there).
    if (a < min) {
        a = min;
    } else if (a > max) {
        a = max;
    }
    a -= shiftValue;
    if (a > 360.0f) {
        a -= 360.0f;
    } else if (a < 0.0f) {
        a += 360.0f;
    }
    *angle = a;
    return engine::EulerToQuat(euler);
}

float RotateOnGrabModule::GetLocalAngle() const {
    glm::vec3 euler = _influencedTransform->localEulerAngles();
    const float* angle = AxisAngle(euler, _axisConstraints);
    return angle ? ShiftAngle(*angle, constraints._shiftValue) : 0.0f;
}

float RotateOnGrabModule::AngleToRotationProgress(float angle) const {
    return (angle - constraints._minAngle) / (constraints._maxAngle - constraints._minAngle);
}

void RotateOnGrabModule::GetState() {
    if (_snapStates.empty()) return;
    const float p = AngleToRotationProgress(GetLocalAngle());
    for (std::size_t i = 0; i < _snapStates.size(); ++i) {
        const SnapPoint& point = _snapStates[i];
        if (point._areaStart <= p && p <= point._areaEnd && _curSnapState != i) {
            // Copied first: the point's event may edit the list.
            const std::string name = point.name;
            ActivateSnapState(i);
            engine::Log::Info("New State Found: " + name, this);
            return;
        }
    }
}

void RotateOnGrabModule::ActivateSnapState(std::size_t snapPoint) {
    _curSnapState = snapPoint;
    // Copies, so a handler that edits the list cannot pull them from under the call.
    const std::string name = _snapStates.at(snapPoint).name;
    const engine::EventList<> event = _snapStates.at(snapPoint)._event;
    event.Invoke();
    engine::Log::Info("New Snap point activated: " + name, this);
}

void RotateOnGrabModule::OnGrabBegin(Grabber& hand) {
    CalculateOffset(hand.transform().position());
}

void RotateOnGrabModule::OnMove(glm::vec3 pos) {
    engine::Transform& knob = *_influencedTransform;
    const glm::vec3 r = pos - knob.position();
    const glm::vec3 d = ProjectOnPlane(offset_ * r, planeVec_);
    const glm::quat q = ShortestTurn(InitRelVec(), d, planeVec_);
    // Never through physics: the knob turns exactly where the module says.
    knob.SetRotation(q * knob.rotation());
    knob.SetLocalRotation(ClampRotation(knob.localRotation(), constraints._minAngle,
                                        constraints._maxAngle, constraints._shiftValue));
    GetState();
}

void RotateOnGrabModule::Fields(engine::FieldVisitor& visit) {
    visit("_influencedTransform", _influencedTransform)("_axisConstraints", _axisConstraints)(
        "constraints", constraints)("_snapStates", _snapStates);
}
