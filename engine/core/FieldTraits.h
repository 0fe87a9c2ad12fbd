#pragma once

#include <array>
#include <concepts>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/ObjectRemap.h"
#include "engine/core/Ref.h"

namespace engine {

// How the engine copies, remaps and describes one editor field of type T. Specialise (or give
// the type a `RemapReferences(const ObjectRemap&)` member) for types that hold references.
template <class T>
struct FieldTraits {
    static void Remap(T& value, const ObjectRemap& remap) {
        if constexpr (requires { value.RemapReferences(remap); }) value.RemapReferences(remap);
    }
    static std::string Describe(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::string>) {
            return "\"" + value + "\"";
        } else if constexpr (std::is_arithmetic_v<T>) {
            std::ostringstream out;
            out << value;
            return out.str();
        } else if constexpr (std::is_enum_v<T>) {
            return std::to_string(static_cast<long long>(value));
        } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                             std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>) {
            std::ostringstream out;
            out << "(";
            for (int i = 0; i < T::length(); ++i) out << (i ? ", " : "") << value[i];
            out << ")";
            return out.str();
        } else if constexpr (requires { value.Describe(); }) {
            return value.Describe();
        } else {
            return std::string("<") + typeid(T).name() + ">";
        }
    }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static void Remap(Ref<T>& ref, const ObjectRemap& remap) {
        if (Object* copy = remap.Find(ref.get())) ref = Ref<T>(dynamic_cast<T*>(copy));
    }
    // One target, or none to clear it; it must be a T.
    static bool Point(Ref<T>& ref, std::span<Object* const> targets) {
        if (targets.size() > 1) return false;
        T* target = targets.empty() || !targets[0] ? nullptr : dynamic_cast<T*>(targets[0]);
        if (!targets.empty() && targets[0] && !target) return false;
        ref = Ref<T>(target);
        return true;
    }
    static std::string Describe(const Ref<T>& ref) {
        const T* target = ref.get();
        return target ? "#" + std::to_string(static_cast<const Object*>(target)->instanceId())
                      : "None";
    }
};

// Shared assets (materials, meshes, clips...) copy by pointer, so a copy keeps their identity.
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
    static void Remap(std::shared_ptr<T>&, const ObjectRemap&) {}
    static std::string Describe(const std::shared_ptr<T>& asset) {
        if (!asset) return "None";
        if constexpr (requires { asset->name(); }) {
            return "\"" + std::string(asset->name()) + "\"";
        } else {
            return std::string("<") + typeid(T).name() + ">";
        }
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Remap(std::vector<T>& values, const ObjectRemap& remap) {
        for (T& v : values) FieldTraits<T>::Remap(v, remap);
    }
    // A list of references: one element per target.
    static bool Point(std::vector<T>& values, std::span<Object* const> targets) {
        if constexpr (requires(T & v) { FieldTraits<T>::Point(v, targets); }) {
            std::vector<T> pointed(targets.size());
            for (std::size_t i = 0; i < targets.size(); ++i) {
                if (!FieldTraits<T>::Point(pointed[i], targets.subspan(i, 1))) return false;
            }
            values = std::move(pointed);
            return true;
        } else {
            return false;  // a list of plain values
        }
    }
    static std::string Describe(const std::vector<T>& values) {
        std::string out = "[";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) out += ", ";
            if constexpr (std::is_same_v<T, bool>) {
                out += values[i] ? "true" : "false";
            } else {
                out += FieldTraits<T>::Describe(values[i]);
            }
        }
        return out + "]";
    }
};

template <class T, std::size_t N>
struct FieldTraits<std::array<T, N>> {
    static void Remap(std::array<T, N>& values, const ObjectRemap& remap) {
        for (T& v : values) FieldTraits<T>::Remap(v, remap);
    }
    static std::string Describe(const std::array<T, N>& values) {
        std::string out = "[";
        for (std::size_t i = 0; i < N; ++i)
            out += (i ? ", " : "") + FieldTraits<T>::Describe(values[i]);
        return out + "]";
    }
};

}  // namespace engine
