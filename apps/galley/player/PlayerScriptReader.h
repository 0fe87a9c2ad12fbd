#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "apps/galley/player/PlayerScript.h"

// Reads a player script (JSON). Every fault found is reported, not only the first: the reader
// throws PlayerScriptError listing them all, and returns a script only when there is none.
//
//   {"script": "name", "start": {"left": [x, y, z], "right": [x, y, z]},
//    "steps": [
//      {"move": "right", "to": "Kitchen/Stove/Pot", "offset": [0, 0.3, 0], "seconds": 1},
//      {"move": "left", "to": [0.4, 1.2, 0.3], "seconds": 0.5, "euler": [0, 90, 0]},
//      {"squeeze": "right"}, {"release": "right", "grip": 0.2},
//      {"wait": 2},
//      {"waitUntil": {"logged": "Cooking Done", "count": 2}, "timeout": 30},
//      {"waitUntil": {"exists": "Kitchen/Hatch/Tray/Sauce(Clone)"}, "timeout": 5},
//      {"press": "PrimaryThumbstick", "hand": "right", "seconds": 0.2}]}
//
// Every step may carry a "note". Positions are metres in the world, "start" in the rig's
// tracking space; rotations are Euler angles in degrees.
class PlayerScriptReader {
public:
    // `file` names the source in messages.
    static PlayerScript Read(std::string_view text, const std::string& file);
    static PlayerScript ReadFile(const std::filesystem::path& path);
};
