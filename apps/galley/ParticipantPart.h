#pragma once

#include <chrono>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "apps/galley/RemoteBot.h"

class NetworkWatch;

// The scripted participant's part, played in step with the game: before each frame, the commands
// due by the game's time are sent, and each is waited for until the game has handled it, so it
// lands between the same two frames on every run.
class ParticipantPart {
public:
    ParticipantPart(RemoteBot& bot, NetworkWatch& watch, std::vector<RemoteBot::Command> part,
                    std::chrono::milliseconds wait);

    // Sends what is due at `gameTime`; a command that does not arrive within the wait is named
    // on err and the game plays on.
    void SendDue(double gameTime, std::ostream& err);

private:
    RemoteBot& bot_;
    NetworkWatch& watch_;
    std::vector<RemoteBot::Command> part_;
    std::chrono::milliseconds wait_;
    std::size_t next_ = 0;
    std::map<std::string, int> sent_;  // by event name
};
