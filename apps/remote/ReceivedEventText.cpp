#include "apps/remote/ReceivedEventText.h"

#include <array>
#include <optional>
#include <string_view>

#include "apps/remote/RemoteEvents.h"
#include "apps/remote/TerminalText.h"
#include "protocol/TypedArgument.h"

namespace remote {

namespace {

using protocol::NetEvent;
using protocol::NetValue;
using Kind = NetValue::Kind;

// The one element of data when it has exactly one of the given kind.
const NetValue* Only(const NetEvent& event, Kind kind) {
    // Tests for null data before the size, and the size before front(). The pointer returned
    // points into the event and is good only as long as the event is.
    if (!event.data || event.data->size() != 1 || event.data->front().kind() != kind)
        return nullptr;
    return &event.data->front();
}

std::string ArgumentWord(const NetValue& value) {
    // Strings are taken out before FormatTypedArgument so that their text goes through the
    // terminal escaping.
    if (value.kind() == Kind::String) return "s:" + TerminalText::Word(value.AsString());
    if (auto word = protocol::FormatTypedArgument(value)) return *word;
    return std::string(value.KindName()) + ":" + TerminalText::Word(value.ToString());
}

std::string Generic(const NetEvent& event) {
    std::string line = "event ";
    line += event.eventName ? TerminalText::Word(*event.eventName) : "(no name)";
    // A null array and an empty one read differently: the empty one prints the name alone.
    if (!event.data) return line + " (no data)";
    for (const NetValue& value : *event.data) line += " " + ArgumentWord(value);
    return line;
}

std::string InTheRoom(std::string_view what, const NetValue& members) {
    return std::string(what) + " (" + members.ToString() + " in the room)";
}

}  // namespace

std::string ReceivedEventText::RatingName(int state) {
    static constexpr std::array<std::string_view, 5> kNames = {"empty", "happy", "meh", "sad",
                                                               "printing-request"};
    // The sign is tested before the cast to size_t below; -1 and 5 both give "unknown".
    if (state < 0 || state >= static_cast<int>(kNames.size())) return "unknown";
    return std::string(kNames[static_cast<std::size_t>(state)]);
}

std::string ReceivedEventText::Line(const NetEvent& event) {
    if (!event.eventName) return Generic(event);
    const std::string_view name = *event.eventName;
    if (const NetValue* n = Only(event, Kind::Int32)) {
        if (name == events::kSubmitRating)
            return "rating " + RatingName(n->AsInt32()) + " (" + n->ToString() + ")";
        if (name == events::kGameProgress) return "progress " + n->ToString();
        if (name == events::kAnswerCall) return "call answered";
        if (name == events::kPlayerJoined) return InTheRoom("player joined", *n);
        if (name == events::kPlayerLeft) return InTheRoom("player left", *n);
    }
    if (const NetValue* why = Only(event, Kind::String); why && name == events::kRoomClosed)
        return "room closed (" + TerminalText::Escape(why->AsString()) + ")";
    if (name == events::kEventRefused && event.data && event.data->size() == 2 &&
        event.data->at(0).kind() == Kind::String && event.data->at(1).kind() == Kind::String)
        return "refused " + TerminalText::Word(event.data->at(0).AsString()) + ": " +
               TerminalText::Escape(event.data->at(1).AsString());
    return Generic(event);
}

}  // namespace remote
