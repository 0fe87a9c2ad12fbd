#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/events/Delegate.h"
#include "engine/log/LogSource.h"
#include "protocol/BindChanger.h"
#include "protocol/EventCodec.h"
#include "protocol/FrameSplitter.h"
#include "protocol/NetEvent.h"

namespace engine::sockets {
class TcpConnection;
struct ReadResult;
}  // namespace engine::sockets

namespace Networking {

// The game's event client: one TCP connection to the relay, a receive loop on the connection's
// receive thread that decodes frames and calls the handlers registered for each event name, and
// sends of events as frames.
//
// Threads: ConnectTo, Emit, Disconnect, On and Off are meant for the main thread. Handlers run on
// the receive thread, one event at a time in arrival order; they should only log, read their
// arguments and queue work for the main thread. A handler must not destroy its client. The
// receive thread logs under the log source of the thread that made the client.
//
// Failures on the receive thread: a handler that fails (an argument of another kind, a missing
// one) loses that one event, with a warning naming the event and the fault, and the loop goes
// on. Bytes that cannot be followed (a frame that does not decode, a length out of bounds, the
// connection closed inside a frame, a failed read) end the loop, and the connection counts as
// lost: connected is cleared, lostReason() says why and one warning says so.
class Client {
public:
    // A multicast callback without arguments: subscribers run in subscription order.
    using Delegate = engine::Delegate<>;

    // A handler of one event name, called with the event's data array. Two delegates are equal
    // when they run the same operation on the same object: the same member function of the same
    // object, the same free function, or copies of one delegate made from any other callable.
    class NetEventDelegate {
    public:
        using Data = NetworkingData::NetEvent::Data;
        using Function = void (*)(const Data&);

        NetEventDelegate(Function function);
        template <class T>
        NetEventDelegate(T* object, void (T::*method)(const Data&))
            : target_(std::make_shared<MemberTarget<T>>(object, method)) {}
        template <class F,
                  class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Function> &&
                                           !std::is_same_v<std::decay_t<F>, NetEventDelegate> &&
                                           std::is_invocable_v<F&, const Data&>>>
        NetEventDelegate(F callable)
            : target_(std::make_shared<CallableTarget<F>>(std::move(callable))) {}

        void operator()(const Data& data) const { target_->Invoke(data); }
        bool operator==(const NetEventDelegate& other) const {
            return target_ == other.target_ || target_->Equals(*other.target_);
        }

    private:
        struct Target {
            virtual ~Target() = default;
            virtual void Invoke(const Data& data) const = 0;
            virtual bool Equals(const Target& other) const = 0;
        };
        struct FunctionTarget;
        template <class T>
        struct MemberTarget final : Target {
            MemberTarget(T* o, void (T::*m)(const Data&)) : object(o), method(m) {}
            void Invoke(const Data& data) const override { (object->*method)(data); }
            bool Equals(const Target& other) const override {
                const auto* o = dynamic_cast<const MemberTarget*>(&other);
                return o && o->object == object && o->method == method;
            }
            T* object;
            void (T::*method)(const Data&);
        };
        template <class F>
        struct CallableTarget final : Target {
            explicit CallableTarget(F f) : callable(std::move(f)) {}
            void Invoke(const Data& data) const override { callable(data); }
            // A closure has no identity but its own: only copies of this delegate match.
            bool Equals(const Target&) const override { return false; }
            mutable F callable;
        };

        std::shared_ptr<const Target> target_;
    };

    // The class-name rule of the decoder, which lives with the codec in the protocol library.
    using BindChanger = ::protocol::BindChanger;

    static constexpr int kBufferSize = 512;
    static constexpr std::size_t kDefaultMaxFrameSize =
        protocol::FrameSplitter::kDefaultMaxFrameSize;
    // How long Emit and ConnectTo may block the main thread. The environment variables set the
    // deadlines of every new client, in milliseconds.
    static constexpr std::chrono::milliseconds kDefaultSendDeadline{5000};
    static constexpr std::chrono::milliseconds kDefaultConnectDeadline{5000};
    static constexpr const char* kSendDeadlineVariable = "GALLEY_SEND_DEADLINE_MS";
    static constexpr const char* kConnectDeadlineVariable = "GALLEY_CONNECT_DEADLINE_MS";

    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Set by a successful ConnectTo; cleared by a failed one, by Disconnect and when the
    // connection is lost.
    std::atomic<bool> connected{false};
    Delegate onConnected;
    Delegate onDisconnected;
    Delegate onConnectionFailed;

    // Appends a handler for eventName and writes "Event added" to the console (standard output
    // unless SetConsole chose otherwise). From the next event on: an event being dispatched keeps
    // the handlers it started with.
    void On(const std::string& eventName, NetEventDelegate callback);
    // Removes the first handler equal to callback; a name without handlers throws
    // std::out_of_range.
    void Off(const std::string& eventName, const NetEventDelegate& callback);

    // Connects and starts the receive loop. A failure calls onConnectionFailed and returns; a
    // failure inside an onConnected subscriber reaches the caller. Resolving and connecting
    // together take no longer than the connect deadline; when it passes, the reason is logged as
    // a warning before onConnectionFailed.
    void ConnectTo(const std::string& address, int port);
    void StartCheckingMessagesFromServer();
    void Disconnect();
    // True from the start of the receive loop until it ends (peer closed, failure, Disconnect).
    bool IsReceiving() const { return receiving_.load(); }
    // Why the connection counts as lost, once the receive loop has ended on bytes it could not
    // follow; nothing while it holds, after a Disconnect alone or after the peer closed it between
    // frames. A new ConnectTo clears it.
    std::optional<std::string> lostReason() const;

    // Sends one event as one frame. A failed send logs its reason as a warning and disconnects
    // instead of reporting the failure. A frame the peer does not take within the send deadline
    // is a failed send: a relay that stops reading cannot hold the main thread.
    void Emit(const std::string& eventName);
    void Emit(const std::string& eventName, protocol::NetValue data);
    void Emit(const std::string& eventName, NetworkingData::NetEvent::Data data);

    // Where every client of the process writes its console lines ("Event added"): standard
    // output by default; nullptr drops them. For programs whose standard output carries something
    // else. Once SetConsole returns no client writes to the previous stream any more; the new one
    // must outlive its use.
    static void SetConsole(std::ostream* stream);
    static std::ostream* console();

    // Frames longer than this end the receive loop.
    void SetMaxFrameSize(std::size_t bytes);
    std::size_t maxFrameSize() const { return maxFrameSize_.load(); }

    // The send deadline applies to the next Emit, also on an open connection; the connect
    // deadline to the next ConnectTo. Each must be positive (std::invalid_argument otherwise).
    void SetSendDeadline(std::chrono::milliseconds deadline);
    std::chrono::milliseconds sendDeadline() const {
        return std::chrono::milliseconds(sendDeadlineMs_.load());
    }
    void SetConnectDeadline(std::chrono::milliseconds deadline);
    std::chrono::milliseconds connectDeadline() const {
        return std::chrono::milliseconds(connectDeadlineMs_.load());
    }

    // The codec under the client's names; protocol/EventCodec.h says what each one does.
    static std::vector<std::uint8_t> ToByteArray(const NetworkingData::NetEvent& value) {
        return protocol::EncodeEvent(value);
    }
    static NetworkingData::NetEvent FromByteArray(std::span<const std::uint8_t> bytes) {
        return protocol::DecodeEvent(bytes);
    }
    static std::vector<std::uint8_t> ToFrame(const NetworkingData::NetEvent& netEvent) {
        return protocol::EncodeFrame(netEvent);
    }
    static std::vector<std::vector<std::uint8_t>> SplitStream(std::span<const std::uint8_t> bytes) {
        return protocol::SplitFrames(bytes);
    }
    // Writes the frame of netEvent to stream in one write; write failures reach the caller.
    static void AddLengthToStream(engine::sockets::TcpConnection& stream,
                                  const NetworkingData::NetEvent& netEvent);

private:
    using HandlerList = std::vector<NetEventDelegate>;

    void OnReceiveMessage(engine::sockets::ReadResult&& result);
    // One completion of the loop; false when the loop ends there.
    bool ReceiveAndDispatch(engine::sockets::ReadResult&& result);
    // Starts the next read; false when there is no open connection to read from.
    bool ArmRead();
    // Calls the handlers of the event's name; one that fails loses the event, with a warning.
    void Dispatch(const NetworkingData::NetEvent& netEvent);
    // Ends the loop on bytes it cannot follow; false, for the loop's caller.
    bool Lose(const std::string& reason);
    std::shared_ptr<engine::sockets::TcpConnection> Stream() const;

    // Guards tcpClient and netStream: the receive thread re-arms its read through netStream.
    mutable std::mutex connectionMutex_;
    std::shared_ptr<engine::sockets::TcpConnection> tcpClient;
    std::shared_ptr<engine::sockets::TcpConnection>
        netStream;  // stays set (closed) after Disconnect
    int bufferSize;

    // Guards onEvent. Lists are immutable once published: On and Off publish a new list, so a
    // dispatch walks the list it looked up while registrations go on.
    mutable std::mutex onEventMutex_;
    std::unordered_map<std::string, std::shared_ptr<const HandlerList>> onEvent;

    // The log source of the thread that made the client (its engine, in the game): lines of the
    // receive thread, the handlers' among them, carry it too.
    const engine::LogSource::Tag logSource_;
    std::atomic<std::size_t> maxFrameSize_{kDefaultMaxFrameSize};
    std::atomic<std::int64_t> sendDeadlineMs_{kDefaultSendDeadline.count()};
    std::atomic<std::int64_t> connectDeadlineMs_{kDefaultConnectDeadline.count()};
    std::atomic<bool> receiving_{false};
    mutable std::mutex lostMutex_;
    std::optional<std::string> lost_;
    protocol::FrameSplitter frames_;  // receive thread only
};

}  // namespace Networking
