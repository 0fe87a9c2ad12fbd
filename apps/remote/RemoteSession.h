#pragma once

#include <array>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/HostPort.h"
#include "apps/common/RearmableTimer.h"
#include "apps/remote/LineReader.h"
#include "apps/remote/RemoteCommandParser.h"
#include "apps/remote/RemoteExit.h"
#include "protocol/FrameSplitter.h"
#include "protocol/NetEvent.h"

namespace remote {

// One run of the remote participant against a relay: connect, join the room, send the commands
// (given, or read line by line from a descriptor), print every event received, and end with the
// exit status that says how it went. Everything runs on the calling thread, on an io_context of
// its own; only the line reader has a thread, and it hands its lines over through that context.
class RemoteSession {
public:
    struct Settings {
        app::HostPort server;
        std::string room;
        bool json = false;
        bool stay = false;
        std::chrono::milliseconds timeout{5000};
        std::vector<protocol::NetEvent> commands;
        // When set, commands is not used: each line of this descriptor is read as commands.
        std::optional<int> inputFd;
        // How those lines are read.
        RemoteCommandParser::Settings parsing;
    };

    // Events go to out, one line each; messages to err.
    RemoteSession(Settings settings, std::ostream& out, std::ostream& err);
    ~RemoteSession();
    RemoteSession(const RemoteSession&) = delete;
    RemoteSession& operator=(const RemoteSession&) = delete;

    // Runs to the end; call once.
    RemoteExit Run();

private:
    enum class Phase { Connecting, Joining, Sending, Closing };

    void Connect();
    void OnConnected();
    void Read();
    void OnConnectionEnd(const boost::system::error_code& error);
    void OnEvent(const protocol::NetEvent& event);
    void OnJoinAnswer(const protocol::NetEvent& answer);
    void OnRefused(const protocol::NetEvent& refusal);
    void Print(const protocol::NetEvent& event);

    void StartCommands();
    void RequestLine();
    void OnLine(std::optional<std::string> line);
    void Queue(const protocol::NetEvent& event);
    void WriteNext();
    void OnAllWritten();
    void CloseWhenDone();

    // How a session that went to its end exits: a refused event, a bad line, or done.
    RemoteExit Ended() const;
    std::string TimeoutText() const;
    std::string LostBecause(const std::string& why) const;
    void Finish(RemoteExit result, const std::string& message);

    Settings settings_;
    std::ostream& out_;
    std::ostream& err_;

    boost::asio::io_context io_;
    boost::asio::ip::tcp::resolver resolver_;
    boost::asio::ip::tcp::socket socket_;
    app::RearmableTimer deadline_;       // connecting, the join's answer, the closing
    app::RearmableTimer writeDeadline_;  // the frame being written
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>
        waitingForInput_;

    Phase phase_ = Phase::Connecting;
    bool ended_ = false;
    RemoteExit result_ = RemoteExit::Done;

    std::array<std::uint8_t, std::size_t{16} * 1024> readBuffer_{};
    protocol::FrameSplitter frames_;
    std::deque<std::vector<std::uint8_t>> outgoing_;
    bool writing_ = false;

    std::unique_ptr<LineReader> lines_;
    bool lineRequested_ = false;
    bool inputEnded_ = false;
    std::size_t lineNumber_ = 0;
    bool badLine_ = false;
    bool refused_ = false;
};

}  // namespace remote
