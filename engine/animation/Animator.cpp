/*
 * Keeps the current value of each named parameter as a float with a type tag, next to a log of all
 * writes. The setters go through Write, which updates both; the plain getters go through Read and
 * see only the current value. Trigger queries also look at the type, and counting triggers uses
 * the log alone.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

void Animator::Write(std::string_view name, ParameterType type, float value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        parameters_.emplace(std::string(name), Parameter{type, value});
    } else {
        // The type is replaced too, so SetFloat on a trigger's name makes IsTriggerSet return
        // false.
        it->second = Parameter{type, value};
    }
    // Logged even when the value is unchanged.
    history_.push_back(ParameterWrite{std::string(name), type, value, Time::timeAsDouble()});
}

float Animator::Read(std::string_view name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? 0.0f : it->second.value;
}

void Animator::SetBool(std::string_view name, bool value) {
    Write(name, ParameterType::Bool, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) const {
    return Read(name) != 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    Write(name, ParameterType::Int, static_cast<float>(value));
}
int Animator::GetInteger(std::string_view name) const {
    // Drops any fraction: a parameter set to 2.7 reads as 2.
    return static_cast<int>(Read(name));
}

void Animator::SetFloat(std::string_view name, float value) {
    Write(name, ParameterType::Float, value);
}
float Animator::GetFloat(std::string_view name) const {
    return Read(name);
}

void Animator::SetTrigger(std::string_view name) {
    Write(name, ParameterType::Trigger, 1.0f);
}
void Animator::ResetTrigger(std::string_view name) {
    Write(name, ParameterType::Trigger, 0.0f);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    auto it = parameters_.find(name);
    return it != parameters_.end() && it->second.type == ParameterType::Trigger &&
           it->second.value != 0.0f;
}

int Animator::TriggerCount(std::string_view name) const {
    return static_cast<int>(
        std::count_if(history_.begin(), history_.end(), [&](const ParameterWrite& w) {
            // Resets write 0 and are skipped; two sets without a reset between them count as 2.
            return w.type == ParameterType::Trigger && w.value != 0.0f && w.name == name;
        }));
}

}  // namespace engine
