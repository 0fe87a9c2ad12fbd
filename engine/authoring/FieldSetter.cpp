/*
 * Finds a component's field by walking the list its Fields method reports, then writes through the
 * FieldRef's operations. FindField answers a missing name with nullopt; RequireField turns that
 * into an exception, and the setters go through it before they write.
 */
#include "engine/authoring/FieldSetter.h"

#include <stdexcept>

#include "engine/core/Component.h"

namespace engine {

namespace {

class FieldFinder final : public FieldVisitor {
public:
    explicit FieldFinder(std::string_view name) : name_(name) {}
    std::optional<FieldRef> found;

protected:
    void Visit(const char* name, FieldRef field) override {
        // The first match wins should a component list a name twice; the visit still runs to the
        // end of the list.
        if (!found && name_ == name) found = field;
    }

private:
    std::string_view name_;
};

std::string Describe(const Component& component, std::string_view name) {
    return "field '" + std::string(name) + "' of " + typeid(component).name() + " on '" +
           component.name() + "'";
}

}  // namespace

std::optional<FieldRef> FindField(Component& component, std::string_view name) {
    FieldFinder finder(name);
    component.Fields(finder);
    return finder.found;
}

namespace detail {

FieldRef RequireField(Component& component, std::string_view name) {
    if (auto field = FindField(component, name)) return *field;
    throw std::invalid_argument("no " + Describe(component, name));
}

void ThrowFieldType(const Component& component, std::string_view name,
                    const std::type_info& given) {
    throw std::invalid_argument(Describe(component, name) + " does not take a " + given.name());
}

}  // namespace detail

void PointField(Component& component, std::string_view name, std::span<Object* const> targets) {
    const FieldRef field = detail::RequireField(component, name);
    // point reports a mismatch by returning false, which becomes the exception here.
    if (!field.ops->point(field.value, targets)) {
        throw std::invalid_argument(Describe(component, name) +
                                    " cannot refer to the given objects");
    }
}

void PointField(Component& component, std::string_view name, Object* target) {
    // A null target becomes a list of one nullptr, not an empty list, which is what clears a Ref.
    Object* const one[] = {target};
    PointField(component, name, std::span<Object* const>(one));
}

}  // namespace engine
