/*
 * Turns live objects into indented text by walking the transform tree and letting each component
 * present its fields to a visitor that appends one line per field. The recursion appends every
 * level to the same string, so a parent's lines come before those of its children.
 */
#include "engine/core/FieldDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

class Dumper final : public FieldVisitor {
public:
    explicit Dumper(std::string indent) : indent_(std::move(indent)) {}
    std::string out;

protected:
    void Visit(const char* name, FieldRef field) override {
        out += indent_ + name + " = " + field.ops->describe(field.value) + "\n";
    }

private:
    std::string indent_;
};

std::string TypeName(const Component& c) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free; if it fails, the raw type name is
    // used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(c).name();
}

void DumpInto(const GameObject& go, int depth, std::string& out) {
    // At depth 1 the object's name is indented by 2 spaces, its components by 4 and their fields
    // by 6.
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    out += pad + go.name() + (go.activeSelf() ? "" : " (inactive)") + "\n";
    for (const auto& c : go.components()) {
        out += pad + "  [" + TypeName(*c) + "]\n";
        Dumper d(pad + "    ");
        c->Fields(d);
        out += d.out;
    }
    for (int i = 0; i < go.transform().childCount(); ++i)
        DumpInto(go.transform().GetChild(i).gameObject(), depth + 1, out);
}

}  // namespace

std::string DumpFields(Component& component) {
    Dumper d("");
    component.Fields(d);
    return d.out;
}

std::string DumpObject(const GameObject& object) {
    std::string out;
    DumpInto(object, 0, out);
    return out;
}

}  // namespace engine
