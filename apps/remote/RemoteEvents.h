#pragma once

#include <string_view>

#include "protocol/FixedArguments.h"

// The event names and relay answers the remote participant speaks. They are the wire's, shared
// with the headset and the relay; the tests check them against both.
namespace remote::events {

// Sent to the headset.
inline constexpr std::string_view kOvenTemperature = "event_set_temperature_oven";
inline constexpr std::string_view kElevatorState = "event_set_elevator_state";
inline constexpr std::string_view kGameProgress = "event_set_gameprogress";
inline constexpr std::string_view kRefillRecipe = "event_refill_recipe";
inline constexpr std::string_view kLightValue = "event_light_value";

// Sent by the headset.
inline constexpr std::string_view kSubmitRating = "submit_rating";
inline constexpr std::string_view kAnswerCall = "event_answer_call";

// The relay's rooms.
inline constexpr std::string_view kRoomJoin = "room_join";
inline constexpr std::string_view kRoomJoinAnswer = "room_join_answer";
inline constexpr std::string_view kPlayerJoined = "room_player_joined";
inline constexpr std::string_view kPlayerLeft = "room_player_left";
inline constexpr std::string_view kRoomClosed = "room_closed";
// The relay's answer to an event whose argument kinds the headset cannot use: [name, reason].
inline constexpr std::string_view kEventRefused = protocol::kEventRefused;

// What "room_join_answer" carries.
inline constexpr std::string_view kJoined = "joined";
inline constexpr std::string_view kRefusedUnknownRoom = "refused:unknown_room";
inline constexpr std::string_view kRefusedRoomFull = "refused:room_full";
inline constexpr std::string_view kRefusedTooManyAttempts = "refused:too_many_attempts";

}  // namespace remote::events
