/*
 * Keeps three maps in step: rooms by id, ids by code, and the room of each member. A member is in
 * at most one room, so Leave and Route need only the member's id. The creator stays at the front
 * of the member list, and the room ends when the creator leaves.
 */
#include "apps/relay/InMemoryRoomTable.h"

#include <algorithm>

namespace relay {

std::optional<RoomId> InMemoryRoomTable::Make(const std::string& code, MemberId creator) {
    // Both checks come before the first change, so a refusal uses up no id.
    if (byCode_.contains(code) || roomOf_.contains(creator)) return std::nullopt;
    const RoomId id = nextRoom_++;
    rooms_.emplace(id, Room{code, {creator}});
    byCode_.emplace(code, id);
    roomOf_.emplace(creator, id);
    return id;
}

std::optional<RoomId> InMemoryRoomTable::Find(std::string_view code) const {
    const auto found = byCode_.find(std::string(code));
    if (found == byCode_.end()) return std::nullopt;
    return found->second;
}

RoomTable::JoinResult InMemoryRoomTable::Join(RoomId room, MemberId member) {
    if (roomOf_.contains(member)) return JoinResult::AlreadyInRoom;
    const auto found = rooms_.find(room);
    if (found == rooms_.end()) return JoinResult::NoSuchRoom;
    if (found->second.members.size() >= roomSize_) return JoinResult::Full;
    found->second.members.push_back(member);
    roomOf_.emplace(member, room);
    return JoinResult::Joined;
}

std::optional<RoomTable::Departure> InMemoryRoomTable::Leave(MemberId member) {
    const auto in = roomOf_.find(member);
    if (in == roomOf_.end()) return std::nullopt;
    const RoomId id = in->second;
    roomOf_.erase(in);
    Room& room = rooms_.at(id);
    Departure departure;
    departure.room = id;
    // Read before the erase, while the front is still the creator. With members 5, 8, 9, the
    // leaving of 5 ends the room with 8 and 9 remaining; the leaving of 8 keeps it, with 5 and 9.
    departure.roomEnded = room.members.front() == member;
    std::erase(room.members, member);
    departure.remaining = room.members;
    if (departure.roomEnded) {
        // The others are released so that they can make or join another room. The room itself goes
        // last, because `room` refers into it.
        for (const MemberId other : room.members) roomOf_.erase(other);
        byCode_.erase(room.code);
        rooms_.erase(id);
    }
    return departure;
}

void InMemoryRoomTable::Route(MemberId from, std::vector<MemberId>& out) const {
    out.clear();
    const auto in = roomOf_.find(from);
    if (in == roomOf_.end()) return;
    for (const MemberId member : rooms_.at(in->second).members)
        if (member != from) out.push_back(member);
}

}  // namespace relay
