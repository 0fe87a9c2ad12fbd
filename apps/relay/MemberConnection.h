#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apps/relay/RoomTable.h"

namespace relay {

// A room member's connection as the relay sees it, whatever it speaks underneath (the game's
// frames over TCP, or JSON over a WebSocket): frames go in, payloads come out through its
// ConnectionListener. Every call runs on the relay's strand.
class MemberConnection {
public:
    // A whole frame: the four-byte length, then the MS-NRBF payload.
    using Frame = std::shared_ptr<const std::vector<std::uint8_t>>;

    virtual ~MemberConnection() = default;

    // Socket options, the room deadline, the first read.
    virtual void Start() = 0;

    // Queues a frame. A connection whose queue would pass its bound is dropped instead
    // ("slow_reader"): the sender never waits for it. Nothing happens once closed.
    virtual void Send(Frame frame) = 0;
    // Closes now and tells the listener later, once. Safe to call from a listener call. The
    // reason is a log word ("malformed_frame", "stopping", ...).
    virtual void Close(std::string_view reason) = 0;

    // Without a room, the connection is closed once the room deadline passes; with one, never
    // for being quiet.
    virtual void ArmRoomDeadline() = 0;
    virtual void CancelRoomDeadline() = 0;

    virtual MemberId id() const = 0;
    // The source address alone, and with the port.
    virtual const std::string& address() const = 0;
    virtual const std::string& peer() const = 0;
    virtual bool closed() const = 0;
    virtual std::uint64_t framesIn() const = 0;
    virtual std::uint64_t framesOut() const = 0;
};

}  // namespace relay
