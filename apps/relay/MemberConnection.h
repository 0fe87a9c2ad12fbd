#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

    MemberId id() const { return id_; }
    // The source address alone, and with the port.
    const std::string& address() const { return address_; }
    const std::string& peer() const { return peer_; }
    bool closed() const { return closed_; }
    std::uint64_t framesIn() const { return framesIn_; }
    std::uint64_t framesOut() const { return framesOut_; }

protected:
    MemberConnection(MemberId id, std::string address, std::string peer)
        : id_(id), address_(std::move(address)), peer_(std::move(peer)) {}

    // Kept by each kind of connection as it closes and counts what it passes on.
    bool closed_ = false;
    std::uint64_t framesIn_ = 0;
    std::uint64_t framesOut_ = 0;

private:
    MemberId id_;
    std::string address_;
    std::string peer_;
};

}  // namespace relay
