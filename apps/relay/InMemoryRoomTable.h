#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "apps/relay/RoomTable.h"

namespace relay {

// The room table of one relay process, in its memory. Not thread-safe: the relay touches it from
// its strand only.
class InMemoryRoomTable final : public RoomTable {
public:
    explicit InMemoryRoomTable(std::size_t roomSize) : roomSize_(roomSize) {}

    std::optional<RoomId> Make(const std::string& code, MemberId creator) override;
    std::optional<RoomId> Find(std::string_view code) const override;
    JoinResult Join(RoomId room, MemberId member) override;
    std::optional<Departure> Leave(MemberId member) override;
    void Route(MemberId from, std::vector<MemberId>& out) const override;

    std::size_t RoomCount() const { return rooms_.size(); }

private:
    struct Room {
        std::string code;
        std::vector<MemberId> members;  // the creator first
    };

    std::size_t roomSize_;
    RoomId nextRoom_ = 1;
    std::unordered_map<RoomId, Room> rooms_;
    std::unordered_map<std::string, RoomId> byCode_;
    std::unordered_map<MemberId, RoomId> roomOf_;
};

}  // namespace relay
