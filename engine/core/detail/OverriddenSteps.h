#pragma once

// Which per-frame steps a component class overrides, read from the class itself so the engine
// visits a component only for the steps that do something.

#include <cstdint>
#include <type_traits>

#include "engine/core/Component.h"

namespace engine::detail {

// Whether T, or a class between it and Component, declares its own step: the member named
// through T is then not Component's. A member that cannot be named so (hidden, overloaded)
// counts as overridden, which only costs a visit.
template <class T>
constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; })
        return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else
        return true;
}

template <class T>
constexpr bool OverridesFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; })
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    else
        return true;
}

template <class T>
constexpr std::uint8_t OverriddenSteps() {
    return static_cast<std::uint8_t>((OverridesFixedUpdate<T>() ? Component::kFixedUpdateStep : 0) |
                                     (OverridesUpdate<T>() ? Component::kUpdateStep : 0));
}

}  // namespace engine::detail
