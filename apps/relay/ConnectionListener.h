#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace relay {

class MemberConnection;

// What a MemberConnection reports to its owner. Both calls run on the connection's executor (the
// relay's strand), never inside one of the connection's own public calls.
class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;

    // One whole payload, its length prefix taken off. The listener may close `from` here; the
    // connection then reads no further frames.
    virtual void OnPayload(MemberConnection& from, std::span<const std::uint8_t> payload) = 0;
    // After the connection has closed, once, with the reason (a log word such as "peer_closed").
    virtual void OnClosed(MemberConnection& connection, std::string_view reason) = 0;
};

}  // namespace relay
