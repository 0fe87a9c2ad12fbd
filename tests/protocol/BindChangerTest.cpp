/*
 * Checks that BindToType joins a class name and a library name, putting the game's library in
 * place of the one given when the class is the game's own.
 */
#include "protocol/BindChanger.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using protocol::BindChanger;

const std::string kGameLibrary = "Galley, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

TEST(BindChanger, TheClassNameDecides) {
    EXPECT_EQ(BindChanger::BindToType("Other, Version=9.9.9.9", "NetworkingData.NetEvent"),
              "NetworkingData.NetEvent, " + kGameLibrary);
    EXPECT_EQ(BindChanger::BindToType("Other", "Some.Type"), "Some.Type, Other");
    EXPECT_TRUE(BindChanger::IsGameType("NetworkingData.NetEvent"));
    // The whole name must match; starting with the game's class name is not enough.
    EXPECT_FALSE(BindChanger::IsGameType("NetworkingData.NetEvent2"));
    EXPECT_EQ(BindChanger::GameLibraryFullName(), kGameLibrary);
}

}  // namespace
