#pragma once

// The exit status of galley-remote; the help text and the README list the same.
namespace remote {

enum class RemoteExit : int {
    Done = 0,            // every command sent and the connection closed in good order
    Unreachable = 1,     // no relay: the lookup or the connect failed, or the join went unanswered
    Usage = 2,           // a bad command line (nothing sent) or a bad input line (skipped)
    UnknownRoom = 3,     // the relay has no room with that code
    JoinRefused = 4,     // the room exists but the join was refused (full, too many wrong codes)
    ConnectionLost = 5,  // the connection ended before the commands were done
    RoomEnded = 6,       // the headset left, and its room with it
    EventRefused = 7,    // the relay refused an event: the headset cannot use its arguments
};

}  // namespace remote
