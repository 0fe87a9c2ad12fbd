#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Drives an object's animation through named parameters. Headless: it holds the parameters and
// records every write, so tests can assert what was asked of the animation and in which order.
// A parameter comes into being when first set; reading one never set gives false or 0.
// With no state machine to consume them, triggers stay set until ResetTrigger.
class Animator final : public Component {
public:
    enum class ParameterType { Bool, Int, Float, Trigger };

    struct ParameterWrite {
        std::string name;
        ParameterType type;
        float value;  // bool and trigger as 1 or 0 (ResetTrigger writes 0)
        double time;  // game time
    };

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    bool HasParameter(std::string_view name) const { return parameters_.contains(name); }
    // Every write in order, and how often a trigger was set.
    const std::vector<ParameterWrite>& history() const { return history_; }
    int TriggerCount(std::string_view name) const;

    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    void Fields(FieldVisitor& visit) override { visit("speed", speed_); }

private:
    struct Parameter {
        ParameterType type;
        float value;
    };
    void Write(std::string_view name, ParameterType type, float value);
    float Read(std::string_view name) const;

    float speed_ = 1.0f;
    std::map<std::string, Parameter, std::less<>> parameters_;
    std::vector<ParameterWrite> history_;
};

}  // namespace engine
