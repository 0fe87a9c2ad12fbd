/*
 * Gives an editor field of type T its reading, writing, remapping and text description, chosen at
 * compile time from T. The primary FieldTraits tries the type's own members and falls back on
 * ReadPlain and WritePlain; specialisations handle references, shared assets, lists, maps and
 * arrays. Containers pass their elements through ReadAny and WriteAny, which lead back to
 * FieldTraits of the element type, so nested types work to any depth. A read reports trouble
 * through the FieldReader and returns false; a write with no data form returns an empty optional.
 */
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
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

#include "engine/core/DataNode.h"
#include "engine/core/FieldData.h"
#include "engine/core/ObjectRemap.h"
#include "engine/core/QuotedText.h"
#include "engine/core/Ref.h"

namespace engine {

namespace detail {

// These four share length(), length_type and operator[], so one indexed loop reads, writes or
// describes them.
template <class T>
constexpr bool kIsGlmVector = std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                              std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

std::string ReadableTypeName(const std::type_info& type);

// The plain values every field type is built from.
template <class T>
bool ReadPlain(T& value, const DataNode& data, FieldReader& reader) {
    // The bool branch must come before the integral one: std::is_integral_v<bool> is true, so a
    // bool would otherwise be read from an integer. The branches assign `value` after their last
    // check, so a false return leaves the caller's old value in place.
    if constexpr (std::is_same_v<T, bool>) {
        if (data.kind() != DataNode::Kind::Bool) {
            reader.Fault(std::string("expected a bool, got ") + data.describe());
            return false;
        }
        value = data.boolean();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (data.kind() != DataNode::Kind::Integer) {
            reader.Fault(std::string("expected an integer, got ") + data.describe());
            return false;
        }
        const std::int64_t v = data.integer();
        if constexpr (std::is_unsigned_v<T>) {
            // The sign is tested before the cast, because -1 as a std::uint64_t would wrap to a
            // huge positive number. For a std::uint8_t, 255 passes while 256 and -1 fault.
            if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max()) {
                reader.Fault("integer " + std::to_string(v) + " is out of range");
                return false;
            }
        } else {
            // Compared at 64 bits, before narrowing: 3000000000 faults for a 32-bit int instead of
            // turning into a negative number. For a 64-bit T the test cannot fail.
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
                reader.Fault("integer " + std::to_string(v) + " is out of range");
                return false;
            }
        }
        value = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!data.isNumber()) {
            reader.Fault(std::string("expected a number, got ") + data.describe());
            return false;
        }
        const double v = data.number();
        // Checked while still a double, since converting a value beyond T's range is undefined:
        // 1e39 faults for a float, whose limit is about 3.4e38. The lower bound is lowest(), as
        // min() is the smallest positive normal value for floating types. Values in range are
        // rounded to T's precision.
        if (v > std::numeric_limits<T>::max() || v < std::numeric_limits<T>::lowest()) {
            reader.Fault("number is out of range");
            return false;
        }
        value = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (data.kind() != DataNode::Kind::String) {
            reader.Fault(std::string("expected a string, got ") + data.describe());
            return false;
        }
        value = data.string();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if (data.kind() == DataNode::Kind::String) {
            const auto v = reader.EnumValue(typeid(T), data.string());
            if (!v) {
                reader.Fault("unknown " + ReadableTypeName(typeid(T)) + " " +
                             QuotedText(data.string()));
                return false;
            }
            value = static_cast<T>(*v);
            return true;
        }
        // Data that is not a string is read as the underlying type, with that type's kind and
        // range checks. A number matching no enumerator is accepted, which lets a value that
        // WritePlain wrote as a number be read back.
        U v{};
        if (!ReadPlain(v, data, reader)) return false;
        value = static_cast<T>(v);
        return true;
    } else if constexpr (kIsGlmVector<T>) {
        constexpr auto n = static_cast<std::size_t>(T::length());
        if (data.kind() != DataNode::Kind::Array || data.size() != n) {
            reader.Fault("expected an array of " + std::to_string(n) + " numbers, got " +
                         (data.kind() == DataNode::Kind::Array
                              ? "one of " + std::to_string(data.size())
                              : std::string(data.describe())));
            return false;
        }
        // Filled apart from `value`, so one bad component does not leave a half-changed vector.
        T read{};
        bool ok = true;
        for (std::size_t i = 0; i < n; ++i) {
            reader.Enter(i);
            float component = 0.0f;
            // ReadPlain stands left of && so that it runs even after an earlier component failed.
            // With two bad components out of three, both are reported in one pass, each under its
            // own index.
            ok = ReadPlain(component, data.items()[i], reader) && ok;
            read[static_cast<typename T::length_type>(i)] = component;
            reader.Leave();
        }
        if (ok) value = read;
        return ok;
    } else {
        // An unsupported type fails when it is read, not when it is compiled, so a class may still
        // have such a field as long as data never supplies it.
        reader.Fault("a field of type " + ReadableTypeName(typeid(T)) +
                     " cannot be read from data");
        return false;
    }
}

// Counterpart of ReadPlain: what it returns has the kind ReadPlain expects for the same T. An
// empty optional means the value has no data form, and the containers below then give up the whole
// container.
template <class T>
std::optional<DataNode> WritePlain(const T& value, FieldWriter& writer) {
    if constexpr (std::is_same_v<T, bool>) {
        return DataNode::Bool(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return DataNode::Single(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return DataNode::Float(static_cast<double>(value));
    } else if constexpr (std::is_integral_v<T>) {
        // DataNode integers are signed 64-bit. An unsigned 64-bit value up to 9223372036854775807
        // is written; one above that would turn negative in the cast below, so nothing is
        // returned. Narrower types always fit.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::int64_t)) {
            if (value > static_cast<T>(std::numeric_limits<std::int64_t>::max()))
                return std::nullopt;
        }
        return DataNode::Integer(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return DataNode::String(value);
    } else if constexpr (std::is_enum_v<T>) {
        const auto v = static_cast<long long>(value);
        // A value with no known name, such as a combination of flags, is written as its number
        // instead.
        if (auto name = writer.EnumName(typeid(T), v)) return DataNode::String(*name);
        return DataNode::Integer(v);
    } else if constexpr (kIsGlmVector<T>) {
        DataNode out = DataNode::Array();
        // Uses the same index order as ReadPlain, so a quaternion comes back unchanged however glm
        // orders its components.
        for (int i = 0; i < T::length(); ++i) out.Push(DataNode::Single(value[i]));
        return out;
    } else {
        return std::nullopt;
    }
}

}  // namespace detail

// How the engine copies, remaps, describes, reads and writes one editor field of type T.
// Specialise (or give the type a `RemapReferences(const ObjectRemap&)` member) for types that hold
// references; a type of its own reads and writes itself through `ReadData(const DataNode&,
// FieldReader&)` and `WriteData(FieldWriter&)` members, and a plain structure with a
// `Fields(FieldVisitor&)` member is read and written as an object of those fields.
template <class T>
struct FieldTraits {
    static bool Read(T& value, const DataNode& data, FieldReader& reader) {
        // The order decides for a type that has both members: its own ReadData wins over Fields.
        // Types with neither go to ReadPlain, which faults for those it does not know.
        if constexpr (requires { value.ReadData(data, reader); }) {
            return value.ReadData(data, reader);
        } else if constexpr (requires(FieldVisitor & v) { value.Fields(v); }) {
            // The lambda holds `value` by reference, so the reader must use it during this call
            // and not keep it.
            return reader.Members(data, [&value](FieldVisitor& v) { value.Fields(v); });
        } else {
            return detail::ReadPlain(value, data, reader);
        }
    }
    static std::optional<DataNode> Write(const T& value, FieldWriter& writer) {
        if constexpr (requires { value.WriteData(writer); }) {
            return value.WriteData(writer);
        } else if constexpr (requires(FieldVisitor & v) { const_cast<T&>(value).Fields(v); }) {
            // Visiting needs a mutable structure; writing only reads it.
            return writer.Members([&value](FieldVisitor& v) { const_cast<T&>(value).Fields(v); });
        } else {
            return detail::WritePlain(value, writer);
        }
    }
    static void Remap(T& value, const ObjectRemap& remap) {
        // Does nothing for a type without the member. Fields is not consulted here, so a structure
        // holding a Ref needs its own RemapReferences, or its copy keeps pointing at the original
        // target.
        if constexpr (requires { value.RemapReferences(remap); }) value.RemapReferences(remap);
    }
    static std::string Describe(const T& value) {
        // As in ReadPlain, bool is tested before the arithmetic types; the stream below would
        // print it as 1 or 0.
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::string>) {
            return "\"" + value + "\"";
        } else if constexpr (std::is_arithmetic_v<T>) {
            std::ostringstream out;
            // Default stream formatting keeps six significant digits, so 0.1f gives 0.1. This text
            // is for reading; Write carries the value itself.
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

namespace detail {
// A field of any type: its traits' read and write, or a fault for a type that has none.
template <class T>
bool ReadAny(T& value, const DataNode& data, FieldReader& reader) {
    // The primary template always has Read, so the fault below is reached for a specialisation
    // that leaves Read out.
    if constexpr (requires { FieldTraits<T>::Read(value, data, reader); }) {
        return FieldTraits<T>::Read(value, data, reader);
    } else {
        reader.Fault("a field of type " + ReadableTypeName(typeid(T)) +
                     " cannot be read from data");
        return false;
    }
}
// Same choice for writing: a specialisation without Write yields an empty optional, as an
// unwritable value does.
template <class T>
std::optional<DataNode> WriteAny(const T& value, FieldWriter& writer) {
    if constexpr (requires { FieldTraits<T>::Write(value, writer); }) {
        return FieldTraits<T>::Write(value, writer);
    } else {
        return std::nullopt;
    }
}
}  // namespace detail

template <class T>
struct FieldTraits<Ref<T>> {
    static bool Read(Ref<T>& ref, const DataNode& data, FieldReader& reader) {
        // The lambda captures nothing, so it converts to the plain function pointer Accepts. It
        // lets the reader refuse an object that is not a T and fault while the path to the value
        // is still known.
        const auto target = reader.Reference(
            data, typeid(T), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
        // Two levels of "nothing" differ here: an empty optional means a fault, and the old
        // reference stays; a null pointer inside it means the data said null, and the reference is
        // cleared.
        if (!target) return false;
        ref = Ref<T>(*target ? dynamic_cast<T*>(*target) : nullptr);
        return true;
    }
    static std::optional<DataNode> Write(const Ref<T>& ref, FieldWriter& writer) {
        return writer.Reference(static_cast<const Object*>(ref.get()), typeid(T));
    }
    static void Remap(Ref<T>& ref, const ObjectRemap& remap) {
        // When the remap has no copy for the target, the reference is left alone, so a link to an
        // object outside the copied hierarchy still leads to that object.
        if (Object* copy = remap.Find(ref.get())) ref = Ref<T>(dynamic_cast<T*>(copy));
    }
    // One target, or none to clear it; it must be a T.
    static bool Point(Ref<T>& ref, std::span<Object* const> targets) {
        if (targets.size() > 1) return false;
        T* target = targets.empty() || !targets[0] ? nullptr : dynamic_cast<T*>(targets[0]);
        // A null `target` alone is ambiguous. This tells a failed cast, which is refused with
        // `ref` unchanged, from a null or absent target, which clears it.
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
namespace detail {
template <class T>
bool ReadAsset(std::shared_ptr<T>& asset, const DataNode& data, FieldReader& reader) {
    auto found = reader.Asset(data, typeid(T));
    if (!found) return false;
    // The cast from shared_ptr<void> is unchecked. It relies on the reader returning an asset of
    // exactly the type passed as typeid(T); a base or derived type there would be undefined
    // behaviour. A null asset clears the field.
    asset = std::static_pointer_cast<T>(*found);
    return true;
}
template <class T>
std::optional<DataNode> WriteAsset(const std::shared_ptr<T>& asset, FieldWriter& writer) {
    return writer.Asset(asset.get(), typeid(T));
}
}  // namespace detail

// Content assets are read by id (see FieldReader::Asset).
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
    static bool Read(std::shared_ptr<T>& asset, const DataNode& data, FieldReader& reader) {
        return detail::ReadAsset(asset, data, reader);
    }
    static std::optional<DataNode> Write(const std::shared_ptr<T>& asset, FieldWriter& writer) {
        return detail::WriteAsset(asset, writer);
    }
    // Empty, but present so that lists, maps and arrays of assets can call Remap on their
    // elements.
    static void Remap(std::shared_ptr<T>&, const ObjectRemap&) {}
    static std::string Describe(const std::shared_ptr<T>& asset) {
        if (!asset) return "None";
        // Assets without a name() fall back to their type name, so two of the same type describe
        // alike.
        if constexpr (requires { asset->name(); }) {
            return "\"" + std::string(asset->name()) + "\"";
        } else {
            return std::string("<") + typeid(T).name() + ">";
        }
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(std::vector<T>& values, const DataNode& data, FieldReader& reader) {
        if (data.kind() != DataNode::Kind::Array) {
            reader.Fault(std::string("expected an array, got ") + data.describe());
            return false;
        }
        std::vector<T> read(data.size());
        bool ok = true;
        for (std::size_t i = 0; i < data.size(); ++i) {
            reader.Enter(i);
            // Read into a local and then moved in, because std::vector<bool> has no bool& to hand
            // to ReadAny. Starting from T{} also means nothing of the old element carries over.
            T element{};
            ok = detail::ReadAny(element, data.items()[i], reader) && ok;
            read[i] = std::move(element);
            reader.Leave();
        }
        // The old list is replaced whole or not at all: one bad element out of ten keeps the
        // previous ten values.
        if (ok) values = std::move(read);
        return ok;
    }
    static std::optional<DataNode> Write(const std::vector<T>& values, FieldWriter& writer) {
        DataNode out = DataNode::Array();
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::optional<DataNode> written;
            if constexpr (std::is_same_v<T, bool>) {
                written = DataNode::Bool(values[i]);  // std::vector<bool> hands out proxies
            } else {
                written = detail::WriteAny(values[i], writer);
            }
            // One element without a data form drops the whole list. Skipping it would shift the
            // later elements: of three references with an unnameable second, the third would come
            // back as the second.
            if (!written) return std::nullopt;
            out.Push(std::move(*written));
        }
        return out;
    }
    static void Remap(std::vector<T>& values, const ObjectRemap& remap) {
        for (T& v : values) FieldTraits<T>::Remap(v, remap);
    }
    // A list of references: one element per target.
    static bool Point(std::vector<T>& values, std::span<Object* const> targets) {
        // Present when the element type has a Point, as Ref does. Targets {a, null, b} give three
        // references with the middle one empty, and no targets give an empty list.
        if constexpr (requires(T & v) { FieldTraits<T>::Point(v, targets); }) {
            std::vector<T> pointed(targets.size());
            for (std::size_t i = 0; i < targets.size(); ++i) {
                // Each element gets a span of exactly one target. The first refusal returns before
                // `values` is touched.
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

// Values by name: an object of them.
template <class T>
struct FieldTraits<std::map<std::string, T, std::less<>>> {
    using Map = std::map<std::string, T, std::less<>>;
    static void Remap(Map& values, const ObjectRemap& remap) {
        for (auto& [name, v] : values) FieldTraits<T>::Remap(v, remap);
    }
    static std::string Describe(const Map& values) {
        std::string out = "{";
        // `out` starts as "{" with size 1, so the first entry gets no comma: a=1 and b=2 give {a:
        // 1, b: 2}. std::map iterates by sorted name, so equal maps give equal text.
        for (const auto& [name, v] : values)
            out += (out.size() > 1 ? ", " : "") + name + ": " + FieldTraits<T>::Describe(v);
        return out + "}";
    }
    static bool Read(Map& values, const DataNode& data, FieldReader& reader) {
        if (data.kind() != DataNode::Kind::Object) {
            reader.Fault(std::string("expected an object, got ") + data.describe());
            return false;
        }
        Map read;
        bool ok = true;
        for (std::size_t i = 0; i < data.size(); ++i) {
            reader.Enter(std::string_view(data.keys()[i]));
            T element{};
            ok = detail::ReadAny(element, data.items()[i], reader) && ok;
            // emplace does not overwrite, so if a name occurs twice the first value stays, though
            // the second is still read and can still fault.
            read.emplace(data.keys()[i], std::move(element));
            reader.Leave();
        }
        if (ok) values = std::move(read);
        return ok;
    }
    static std::optional<DataNode> Write(const Map& values, FieldWriter& writer) {
        DataNode out = DataNode::Object();
        for (const auto& [name, v] : values) {
            auto written = detail::WriteAny(v, writer);
            // As with lists, one unwritable value drops the whole map instead of silently losing a
            // name.
            if (!written) return std::nullopt;
            out.Add(name, std::move(*written));
        }
        return out;
    }
};

template <class T, std::size_t N>
struct FieldTraits<std::array<T, N>> {
    static bool Read(std::array<T, N>& values, const DataNode& data, FieldReader& reader) {
        // The length is part of the type, so the data must match it exactly: for N = 3, two or
        // four elements fault. A vector takes its length from the data instead.
        if (data.kind() != DataNode::Kind::Array || data.size() != N) {
            reader.Fault("expected an array of " + std::to_string(N) + " elements");
            return false;
        }
        std::array<T, N> read{};
        bool ok = true;
        for (std::size_t i = 0; i < N; ++i) {
            reader.Enter(i);
            // Elements are read in place, unlike in the vector version, because std::array<bool,
            // N> hands out real references.
            ok = detail::ReadAny(read[i], data.items()[i], reader) && ok;
            reader.Leave();
        }
        if (ok) values = std::move(read);
        return ok;
    }
    static std::optional<DataNode> Write(const std::array<T, N>& values, FieldWriter& writer) {
        DataNode out = DataNode::Array();
        for (const T& v : values) {
            auto written = detail::WriteAny(v, writer);
            if (!written) return std::nullopt;
            out.Push(std::move(*written));
        }
        return out;
    }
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
