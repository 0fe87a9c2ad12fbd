#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relay {

// A connection's identity as the room table knows it.
using MemberId = std::uint64_t;
// A room's identity in logs and lookups; the code is what peers use and is never logged.
using RoomId = std::uint64_t;

// Who is in which room. Kept behind this interface so that a shared store can later let several
// relay processes serve one room space; the relay itself only ever asks these five questions.
// A member is in at most one room; the room's first member is its creator, and the room ends
// when its creator leaves.
class RoomTable {
public:
    enum class JoinResult { Joined, NoSuchRoom, Full, AlreadyInRoom };

    struct Departure {
        RoomId room = 0;
        // Who was left in the room; they have been told nothing yet.
        std::vector<MemberId> remaining;
        // The creator left: the room is gone and `remaining` are in no room now.
        bool roomEnded = false;
    };

    virtual ~RoomTable() = default;

    // A new room under `code` with `creator` in it; nothing when the code is taken (draw another)
    // or the creator is already in a room.
    virtual std::optional<RoomId> Make(const std::string& code, MemberId creator) = 0;
    // The room of a normalised code.
    virtual std::optional<RoomId> Find(std::string_view code) const = 0;
    virtual JoinResult Join(RoomId room, MemberId member) = 0;
    // Takes `member` out of its room; nothing when it was in none.
    virtual std::optional<Departure> Leave(MemberId member) = 0;
    // The other members of `from`'s room, into `out` (cleared first; empty when in no room).
    virtual void Route(MemberId from, std::vector<MemberId>& out) const = 0;
};

}  // namespace relay
