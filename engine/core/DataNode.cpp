/*
 * Builds, searches and compares the values of a data file. The factories start from a null node
 * and set its kind and the field that goes with it. Arrays and objects share items_, and an object
 * also fills keys_, so that keys_[i] names items_[i]. Push and Add do not check the kind: use Push
 * for arrays and Add for objects to keep the two lists in step.
 */
#include "engine/core/DataNode.h"

#include <charconv>
#include <cstdlib>

namespace engine {

DataNode DataNode::Bool(bool value) {
    DataNode n;
    n.kind_ = Kind::Bool;
    n.bool_ = value;
    return n;
}

DataNode DataNode::Integer(std::int64_t value) {
    DataNode n;
    n.kind_ = Kind::Integer;
    n.integer_ = value;
    return n;
}

DataNode DataNode::Float(double value) {
    DataNode n;
    n.kind_ = Kind::Float;
    n.float_ = value;
    return n;
}

DataNode DataNode::Single(float value) {
    // The shortest text of the float, read back as a double: a file then shows 0.3, not
    // 0.30000001192092896, and reading it gives the same float again.
    char text[64];
    // to_chars writes no terminator but strtod needs one; a float's shortest text leaves ample
    // room for it.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    *end = '\0';
    return Float(std::strtod(text, nullptr));
}

DataNode DataNode::String(std::string value) {
    DataNode n;
    n.kind_ = Kind::String;
    n.string_ = std::move(value);
    return n;
}

DataNode DataNode::Array() {
    DataNode n;
    n.kind_ = Kind::Array;
    return n;
}

DataNode DataNode::Object() {
    DataNode n;
    n.kind_ = Kind::Object;
    return n;
}

// Scans in order, so the first of two equal keys wins. The pointer is good only until the next
// Add, which may move the items.
const DataNode* DataNode::Find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &items_[i];
    return nullptr;
}

DataNode& DataNode::Push(DataNode element) {
    items_.push_back(std::move(element));
    return items_.back();
}

// Does not look for an existing key: adding "a" twice keeps both members.
DataNode& DataNode::Add(std::string key, DataNode value) {
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
    return items_.back();
}

const char* DataNode::Describe(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a bool";
        case Kind::Integer:
            return "an integer";
        case Kind::Float:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

// Kinds must match first, so Integer(1) and Float(1.0) differ although number() gives 1.0 for
// both.
bool operator==(const DataNode& a, const DataNode& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case DataNode::Kind::Null:
            return true;
        case DataNode::Kind::Bool:
            return a.bool_ == b.bool_;
        case DataNode::Kind::Integer:
            return a.integer_ == b.integer_;
        case DataNode::Kind::Float:
            return a.float_ == b.float_;
        case DataNode::Kind::String:
            return a.string_ == b.string_;
        default:
            // Member order counts: a, b is not equal to b, a. Comparing items_ comes back to this
            // operator for each nested node.
            return a.keys_ == b.keys_ && a.items_ == b.items_;
    }
}

}  // namespace engine
