#include "game/event_client/Client.h"

#include <iostream>
#include <stdexcept>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/sockets/DeadlineSetting.h"
#include "engine/sockets/TcpConnection.h"
#include "game/event_client/TrafficTap.h"
#include "protocol/DecodeError.h"

namespace Networking {

using NetworkingData::NetEvent;
using protocol::NetValue;

// ---------------------------------------------------------------------------------------------
// Delegates

struct Client::NetEventDelegate::FunctionTarget final : Target {
    explicit FunctionTarget(Function f) : function(f) {}
    void Invoke(const Data& data) const override { function(data); }
    bool Equals(const Target& other) const override {
        const auto* o = dynamic_cast<const FunctionTarget*>(&other);
        return o && o->function == function;
    }
    Function function;
};

Client::NetEventDelegate::NetEventDelegate(Function function) {
    if (!function) throw std::invalid_argument("NetEventDelegate: no function");
    target_ = std::make_shared<FunctionTarget>(function);
}

// ---------------------------------------------------------------------------------------------
// Client

namespace {

// A deadline from the environment, or the default; a malformed value is reported, not obeyed.
std::chrono::milliseconds DeadlineFromEnvironment(const char* variable,
                                                  std::chrono::milliseconds fallback) {
    try {
        return engine::sockets::DeadlineSetting::FromEnvironment(variable).value_or(fallback);
    } catch (const std::invalid_argument& error) {
        engine::Log::Warning(std::string(error.what()) + "; using " +
                             std::to_string(fallback.count()) + " ms");
        return fallback;
    }
}

// The console of every client, and the lock that keeps a line from going to a stream that
// SetConsole has just replaced.
std::mutex consoleMutex;
std::ostream* consoleStream = &std::cout;

void WriteConsoleLine(std::string_view line) {
    std::lock_guard lock(consoleMutex);
    if (consoleStream) *consoleStream << line << std::endl;
}

void RequirePositive(std::chrono::milliseconds deadline, const char* what) {
    if (deadline.count() <= 0) throw std::invalid_argument(std::string(what) + " must be positive");
}

}  // namespace

Client::Client()
    : bufferSize(kBufferSize),
      logSource_(engine::LogSource::Current()),
      sendDeadlineMs_(DeadlineFromEnvironment(kSendDeadlineVariable, kDefaultSendDeadline).count()),
      connectDeadlineMs_(
          DeadlineFromEnvironment(kConnectDeadlineVariable, kDefaultConnectDeadline).count()) {}

Client::~Client() {
    // Closing and dropping the connection joins its receive thread, so no handler can run on a
    // client that is gone.
    std::shared_ptr<engine::sockets::TcpConnection> client, stream;
    {
        std::lock_guard lock(connectionMutex_);
        client = std::move(tcpClient);
        stream = std::move(netStream);
    }
    if (client) client->Close();
    if (stream) stream->Close();
}

std::shared_ptr<engine::sockets::TcpConnection> Client::Stream() const {
    std::lock_guard lock(connectionMutex_);
    return netStream;
}

void Client::On(const std::string& eventName, NetEventDelegate callback) {
    {
        std::lock_guard lock(onEventMutex_);
        auto& list = onEvent[eventName];
        auto next = list ? std::make_shared<HandlerList>(*list) : std::make_shared<HandlerList>();
        next->push_back(std::move(callback));
        list = std::move(next);
    }
    WriteConsoleLine("Event added");
}

void Client::SetConsole(std::ostream* stream) {
    std::lock_guard lock(consoleMutex);
    consoleStream = stream;
}

std::ostream* Client::console() {
    std::lock_guard lock(consoleMutex);
    return consoleStream;
}

void Client::Off(const std::string& eventName, const NetEventDelegate& callback) {
    std::lock_guard lock(onEventMutex_);
    const auto it = onEvent.find(eventName);
    if (it == onEvent.end()) throw std::out_of_range("no handlers for event \"" + eventName + "\"");
    auto next = std::make_shared<HandlerList>(*it->second);
    for (auto h = next->begin(); h != next->end(); ++h) {
        if (*h == callback) {
            next->erase(h);
            break;
        }
    }
    if (next->empty())
        onEvent.erase(it);
    else
        it->second = std::move(next);
}

void Client::ConnectTo(const std::string& address, int port) {
    try {
        if (port < 1 || port > 65535)
            throw std::out_of_range("port out of range: " + std::to_string(port));
        auto connection = engine::sockets::TcpConnection::Connect(
            address, static_cast<std::uint16_t>(port), connectDeadline());
        connection->SetWriteDeadline(sendDeadline());
        {
            std::lock_guard lock(connectionMutex_);
            tcpClient = connection;
            netStream = connection;
        }
        {
            std::lock_guard lock(lostMutex_);
            lost_.reset();
        }
        // Set before the loop starts: a loss the receive thread finds at once must not be
        // overwritten here afterwards.
        connected = true;
        try {
            StartCheckingMessagesFromServer();
        } catch (...) {
            // Not left half open: a client that failed to connect holds no live socket.
            connection->Close();
            std::lock_guard lock(connectionMutex_);
            tcpClient.reset();
            throw;
        }
    } catch (const std::system_error& error) {
        // A connect that ran out of time held the main thread for the whole deadline: the log
        // says why. Other failures go no further than the callback: the game logs them there.
        if (error.code() == std::errc::timed_out)
            engine::Log::Warning("Client could not connect to " + address + ":" +
                                 std::to_string(port) + ": " + error.what());
        onConnectionFailed();
        connected = false;
        return;
    } catch (const std::exception&) {
        onConnectionFailed();
        connected = false;
        return;
    }
    // Outside the failure handling above: a failing subscriber reaches the caller.
    onConnected();
}

void Client::StartCheckingMessagesFromServer() {
    if (!ArmRead()) throw std::logic_error("no open connection to read from");
}

bool Client::ArmRead() {
    // Under the lock and without a reference of our own: the receive thread re-arms through
    // here, and it must never own the connection, because dropping the last reference is what
    // joins that thread when the client is destroyed.
    std::lock_guard lock(connectionMutex_);
    if (!netStream || netStream->IsClosed()) return false;
    receiving_ = true;
    netStream->AsyncRead(
        static_cast<std::size_t>(bufferSize),
        [this](engine::sockets::ReadResult&& result) { OnReceiveMessage(std::move(result)); });
    return true;
}

void Client::OnReceiveMessage(engine::sockets::ReadResult&& result) {
    // Runs on the receive thread. A failing handler costs its event only; bytes that cannot be
    // followed end the loop: no further read is started and the connection counts as lost. The
    // socket stays open, and sends go on as before.
    const engine::LogSource::Scope source(logSource_);
    if (!ReceiveAndDispatch(std::move(result))) receiving_ = false;
}

bool Client::ReceiveAndDispatch(engine::sockets::ReadResult&& result) {
    try {
        if (result.error == std::errc::operation_canceled) return false;  // our own Disconnect
        if (result.error) throw std::system_error(result.error, "read failed");
        if (result.bytes.empty()) {
            if (frames_.pending() > 0) return Lose("the connection closed inside a frame");
            return false;
        }
        frames_.SetMaxFrameSize(maxFrameSize_.load());
        frames_.Append(result.bytes);
        while (auto payload = frames_.Next()) {
            NetEvent event;
            try {
                event = FromByteArray(*payload);
            } catch (const protocol::DecodeError& error) {
                return Lose(std::string("a frame does not decode: ") + error.what());
            }
            Dispatch(event);
        }
        // Disconnected meanwhile (perhaps by a handler): the loop ends here, quietly.
        return ArmRead();
    } catch (const std::exception& error) {
        return Lose(error.what());
    } catch (...) {
        return Lose("a non-standard exception");
    }
}

bool Client::Lose(const std::string& reason) {
    // Marked before the warning is written, so whoever reads the warning also sees the loss.
    receiving_ = false;
    connected = false;
    {
        std::lock_guard lock(lostMutex_);
        lost_ = reason;
    }
    engine::Log::Warning("Client connection lost, the receive loop ended: " + reason);
    return false;
}

std::optional<std::string> Client::lostReason() const {
    std::lock_guard lock(lostMutex_);
    return lost_;
}

void Client::Dispatch(const NetEvent& netEvent) {
    // Told after the handlers, also when one of them fails.
    struct Tell {
        const Client& client;
        const NetEvent& event;
        ~Tell() { TrafficTap::Notify(client.logSource_, TrafficTap::Direction::In, event); }
    } tell{*this, netEvent};
    if (!netEvent.eventName) return;
    std::shared_ptr<const HandlerList> handlers;
    {
        std::lock_guard lock(onEventMutex_);
        const auto it = onEvent.find(*netEvent.eventName);
        if (it == onEvent.end()) return;
        handlers = it->second;
    }
    // The stream is whole whatever a handler makes of its event: a failure costs that handler
    // the event, the others still get it, and the frames after it still come. The name is one a
    // handler was registered for, so it is safe to log.
    std::size_t failed = 0;
    std::string fault;
    for (const auto& handler : *handlers) {
        try {
            handler(netEvent.data);
        } catch (const std::exception& error) {
            if (failed++ == 0) fault = error.what();
        } catch (...) {
            if (failed++ == 0) fault = "a non-standard exception";
        }
    }
    if (failed == 0) return;
    std::string warning = "Client dropped \"" + *netEvent.eventName + "\": " + fault;
    if (failed > 1)
        warning += " (" + std::to_string(failed) + " of " + std::to_string(handlers->size()) +
                   " handlers failed)";
    engine::Log::Warning(warning);
}

void Client::Disconnect() {
    engine::Log::Info("disconnectiong");
    connected = false;
    std::shared_ptr<engine::sockets::TcpConnection> client, stream;
    {
        std::lock_guard lock(connectionMutex_);
        client = tcpClient;
        stream = netStream;
    }
    if (client) client->Close();
    if (stream) stream->Close();
    receiving_ = false;
    onDisconnected();
    std::lock_guard lock(connectionMutex_);
    tcpClient.reset();
}

void Client::Emit(const std::string& eventName) {
    Emit(eventName, NetValue(0));
}

void Client::Emit(const std::string& eventName, NetValue data) {
    Emit(eventName, NetEvent::Data(std::vector<NetValue>{std::move(data)}));
}

void Client::AddLengthToStream(engine::sockets::TcpConnection& stream, const NetEvent& netEvent) {
    stream.Write(ToFrame(netEvent));
}

void Client::Emit(const std::string& eventName, NetEvent::Data data) {
    std::string failure;
    try {
        if (const auto stream = Stream()) {
            const NetEvent event(eventName, std::move(data));
            TrafficTap::Notify(logSource_, TrafficTap::Direction::Out, event);
            AddLengthToStream(*stream, event);
            TrafficTap::Notify(logSource_, TrafficTap::Direction::Written, event);
            return;
        }
        failure = "not connected";
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "a non-standard exception";
    }
    // A failed send disconnects instead of failing; Emit itself always returns. The reason is
    // logged first: the disconnect alone would not say why.
    engine::Log::Warning("Client could not send \"" + eventName + "\": " + failure);
    try {
        Disconnect();
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
}

void Client::SetMaxFrameSize(std::size_t bytes) {
    maxFrameSize_ = bytes;
}

void Client::SetSendDeadline(std::chrono::milliseconds deadline) {
    RequirePositive(deadline, "send deadline");
    sendDeadlineMs_ = deadline.count();
    if (const auto stream = Stream()) stream->SetWriteDeadline(deadline);
}

void Client::SetConnectDeadline(std::chrono::milliseconds deadline) {
    RequirePositive(deadline, "connect deadline");
    connectDeadlineMs_ = deadline.count();
}

}  // namespace Networking
