/*
 * Drives the in-memory room table through its public calls, with small integers as member ids and
 * the creator passed to Make. Each test builds its own table with a small room size, then checks
 * both the returned results and the routes that follow from them, so a refused or ended membership
 * must also vanish from routing.
 */
#include "apps/relay/InMemoryRoomTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace relay {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

std::vector<MemberId> RouteOf(const RoomTable& table, MemberId from) {
    // 999 is never a member here, so a Route that appends, or returns early without clearing,
    // fails even the IsEmpty checks.
    std::vector<MemberId> out{999};  // stale content must go
    table.Route(from, out);
    return out;
}

TEST(InMemoryRoomTableTest, MakeFindJoinAndRoute) {
    InMemoryRoomTable table(3);
    const auto room = table.Make("CODE", 1);
    ASSERT_TRUE(room);
    EXPECT_EQ(table.Find("CODE"), room);
    EXPECT_FALSE(table.Find("OTHER"));
    EXPECT_EQ(table.Join(*room, 2), RoomTable::JoinResult::Joined);
    EXPECT_EQ(table.Join(*room, 3), RoomTable::JoinResult::Joined);
    EXPECT_THAT(RouteOf(table, 1), UnorderedElementsAre(2, 3));
    EXPECT_THAT(RouteOf(table, 2), UnorderedElementsAre(1, 3));
    // Member 4 never joined, so it has nobody to route to.
    EXPECT_THAT(RouteOf(table, 4), IsEmpty());
}

TEST(InMemoryRoomTableTest, RefusesWhatCannotBe) {
    InMemoryRoomTable table(2);
    const auto room = table.Make("CODE", 1);
    ASSERT_TRUE(room);
    EXPECT_FALSE(table.Make("CODE", 5)) << "a code in use";
    EXPECT_FALSE(table.Make("NEW", 1)) << "a creator already in a room";
    EXPECT_EQ(table.Join(*room + 100, 2), RoomTable::JoinResult::NoSuchRoom);
    EXPECT_EQ(table.Join(*room, 1), RoomTable::JoinResult::AlreadyInRoom);
    EXPECT_EQ(table.Join(*room, 2), RoomTable::JoinResult::Joined);
    // The creator counts towards the size: 1 and 2 fill a room of two.
    EXPECT_EQ(table.Join(*room, 3), RoomTable::JoinResult::Full);
    EXPECT_THAT(RouteOf(table, 3), IsEmpty());
}

TEST(InMemoryRoomTableTest, AMemberLeavingKeepsTheRoom) {
    InMemoryRoomTable table(3);
    const auto room = table.Make("CODE", 1);
    table.Join(*room, 2);
    table.Join(*room, 3);
    const auto left = table.Leave(2);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->room, *room);
    EXPECT_FALSE(left->roomEnded);
    // The leaver itself is not listed.
    EXPECT_THAT(left->remaining, UnorderedElementsAre(1, 3));
    EXPECT_EQ(table.Find("CODE"), room);
    EXPECT_THAT(RouteOf(table, 1), ElementsAre(3));
    EXPECT_FALSE(table.Leave(2)) << "already out";
    EXPECT_EQ(table.Join(*room, 2), RoomTable::JoinResult::Joined) << "a leaver may come back";
}

TEST(InMemoryRoomTableTest, TheCreatorLeavingEndsTheRoom) {
    InMemoryRoomTable table(3);
    const auto room = table.Make("CODE", 1);
    table.Join(*room, 2);
    table.Join(*room, 3);
    const auto left = table.Leave(1);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->roomEnded);
    // The members are still reported although the room has ended, while the checks below show them
    // already released from it.
    EXPECT_THAT(left->remaining, UnorderedElementsAre(2, 3));
    EXPECT_FALSE(table.Find("CODE"));
    EXPECT_EQ(table.RoomCount(), 0u);
    EXPECT_THAT(RouteOf(table, 2), IsEmpty());
    EXPECT_FALSE(table.Leave(2)) << "the room's others are in no room any more";
    EXPECT_TRUE(table.Make("CODE2", 2)) << "and may make their own";
    EXPECT_TRUE(table.Make("CODE", 3)) << "the old code is free again";
}

}  // namespace
}  // namespace relay
