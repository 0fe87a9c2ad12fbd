/*
 * Turns the JSON text of a player script into a PlayerScript, or throws a PlayerScriptError.
 * ReadFile fetches the bytes and hands them to Read, which first builds a JSON tree through
 * ScriptParser and then lets Reader walk it. Broken JSON ends the reading at once with a single
 * fault, while faults of content are collected over the whole walk and thrown together at its end.
 * The default values that Reader's checks return after a fault therefore never reach a caller;
 * they only keep the walk going.
 */
#include "apps/galley/player/PlayerScriptReader.h"

#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/galley/player/PlayerScriptError.h"
#include "engine/core/MathUtil.h"
#include "engine/core/QuotedText.h"

namespace {

using nlohmann::json;

// The names carry their article so that they fit straight after "got " in a message. The JSON type
// decides, not the value: 1 is an integer, 1.0 a fractional number.
const char* KindOf(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        case json::value_t::number_float:
            return "a fractional number";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        default:
            return "something else";
    }
}

// The JSON library's own tree builder, but a fault of the text is kept with the token it stopped
// at rather than thrown: a number past a double's range is its out_of_range, not a parse_error,
// and the token may be a whole file of digits.
class ScriptParser {
public:
    // The false turns off the tree builder's own exceptions, so a fault comes back as a false
    // return. The builder writes into root, which must outlive this parser.
    explicit ScriptParser(json& root) : dom_(root, false) {}

    // "parse error at line 2, column 12: ..." or "number overflow parsing '1e400'", without the
    // library's tag and with the token cut short; empty while the text is JSON.
    const std::string& fault() const { return fault_; }

    // The handlers from here to end_array pass each event on unchanged. Their result tells
    // sax_parse whether to go on, so the builder's answer must be returned.
    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) {
        return dom_.number_float(value, text);
    }
    bool string(json::string_t& value) { return dom_.string(value); }
    bool binary(json::binary_t& value) { return dom_.binary(value); }
    bool start_object(std::size_t size) { return dom_.start_object(size); }
    bool key(json::string_t& value) { return dom_.key(value); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t size) { return dom_.start_array(size); }
    bool end_array() { return dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& error) {
        // The library's text starts with a tag, as in "[json.exception.out_of_range.406] number
        // overflow parsing '1e400'"; everything up to and including "] " is dropped.
        std::string what = error.what();
        if (const auto end = what.find("] "); what.starts_with("[json.") && end != what.npos)
            what.erase(0, end + 2);
        const std::string quoted = "'" + token + "'";
        // The token is searched for with its quotes, as the library writes it, and shortened only
        // when it is longer than the quoting limit. A message that does not hold it in that form
        // stays as it is.
        if (const auto at = what.find(quoted);
            at != what.npos && token.size() > engine::kMaxQuotedChars)
            what.replace(at, quoted.size(), "'" + engine::ShortText(token) + "'");
        fault_ = what;
        // With exceptions off this returns false, which ends the parse; the message had to be
        // stored before that.
        return dom_.parse_error(position, token, error);
    }

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::string fault_;
};

// The names that "press" accepts, matched exactly, case included. The array size must equal the
// number of rows: with too few rows the rest would hold null names, which Press would then compare
// against.
constexpr std::array<std::pair<const char*, engine::XRButton>, 11> kButtons{{
    {"One", engine::XRButton::One},
    {"Two", engine::XRButton::Two},
    {"Three", engine::XRButton::Three},
    {"Four", engine::XRButton::Four},
    {"Start", engine::XRButton::Start},
    {"PrimaryThumbstick", engine::XRButton::PrimaryThumbstick},
    {"SecondaryThumbstick", engine::XRButton::SecondaryThumbstick},
    {"PrimaryIndexTrigger", engine::XRButton::PrimaryIndexTrigger},
    {"SecondaryIndexTrigger", engine::XRButton::SecondaryIndexTrigger},
    {"PrimaryHandTrigger", engine::XRButton::PrimaryHandTrigger},
    {"SecondaryHandTrigger", engine::XRButton::SecondaryHandTrigger},
}};

// Collects the faults of one file; each check reports what it finds and gives a usable default,
// so the reading goes on and every fault is listed.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // An empty path stands for the root and is shown as "/", as in "kitchen.json: /: expected a
    // script object, got an array".
    void Fault(const std::string& where, const std::string& what) {
        faults_.push_back(file_ + ": " + (where.empty() ? "/" : where) + ": " + what);
    }
    const std::vector<std::string>& faults() const { return faults_; }

    // Reports each key that is not in the list, so a misspelt optional key such as "ofset" becomes
    // a fault instead of being silently ignored. A new key must be added to the list of its step
    // as well as read.
    void OnlyKeys(const json& object, const std::string& where,
                  std::initializer_list<const char*> allowed) {
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const char* name : allowed) known = known || key == name;
            if (!known) Fault(where + "/" + key, "unknown key \"" + key + "\"");
        }
    }

    float Seconds(const json& value, const std::string& where, bool positive) {
        if (!value.is_number()) {
            Fault(where, std::string("expected a number of seconds, got ") + KindOf(value));
            return 0.0f;
        }
        // Read as the float it is kept in: a number past the float's range is no duration.
        const float seconds = value.get<float>();
        // The test is made on the narrowed value. 1e39 is a valid double but infinite as a float,
        // and 1e-50 becomes 0, so it is refused where a positive time is required.
        if (!std::isfinite(seconds) || seconds < 0.0f || (positive && seconds == 0.0f)) {
            Fault(where, std::string("expected a number of seconds ") +
                             (positive ? "above 0" : "of 0 or more") + ", got " + value.dump());
            return 0.0f;
        }
        return seconds;
    }

    // Each element is checked by itself, so one vector can give up to three faults. For [1, "a",
    // 2] at "/steps/0/to" the fault names "/steps/0/to/1" and the result is (1, 0, 2).
    glm::vec3 Vector(const json& value, const std::string& where) {
        if (!value.is_array() || value.size() != 3) {
            Fault(where, std::string("expected [x, y, z], got ") + KindOf(value) +
                             (value.is_array() ? " of " + std::to_string(value.size()) : ""));
            return glm::vec3(0.0f);
        }
        glm::vec3 out(0.0f);
        for (int i = 0; i < 3; ++i) {
            if (!value[i].is_number()) {
                Fault(where + "/" + std::to_string(i),
                      std::string("expected a number, got ") + KindOf(value[i]));
                continue;
            }
            out[i] = value[i].get<float>();
            if (!std::isfinite(out[i])) {
                Fault(where + "/" + std::to_string(i),
                      "expected a number of metres or degrees, got " + value[i].dump());
                // Put back to 0 so that no infinite value goes on into later arithmetic, such as
                // the Euler conversion in Move.
                out[i] = 0.0f;
            }
        }
        return out;
    }

    PlayerScript::Hand Hand(const json& value, const std::string& where) {
        // Comparing a JSON value with a string is simply false for other types, so a number or
        // null needs no check of its own and falls through to the fault below.
        if (value == "left") return PlayerScript::Hand::Left;
        if (value != "right") Fault(where, "expected \"left\" or \"right\", got " + value.dump());
        return PlayerScript::Hand::Right;
    }

    float GripValue(const json& step, const std::string& where, float fallback) {
        // The fallback comes from the step's kind: 1 for squeeze, 0 for release.
        if (!step.contains("grip")) return fallback;
        const json& value = step["grip"];
        // The range is tested as a double, before narrowing: 1.00000001 would round to exactly 1
        // as a float and slip through.
        if (!value.is_number() || !(value.get<double>() >= 0.0 && value.get<double>() <= 1.0)) {
            Fault(where + "/grip", "expected a grip from 0 to 1, got " + value.dump());
            return fallback;
        }
        return value.get<float>();
    }

    std::string Path(const json& value, const std::string& where) {
        if (!value.is_string() || value.get<std::string>().empty()) {
            Fault(where, std::string("expected an object path, got ") + KindOf(value));
            return {};
        }
        return value.get<std::string>();
    }

    PlayerScript::Action Move(const json& step, const std::string& where) {
        OnlyKeys(step, where, {"move", "to", "offset", "seconds", "euler", "note"});
        PlayerScript::Move move;
        move.hand = Hand(step["move"], where + "/move");
        // Looking up a missing key with [] on a const JSON object is undefined, so each optional
        // or required key is tested with contains before it is read. The key "move" needs no test,
        // since Step chose this method by finding it.
        if (!step.contains("to")) {
            Fault(where, "a move needs \"to\": an object path or [x, y, z]");
        } else if (step["to"].is_string()) {
            move.target.object = Path(step["to"], where + "/to");
        } else {
            // Anything that is not a string is taken for a point, so a number or an object here is
            // reported by Vector as not being [x, y, z].
            move.target.point = Vector(step["to"], where + "/to");
        }
        // The offset applies to either form of target, object or point, and stays zero when
        // absent.
        if (step.contains("offset")) move.target.offset = Vector(step["offset"], where + "/offset");
        if (!step.contains("seconds")) {
            Fault(where, "a move needs \"seconds\"");
        } else {
            move.seconds = Seconds(step["seconds"], where + "/seconds", false);
        }
        if (step.contains("euler")) {
            // The rotation is set only when "euler" is present; an absent one is left empty, which
            // differs from [0, 0, 0], a request for the unrotated pose.
            move.rotation = engine::EulerToQuat(Vector(step["euler"], where + "/euler"));
        }
        return move;
    }

    // Squeeze and release differ only in their key and default value. {"squeeze": "left", "grip":
    // 0.5} gives the left hand 0.5, and {"release": "left"} gives it 0.
    PlayerScript::Action Grip(const json& step, const std::string& where, const char* key,
                              float value) {
        OnlyKeys(step, where, {key, "grip", "note"});
        return PlayerScript::Grip{Hand(step[key], where + "/" + key),
                                  GripValue(step, where, value)};
    }

    PlayerScript::Action WaitUntil(const json& step, const std::string& where) {
        OnlyKeys(step, where, {"waitUntil", "timeout", "note"});
        PlayerScript::WaitUntil wait;
        const json& condition = step["waitUntil"];
        const std::string at = where + "/waitUntil";
        if (!condition.is_object()) {
            Fault(at, std::string("expected a condition object, got ") + KindOf(condition));
        } else {
            OnlyKeys(condition, at, {"logged", "exists", "absent", "count"});
            // Counts the kinds found instead of stopping at the first, so that both none and
            // several are caught after the loop. With several, the last one stays in the
            // condition, but the fault keeps the script from being returned.
            int kinds = 0;
            for (const auto& [key, kind] :
                 {std::pair{"logged", PlayerScript::Condition::Kind::Logged},
                  std::pair{"exists", PlayerScript::Condition::Kind::Exists},
                  std::pair{"absent", PlayerScript::Condition::Kind::Absent}}) {
                if (!condition.contains(key)) continue;
                ++kinds;
                wait.condition.kind = kind;
                const json& text = condition[key];
                if (!text.is_string() || text.get<std::string>().empty()) {
                    Fault(at + "/" + key,
                          std::string("expected a non-empty string, got ") + KindOf(text));
                } else {
                    wait.condition.text = text.get<std::string>();
                }
            }
            if (kinds != 1) {
                Fault(at, "expected exactly one of \"logged\", \"exists\" and \"absent\"");
            }
            if (condition.contains("count")) {
                const json& count = condition["count"];
                // Runs after the loop because the kind must be known first. With no kind given it
                // is still Logged, so a lone "count" is reported for the missing kind and not for
                // the count as well.
                if (wait.condition.kind != PlayerScript::Condition::Kind::Logged) {
                    Fault(at + "/count", "a count goes with \"logged\" only");
                } else if (!count.is_number_integer() || count.get<long long>() < 1 ||
                           count.get<long long>() > 1000000) {
                    Fault(at + "/count", "expected a whole number from 1, got " + count.dump());
                } else {
                    // The value was checked as a long long between 1 and 1000000, so it fits an
                    // int. An unsigned number too large for a long long turns negative in that
                    // check and is refused as below 1; 2.0 is refused because it is not stored as
                    // an integer.
                    wait.condition.count = count.get<int>();
                }
            }
        }
        if (!step.contains("timeout")) {
            Fault(where, "a waitUntil needs \"timeout\"");
        } else {
            // Zero is refused here, unlike in the other timed steps, because true asks for a time
            // above 0.
            wait.timeout = Seconds(step["timeout"], where + "/timeout", true);
        }
        return wait;
    }

    PlayerScript::Action Press(const json& step, const std::string& where) {
        OnlyKeys(step, where, {"press", "hand", "seconds", "note"});
        PlayerScript::Press press;
        const json& name = step["press"];
        bool known = false;
        for (const auto& [text, button] : kButtons) {
            // A name that is not a string equals none of the entries and ends up as an unknown
            // button.
            if (name == text) {
                press.button = button;
                known = true;
            }
        }
        if (!known) Fault(where + "/press", "unknown button " + name.dump());
        // Without "hand" the controller stays Active rather than becoming the right one, so the
        // two cases must be kept apart.
        if (step.contains("hand")) {
            press.controller = Hand(step["hand"], where + "/hand") == PlayerScript::Hand::Left
                                   ? engine::XRController::LeftTouch
                                   : engine::XRController::RightTouch;
        }
        if (step.contains("seconds")) {
            press.seconds = Seconds(step["seconds"], where + "/seconds", false);
        }
        return press;
    }

    // Reads one element of "steps" and appends it to the script. Steps that are no object or do
    // not name exactly one action are reported and left out, since there is no way to tell which
    // reader to use.
    void Step(const json& step, const std::string& where, PlayerScript& script) {
        if (!step.is_object()) {
            Fault(where, std::string("expected a step object, got ") + KindOf(step));
            return;
        }
        static constexpr std::array<const char*, 6> kActions{"move", "squeeze",   "release",
                                                             "wait", "waitUntil", "press"};
        // The actions are collected in the order of kActions, not of the file: {"press": "One",
        // "wait": 1} is reported as found "wait" and "press". Only the first two are named, and
        // the second is read only when the list is not empty and not of size one.
        std::vector<std::string> actions;
        for (const char* action : kActions) {
            if (step.contains(action)) actions.emplace_back(action);
        }
        if (actions.size() != 1) {
            Fault(where, actions.empty()
                             ? "a step needs one of move, squeeze, release, wait, waitUntil, press"
                             : "a step does one thing: found \"" + actions[0] + "\" and \"" +
                                   actions[1] + "\"");
            return;
        }
        PlayerScript::Step out;
        // The path keeps the step's place in the file, so that a failure during play can still
        // point at it.
        out.where = where;
        // The note is read here for every kind of step, which is why each action's key list has to
        // allow "note".
        if (step.contains("note")) {
            if (step["note"].is_string()) {
                out.note = step["note"].get<std::string>();
            } else {
                Fault(where + "/note",
                      std::string("expected a string, got ") + KindOf(step["note"]));
            }
        }
        const std::string& action = actions[0];
        if (action == "move") {
            out.action = Move(step, where);
        } else if (action == "squeeze") {
            out.action = Grip(step, where, "squeeze", 1.0f);
        } else if (action == "release") {
            out.action = Grip(step, where, "release", 0.0f);
        } else if (action == "wait") {
            OnlyKeys(step, where, {"wait", "note"});
            out.action = PlayerScript::Wait{Seconds(step["wait"], where + "/wait", false)};
        } else if (action == "waitUntil") {
            out.action = WaitUntil(step, where);
        } else {
            // Only "press" is left at this point. An action added to kActions needs a branch of
            // its own above, or it would be read as a press.
            out.action = Press(step, where);
        }
        script.steps.push_back(std::move(out));
    }

    // Walks the whole tree from the root. It returns early only where nothing further can be read,
    // and what it returns is a valid script only if no fault was recorded.
    PlayerScript Script(const json& root) {
        PlayerScript script;
        script.file = file_;
        if (!root.is_object()) {
            Fault("", std::string("expected a script object, got ") + KindOf(root));
            return script;
        }
        OnlyKeys(root, "", {"script", "start", "steps"});
        if (root.contains("script")) {
            if (root["script"].is_string()) {
                script.name = root["script"].get<std::string>();
            } else {
                Fault("/script", std::string("expected a name, got ") + KindOf(root["script"]));
            }
        }
        if (root.contains("start")) {
            const json& start = root["start"];
            if (!start.is_object()) {
                Fault("/start", std::string("expected an object, got ") + KindOf(start));
            } else {
                // Each hand is optional by itself; one that is not given keeps the default start
                // position of PlayerScript.
                OnlyKeys(start, "/start", {"left", "right"});
                if (start.contains("left")) script.leftStart = Vector(start["left"], "/start/left");
                if (start.contains("right"))
                    script.rightStart = Vector(start["right"], "/start/right");
            }
        }
        // An empty list is refused like a missing one, so a script that is read successfully has
        // at least one step.
        if (!root.contains("steps") || !root["steps"].is_array() || root["steps"].empty()) {
            Fault("/steps", "expected a non-empty array of steps");
            return script;
        }
        const json& steps = root["steps"];
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Paths count from 0, so the first step is "/steps/0".
            Step(steps[i], "/steps/" + std::to_string(i), script);
        }
        return script;
    }

private:
    std::string file_;
    std::vector<std::string> faults_;
};

}  // namespace

PlayerScript PlayerScriptReader::Read(std::string_view text, const std::string& file) {
    Reader reader(file);
    json root;
    // The parser fills root as it goes, so root is declared before it and is walked only after the
    // parse has succeeded.
    ScriptParser parser(root);
    // Every fault of the text comes back through the parser, none as the library's exception.
    if (!json::sax_parse(text, &parser) || !parser.fault().empty()) {
        reader.Fault("", "not JSON: " + parser.fault());
        throw PlayerScriptError(reader.faults());
    }
    PlayerScript script = reader.Script(root);
    // Throws the faults of all steps at once, so a script with three mistakes shows three lines in
    // one go.
    if (!reader.faults().empty()) throw PlayerScriptError(reader.faults());
    return script;
}

PlayerScript PlayerScriptReader::ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are in the file, without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PlayerScriptError({path.string() + ": cannot be read"});
    std::ostringstream text;
    text << in.rdbuf();
    // The path becomes the prefix of every fault line and the script's file name. An empty file
    // gives empty text, which Read refuses as not JSON.
    return Read(text.str(), path.string());
}
