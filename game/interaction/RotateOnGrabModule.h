#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/interaction/InteractBaseModule.h"

class Grabber;

// Turns a transform about one of its local axes while a hand holds the object, so that a
// reference direction of the transform follows the hand around the axis. The turn is clamped to
// an angle range, and entering the area of a snap point other than the active one activates it.
class RotateOnGrabModule : public InteractBaseModule {
public:
    enum class AxisConstraints : std::int32_t { LocalX = 0, LocalY = 1, LocalZ = 2 };

    // Degrees. The shift lets a range that wraps through 0 be written as one interval.
    struct Constraints {
        float _minAngle = 0.0f;
        float _maxAngle = 90.0f;
        float _shiftValue = 225.0f;

        std::string Describe() const;
        void Fields(engine::FieldVisitor& visit);
    };

    struct SnapPoint {
        std::string name = "SnapPoint";
        bool _snap = false;  // not read by the module
        // Fractions of the angle range, both ends inclusive: 0 at `_minAngle`, 1 at `_maxAngle`.
        float _areaStart = 0.0f;
        float _areaEnd = 0.0f;
        engine::EventList<> _event;

        void RemapReferences(const engine::ObjectRemap& remap) { _event.RemapReferences(remap); }
        std::string Describe() const;
        void Fields(engine::FieldVisitor& visit);
    };

    // Editor fields. The transform's position is the pivot.
    engine::Ref<engine::Transform> _influencedTransform;
    AxisConstraints _axisConstraints = AxisConstraints::LocalX;
    Constraints constraints;
    std::vector<SnapPoint> _snapStates;

    // The active snap point, or null.
    const SnapPoint* curSnapState() const;
    // The turning axis in world space, fixed at the first frame.
    glm::vec3 planeVec() const { return planeVec_; }
    // From the hand's direction to the reference direction, recorded at grab.
    glm::quat offset() const { return offset_; }

    // The turning axis and the reference direction of the chosen axis, from the present pose;
    // zero for an axis value outside the enumeration.
    glm::vec3 PlaneVec() const;
    glm::vec3 InitRelVec() const;
    void CalculateOffset(glm::vec3 handPosition);
    // angle + shiftValue, brought back once into 0..360 (360 itself stays).
    static float ShiftAngle(float angle, float shiftValue);
    // Clamps the Euler angle of the chosen axis to min..max after shifting it; the other two
    // angles are rebuilt unchanged.
    glm::quat ClampRotation(glm::quat localRotation, float min, float max, float shiftValue) const;
    float GetLocalAngle() const;
    float AngleToRotationProgress(float angle) const;
    void GetState();
    void ActivateSnapState(std::size_t snapPoint);

    void OnGrabBegin(Grabber& hand);
    void OnMove(glm::vec3 pos);

    void Start() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    std::optional<std::size_t> _curSnapState;  // index into `_snapStates`; none at start
    glm::vec3 planeVec_{0.0f};
    glm::quat offset_{1.0f, 0.0f, 0.0f, 0.0f};
};
