#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A value read from or written to a data file, independent of the file's syntax: null, a bool,
// an integer, a float, a string, an array or an object whose members keep their order. Editor
// fields read themselves from it and write themselves to it (FieldTraits).
class DataNode {
public:
    enum class Kind { Null, Bool, Integer, Float, String, Array, Object };

    DataNode() = default;
    static DataNode Bool(bool value);
    static DataNode Integer(std::int64_t value);
    static DataNode Float(double value);
    // A float field's value, written with the shortest digits that read back as the same float.
    static DataNode Single(float value);
    static DataNode String(std::string value);
    static DataNode Array();
    static DataNode Object();

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Float; }
    bool boolean() const { return bool_; }
    std::int64_t integer() const { return integer_; }
    // An integer or a float, as a double.
    double number() const {
        return kind_ == Kind::Integer ? static_cast<double>(integer_) : float_;
    }
    const std::string& string() const { return string_; }

    // The elements of an array, or the member values of an object.
    const std::vector<DataNode>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }
    // The member names of an object, parallel to items().
    const std::vector<std::string>& keys() const { return keys_; }
    // The member `key` of an object, or nullptr.
    const DataNode* Find(std::string_view key) const;

    DataNode& Push(DataNode element);
    DataNode& Add(std::string key, DataNode value);

    // How a fault names what it found: "a string", "an array"...
    static const char* Describe(Kind kind);
    const char* describe() const { return Describe(kind_); }

    friend bool operator==(const DataNode& a, const DataNode& b);

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::int64_t integer_ = 0;
    double float_ = 0.0;
    std::string string_;
    std::vector<DataNode> items_;
    std::vector<std::string> keys_;
};

}  // namespace engine
