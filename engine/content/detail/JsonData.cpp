/*
 * Turns JSON text into a DataNode tree and such a tree back into text. Reading is driven by the
 * parser's events: a handler keeps a stack of the containers still open, and a finished value goes
 * into the container on top, or becomes the result when none is open. A handler step that returns
 * false stops the parse, and ParseJson then hands back nothing, leaving the reason in the caller's
 * list of faults. Printing walks the tree recursively and appends to one string.
 */
#include "engine/content/detail/JsonData.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/QuotedText.h"

namespace engine::detail {

namespace {

// Builds the DataNode tree straight from the parser's events, so that a key given twice is seen
// (a JSON object would keep only one) and depth is bounded before anything deep is built.
class DataNodeSax final : public nlohmann::json_sax<nlohmann::json> {
public:
    DataNodeSax(const std::string& file, std::vector<ContentFault>& faults)
        : file_(file), faults_(faults) {}

    std::optional<DataNode> result;

    bool null() override { return Value(DataNode()); }
    bool boolean(bool value) override { return Value(DataNode::Bool(value)); }
    bool number_integer(number_integer_t value) override { return Value(DataNode::Integer(value)); }
    bool number_unsigned(number_unsigned_t value) override {
        // DataNode holds integers as signed 64-bit: 9223372036854775807 stays an integer, while
        // 9223372036854775808 becomes a float, since the cast below would turn it negative.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return Value(DataNode::Float(static_cast<double>(value)));
        return Value(DataNode::Integer(static_cast<std::int64_t>(value)));
    }
    bool number_float(number_float_t value, const string_t&) override {
        return Value(DataNode::Float(value));
    }
    bool string(string_t& value) override { return Value(DataNode::String(value)); }
    // JSON text has no binary values; the base class demands the override.
    bool binary(binary_t&) override { return Value(DataNode()); }
    bool start_object(std::size_t) override { return Open(DataNode::Object()); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(DataNode::Array()); }
    bool end_array() override { return Close(); }
    bool key(string_t& value) override {
        Frame& top = stack_.back();
        // An earlier member is already in the node when the next key arrives, so Find sees it.
        // Pointer() ends at this object, hence the key appended by hand: the second "a" in
        // {"m":{"a":1,"a":2}} is reported at /m/a.
        if (top.node.Find(value)) {
            faults_.push_back({file_, Pointer() + "/" + PointerToken(ShortText(value)),
                               "the key " + QuotedText(value) + " is given twice"});
            return false;
        }
        top.key = value;
        return true;
    }
    bool parse_error(std::size_t, const std::string& token,
                     const nlohmann::detail::exception& error) override {
        faults_.push_back({file_, "", "bad JSON: " + JsonErrorText(error.what(), token)});
        return false;
    }

private:
    struct Frame {
        DataNode node;
        std::string key;
    };

    bool Open(DataNode node) {
        // Checked before the push: with 64 containers open the 65th is refused, and the fault
        // points at the innermost one already open. Plain values do not count as a level.
        if (static_cast<int>(stack_.size()) >= kMaxJsonDepth) {
            faults_.push_back({file_, Pointer(),
                               "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"});
            return false;
        }
        stack_.push_back(Frame{std::move(node), {}});
        return true;
    }
    bool Close() {
        // Taken out before the pop destroys the frame; after the pop, the top is the parent that
        // Value must add to.
        DataNode done = std::move(stack_.back().node);
        stack_.pop_back();
        return Value(std::move(done));
    }
    bool Value(DataNode value) {
        if (stack_.empty()) {
            result = std::move(value);
        } else if (Frame& top = stack_.back(); top.node.kind() == DataNode::Kind::Array) {
            top.node.Push(std::move(value));
        } else {
            // The name can be moved out: the next key event assigns it anew.
            top.node.Add(std::move(top.key), std::move(value));
        }
        return true;
    }
    std::string Pointer() const {
        std::string out;
        // Each open container below the root is a member or an element of the one above it.
        for (std::size_t i = 1; i < stack_.size(); ++i) {
            // The open child is not yet in its parent, so an array's size is the child's index and
            // an object's `key` is still the child's name: within the inner array of [5,{"b":[7]}]
            // this gives /1/b.
            const Frame& parent = stack_[i - 1];
            out += "/" + (parent.node.kind() == DataNode::Kind::Array
                              ? std::to_string(parent.node.size())
                              : PointerToken(ShortText(parent.key)));
        }
        return out;
    }

    const std::string& file_;
    std::vector<ContentFault>& faults_;
    std::vector<Frame> stack_;
};

// A string as JSON; bytes that are not UTF-8 (a name set in code) become U+FFFD rather than
// failing the whole dump.
std::string Quote(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Scalar(const DataNode& node) {
    switch (node.kind()) {
        case DataNode::Kind::Bool:
            return node.boolean() ? "true" : "false";
        case DataNode::Kind::Integer:
            return std::to_string(node.integer());
        case DataNode::Kind::Float:
            // A whole number keeps its ".0" and so reads back as a float; JSON has no NaN or
            // infinity, and the library writes those as null.
            return nlohmann::json(node.number()).dump();
        case DataNode::Kind::String:
            return Quote(node.string());
        default:
            return "null";
    }
}

bool IsContainer(const DataNode& node) {
    return node.kind() == DataNode::Kind::Array || node.kind() == DataNode::Kind::Object;
}

// Arrays of plain values (poses, colours, lists of ids) stay on one line, so that a dump reads
// and compares line by line like the files people write.
void Print(const DataNode& node, int depth, std::string& out) {
    if (!IsContainer(node)) {
        out += Scalar(node);
        return;
    }
    const bool array = node.kind() == DataNode::Kind::Array;
    if (node.size() == 0) {
        out += array ? "[]" : "{}";
        return;
    }
    // Objects are never flat, even with plain members only; one nested container is enough to
    // spread an array over several lines.
    bool flat = array;
    for (const DataNode& item : node.items()) flat = flat && !IsContainer(item);
    if (flat) {
        out += "[";
        for (std::size_t i = 0; i < node.size(); ++i)
            out += (i ? ", " : "") + Scalar(node.items()[i]);
        out += "]";
        return;
    }
    const std::string pad(static_cast<std::size_t>(depth + 1) * 2, ' ');
    out += array ? "[\n" : "{\n";
    for (std::size_t i = 0; i < node.size(); ++i) {
        out += pad;
        if (!array) out += Quote(node.keys()[i]) + ": ";
        Print(node.items()[i], depth + 1, out);
        out += i + 1 < node.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + (array ? "]" : "}");
}

}  // namespace

std::optional<DataNode> ParseJson(std::string_view text, const std::string& file,
                                  std::vector<ContentFault>& faults) {
    DataNodeSax sax(file, faults);
    // The caller's list may already hold faults, so only its growth counts.
    const std::size_t before = faults.size();
    const bool ok = nlohmann::json::sax_parse(text, &sax);
    // A result alone does not mean success: in `1 2` the root is complete before the parser
    // rejects the second number.
    if (!ok || faults.size() != before || !sax.result) return std::nullopt;
    return std::move(sax.result);
}

std::string PrintJson(const DataNode& node) {
    std::string out;
    Print(node, 0, out);
    return out + "\n";
}

std::string JsonErrorText(std::string_view what, std::string_view token) {
    std::string text(what);
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
    if (const auto end = text.find("] "); text.starts_with("[json.") && end != text.npos)
        text.erase(0, end + 2);
    // The token it quotes ("last read: '...'", "number overflow parsing '...'") may be a whole
    // file's worth of digits.
    if (token.size() > kMaxQuotedChars) {
        // Searched with its quotes, as the message writes it; when it is not found the message
        // stays whole.
        const std::string quoted = "'" + std::string(token) + "'";
        if (const auto at = text.find(quoted); at != text.npos)
            text.replace(at, quoted.size(), "'" + ShortText(token) + "'");
    }
    return text;
}

std::string PointerToken(std::string_view key) {
    std::string out;
    // One pass, so that an escape is not itself escaped: "a~/b" becomes "a~0~1b".
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine::detail
