/*
 * Drives one relay session as a chain of callbacks on a single io_context: resolve, connect, join,
 * send, close, with phase_ telling the shared handlers how far it has come. Reading starts once
 * connected and goes on beside the writing, which takes one frame at a time from outgoing_. When
 * that queue runs dry, OnAllWritten asks for the next input line or begins the closing. Finish
 * sets the result and ended_, and takes down whatever would keep Run waiting.
 */
#include "apps/remote/RemoteSession.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <ostream>
#include <sstream>

#include "apps/remote/LineWords.h"
#include "apps/remote/ReceivedEventText.h"
#include "apps/remote/RemoteCommandParser.h"
#include "apps/remote/RemoteEvents.h"
#include "apps/remote/TerminalText.h"
#include "protocol/DecodeError.h"
#include "protocol/EventCodec.h"
#include "protocol/EventJson.h"

namespace remote {

using boost::asio::ip::tcp;
using protocol::NetEvent;
using protocol::NetValue;

RemoteSession::RemoteSession(Settings settings, std::ostream& out, std::ostream& err)
    : settings_(std::move(settings)),
      out_(out),
      err_(err),
      resolver_(io_),
      socket_(io_),
      deadline_(io_.get_executor()),
      writeDeadline_(io_.get_executor()) {}

RemoteSession::~RemoteSession() {
    // The reader's callback uses this object, so the reader is stopped before the members go, also
    // when Run was left by an exception.
    if (lines_) lines_->Stop();
}

RemoteExit RemoteSession::Run() {
    Connect();
    io_.run();
    if (lines_) lines_->Stop();
    return result_;
}

void RemoteSession::Connect() {
    const std::string where = settings_.server.ToString();
    // One deadline covers the name lookup and the connect together: with 5000 ms, a lookup of 4 s
    // leaves 1 s for connecting.
    deadline_.Arm(settings_.timeout, [this, where] {
        Finish(RemoteExit::Unreachable, "cannot connect to the relay at " + where +
                                            ": no connection within " + TimeoutText());
    });
    resolver_.async_resolve(
        settings_.server.host, std::to_string(settings_.server.port),
        [this, where](const boost::system::error_code& error,
                      const tcp::resolver::results_type& found) {
            // Finish cancels the lookup, but this handler still runs afterwards; without the check
            // it would go on with a session that is over.
            if (ended_) return;
            if (error) {
                Finish(RemoteExit::Unreachable,
                       "cannot connect to the relay at " + where + ": " + error.message());
                return;
            }
            boost::asio::async_connect(
                socket_, found,
                [this, where](const boost::system::error_code& connectError, const tcp::endpoint&) {
                    if (ended_) return;
                    if (connectError) {
                        Finish(RemoteExit::Unreachable, "cannot connect to the relay at " + where +
                                                            ": " + connectError.message());
                        return;
                    }
                    OnConnected();
                });
        });
}

void RemoteSession::OnConnected() {
    phase_ = Phase::Joining;
    boost::system::error_code ignored;
    // Commands are small and typed by hand: each should leave at once.
    socket_.set_option(tcp::no_delay(true), ignored);
    Read();
    Queue(
        NetEvent(std::string(events::kRoomJoin), std::vector<NetValue>{NetValue(settings_.room)}));
    deadline_.Arm(settings_.timeout, [this] {
        Finish(RemoteExit::Unreachable, "the relay at " + settings_.server.ToString() +
                                            " did not answer the join within " + TimeoutText());
    });
}

void RemoteSession::Read() {
    socket_.async_read_some(
        boost::asio::buffer(readBuffer_),
        [this](const boost::system::error_code& error, std::size_t length) {
            if (ended_) return;
            if (error) {
                OnConnectionEnd(error);
                return;
            }
            try {
                // A read may end inside a frame or bring several, so the bytes join what frames_
                // already holds, and each complete payload is handled before the next read reuses
                // readBuffer_.
                frames_.Append(std::span<const std::uint8_t>(readBuffer_.data(), length));
                while (auto payload = frames_.Next()) {
                    OnEvent(protocol::DecodeEvent(*payload));
                    if (ended_) return;
                }
            } catch (const protocol::DecodeError& e) {
                Finish(RemoteExit::ConnectionLost,
                       LostBecause(std::string("the relay sent a frame that does not decode (") +
                                   e.what() + ")"));
                return;
            }
            Read();
        });
}

// Reached from a failed read and a failed write alike; the first to get here decides the outcome.
// A plain end of file is told as the relay closing, without a system error text.
void RemoteSession::OnConnectionEnd(const boost::system::error_code& error) {
    const bool closed = error == boost::asio::error::eof;
    if (phase_ == Phase::Closing) {
        // Everything was sent before the closing began; how the relay ends it changes nothing.
        Finish(Ended(), {});
    } else if (phase_ == Phase::Joining) {
        Finish(RemoteExit::ConnectionLost,
               "the relay at " + settings_.server.ToString() +
                   " closed the connection before answering the join" +
                   (closed ? std::string() : " (" + error.message() + ")"));
    } else {
        Finish(RemoteExit::ConnectionLost,
               LostBecause(closed ? std::string("the relay closed it") : error.message()));
    }
}

void RemoteSession::OnEvent(const NetEvent& event) {
    if (phase_ == Phase::Joining && event.eventName == events::kRoomJoinAnswer) {
        OnJoinAnswer(event);
        return;
    }
    Print(event);
    // This applies in the Closing phase too: the status is then RoomEnded although every command
    // went out.
    if (event.eventName == events::kRoomClosed)
        Finish(RemoteExit::RoomEnded, "the room has ended: the headset left");
    else if (event.eventName == events::kEventRefused)
        OnRefused(event);
}

void RemoteSession::OnRefused(const NetEvent& refusal) {
    // The commands go on; the exit status says it at the end.
    refused_ = true;
    const auto text = [&](std::size_t i) {
        return refusal.data && refusal.data->size() > i
                   ? TerminalText::Escape(refusal.data->at(i).ToString())
                   : std::string("?");
    };
    err_ << "galley-remote: the relay refused " << text(0) << ": " << text(1) << "\n";
    err_.flush();
}

RemoteExit RemoteSession::Ended() const {
    // A refused event outranks a bad line: with both, the status is 7 and not 2.
    if (refused_) return RemoteExit::EventRefused;
    return badLine_ ? RemoteExit::Usage : RemoteExit::Done;
}

void RemoteSession::OnJoinAnswer(const NetEvent& answerEvent) {
    const std::string answer =
        answerEvent.data && !answerEvent.data->empty() ? answerEvent.data->front().ToString() : "";
    const std::string room = TerminalText::Escape(settings_.room);
    const std::string where = settings_.server.ToString();
    if (answer == events::kJoined) {
        // Left armed, the join's deadline would end a joined session as Unreachable once the
        // timeout passed; from here each send has writeDeadline_.
        deadline_.Cancel();
        err_ << "galley-remote: joined room " << room << " on " << where << "\n";
        err_.flush();
        StartCommands();
    } else if (answer == events::kRefusedUnknownRoom) {
        Finish(RemoteExit::UnknownRoom, "there is no room " + room + " on the relay at " + where +
                                            " (check the code the headset shows)");
    } else if (answer == events::kRefusedRoomFull) {
        Finish(RemoteExit::JoinRefused, "room " + room + " is full");
    } else if (answer == events::kRefusedTooManyAttempts) {
        Finish(RemoteExit::JoinRefused,
               "the relay refuses joins from here for a while, after too many wrong codes; wait "
               "and try again");
    } else {
        Finish(RemoteExit::JoinRefused,
               "the relay refused to join room " + room + ": " + TerminalText::Escape(answer));
    }
}

void RemoteSession::Print(const NetEvent& event) {
    out_ << (settings_.json ? protocol::EventToJson(event) : ReceivedEventText::Line(event))
         << '\n';
    out_.flush();
}

void RemoteSession::StartCommands() {
    phase_ = Phase::Sending;
    if (!settings_.inputFd) {
        for (const NetEvent& event : settings_.commands) Queue(event);
        // Setting this after the loop is early enough: async_write never runs its handler inside
        // the call that starts it, so OnAllWritten cannot run before this line.
        inputEnded_ = true;
        if (!writing_) OnAllWritten();
        return;
    }
    // Nothing of the io_context waits while a line is being read: keep it running meanwhile.
    waitingForInput_.emplace(io_.get_executor());
    lines_ =
        std::make_unique<LineReader>(*settings_.inputFd, [this](std::optional<std::string> line) {
            // The callback runs on the reader's thread, so it only posts the line; OnLine then
            // touches the session's state on the thread that runs io_.
            boost::asio::post(
                io_, [this, line = std::move(line)]() mutable { OnLine(std::move(line)); });
        });
    RequestLine();
}

void RemoteSession::RequestLine() {
    // StartCommands and the end of the join frame's write can both ask for the first line;
    // lineRequested_ keeps it to one request at a time.
    if (lineRequested_ || inputEnded_ || ended_) return;
    lineRequested_ = true;
    lines_->RequestLine();
}

void RemoteSession::OnLine(std::optional<std::string> line) {
    if (ended_) return;
    lineRequested_ = false;
    // No line means the input has ended. The closing begins here unless a write is still running,
    // in which case the handler of the last write gets to it.
    if (!line) {
        inputEnded_ = true;
        waitingForInput_.reset();
        if (!writing_) OnAllWritten();
        return;
    }
    ++lineNumber_;
    const LineWords::Result words = LineWords::Split(*line);
    RemoteCommandParser::Result commands;
    if (words.ok()) commands = RemoteCommandParser::Parse(words.words, settings_.parsing);
    const std::string& problem = words.ok() ? commands.error : words.error;
    if (!problem.empty()) {
        // A typing slip ends nothing: say so and take the next line.
        badLine_ = true;
        err_ << "galley-remote: line " << lineNumber_ << ": " << problem << "\n";
        err_.flush();
        RequestLine();
        return;
    }
    // Reached only when the whole line parsed: one wrong command also holds back the events of the
    // others on its line.
    for (const NetEvent& event : commands.events) Queue(event);
    // The next line is read once this one's events are out, so input waits for a slow relay.
    if (!writing_) RequestLine();
}

void RemoteSession::Queue(const NetEvent& event) {
    outgoing_.push_back(protocol::EncodeFrame(event));
    if (!writing_) WriteNext();
}

// Sends the front frame; the handler removes it and calls this again until the queue is empty.
// writing_ keeps Queue from starting a second async_write meanwhile, whose bytes could mix with
// the first's.
void RemoteSession::WriteNext() {
    if (outgoing_.empty()) {
        writing_ = false;
        OnAllWritten();
        return;
    }
    writing_ = true;
    writeDeadline_.Arm(settings_.timeout, [this] {
        Finish(RemoteExit::ConnectionLost,
               LostBecause("a send did not go out within " + TimeoutText()));
    });
    // async_write does not copy the bytes, so the frame has to stay in the queue until the handler
    // pops it. Frames queued meanwhile do not disturb it: push_back on a deque leaves the existing
    // elements in place.
    boost::asio::async_write(socket_, boost::asio::buffer(outgoing_.front()),
                             [this](const boost::system::error_code& error, std::size_t) {
                                 if (ended_) return;
                                 writeDeadline_.Cancel();
                                 if (error) {
                                     OnConnectionEnd(error);
                                     return;
                                 }
                                 outgoing_.pop_front();
                                 WriteNext();
                             });
}

void RemoteSession::OnAllWritten() {
    // The join frame's own write can end while still Joining, when there is no line to ask for and
    // nothing to close yet.
    if (phase_ != Phase::Sending) return;
    if (!inputEnded_) {
        RequestLine();
        return;
    }
    CloseWhenDone();
}

void RemoteSession::CloseWhenDone() {
    // With --stay the reading goes on until the room or the connection ends.
    if (settings_.stay) return;
    phase_ = Phase::Closing;
    // The relay closes its side once it has read everything; events it sends meanwhile are
    // still printed.
    boost::system::error_code ignored;
    // Only the sending side is shut, after the frames already written; closing the socket here
    // would also cut off what the relay still sends.
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    // A relay that keeps its side open past the timeout is no failure: everything was sent, so the
    // status is what Ended gives.
    deadline_.Arm(settings_.timeout, [this] { Finish(Ended(), {}); });
}

// 5000 ms reads "5 s" and 1500 ms reads "1.5 s".
std::string RemoteSession::TimeoutText() const {
    const auto millis = settings_.timeout.count();
    std::ostringstream text;
    if (millis % 1000 == 0)
        text << millis / 1000;
    else
        text << static_cast<double>(millis) / 1000.0;
    text << " s";
    return text.str();
}

std::string RemoteSession::LostBecause(const std::string& why) const {
    return "lost the connection to the relay at " + settings_.server.ToString() + ": " + why;
}

void RemoteSession::Finish(RemoteExit result, const std::string& message) {
    if (ended_) return;
    // Set before anything is cancelled, so that the handlers this completes return at once and no
    // later call replaces the first result.
    ended_ = true;
    result_ = result;
    if (!message.empty()) {
        err_ << "galley-remote: " << message << "\n";
        err_.flush();
    }
    deadline_.Cancel();
    writeDeadline_.Cancel();
    resolver_.cancel();
    boost::system::error_code ignored;
    socket_.close(ignored);
    // Joins the reader's thread; it never waits for this one, so this cannot hang.
    if (lines_) lines_->Stop();
    // While this guard is held, io_.run does not return even with no operation left, and Run would
    // hang.
    waitingForInput_.reset();
}

}  // namespace remote
