#include "apps/relay/RelayConnection.h"

#include <algorithm>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <chrono>

#include "apps/relay/ConnectionListener.h"
#include "apps/relay/PeerSocketOptions.h"
#include "protocol/DecodeError.h"

namespace relay {

namespace {

// Frames handed to one write call: enough to batch a burst, few enough to keep the list small.
constexpr std::size_t kMaxGather = 64;

std::chrono::steady_clock::duration ToDuration(RelayOptions::Seconds seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(seconds);
}

}  // namespace

RelayConnection::RelayConnection(Socket socket, MemberId id, std::string address, std::string peer,
                                 const RelayOptions& options, ConnectionListener& listener)
    : MemberConnection(id, std::move(address), std::move(peer)),
      socket_(std::move(socket)),
      options_(options),
      listener_(listener),
      splitter_(options.maxFrameBytes),
      roomDeadline_(socket_.get_executor()),
      frameDeadline_(socket_.get_executor()) {}

void RelayConnection::Start() {
    ApplyPeerSocketOptions(socket_, options_);
    ArmRoomDeadline();
    Read();
}

void RelayConnection::Send(Frame frame) {
    if (closed_) return;
    // Bytes of a write in flight still count, as only OnWritten subtracts them. Landing exactly on
    // the limit is allowed: with 1000 bytes allowed and 900 queued, a frame of 100 is taken and
    // one of 101 closes the connection.
    if (queuedBytes_ + frame->size() > options_.maxQueuedBytes) {
        Close("slow_reader");
        return;
    }
    queuedBytes_ += frame->size();
    queue_.push_back(std::move(frame));
    // With a write in flight the frame just waits; OnWritten starts the next batch, so two writes
    // never interleave on the socket.
    if (!writing_) Write();
}

void RelayConnection::Close(std::string_view reason) {
    // The first reason wins, and OnClosed is posted only once.
    if (closed_) return;
    closed_ = true;
    roomDeadline_.Cancel();
    frameDeadline_.Cancel();
    boost::system::error_code ignored;
    socket_.shutdown(Socket::shutdown_both, ignored);
    socket_.close(ignored);
    // A write still in flight owns the front frames until its handler runs.
    if (!writing_) queue_.clear();
    // Later, not now: the caller may be walking a room's members or this connection's frames.
    boost::asio::post(socket_.get_executor(),
                      [self = shared_from_this(), why = std::string(reason)] {
                          self->listener_.OnClosed(*self, why);
                      });
}

void RelayConnection::ArmRoomDeadline() {
    // Between Close and the posted OnClosed the server still lists this connection and may try to
    // arm it.
    if (closed_) return;
    roomDeadline_.Arm(ToDuration(options_.roomDeadline),
                      [self = shared_from_this()] { self->Close("room_deadline"); });
}

void RelayConnection::CancelRoomDeadline() {
    roomDeadline_.Cancel();
}

void RelayConnection::Read() {
    socket_.async_read_some(
        boost::asio::buffer(readBuffer_),
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t bytes) {
            self->OnRead(error, bytes);
        });
}

void RelayConnection::OnRead(const boost::system::error_code& error, std::size_t bytes) {
    if (closed_) return;
    if (error) {
        if (error == boost::asio::error::eof)
            OnPeerDone();
        else if (error == boost::asio::error::connection_reset)
            Close("peer_reset");
        else
            Close("read_error");
        return;
    }
    splitter_.Append(std::span<const std::uint8_t>(readBuffer_.data(), bytes));
    bool completedFrame = false;
    try {
        while (auto payload = splitter_.Next()) {
            completedFrame = true;
            ++framesIn_;
            listener_.OnPayload(*this, *payload);
            if (closed_) return;
        }
    } catch (const protocol::DecodeError&) {
        // A negative length or one past the maximum: the stream cannot be followed any further.
        Close("bad_frame_length");
        return;
    }
    if (splitter_.pending() == 0) {
        frameDeadline_.Cancel();
    } else if (completedFrame || !frameDeadline_.armed()) {
        // The bytes held back are the start of a new frame: its own deadline starts now.
        frameDeadline_.Arm(ToDuration(options_.frameDeadline),
                           [self = shared_from_this()] { self->Close("frame_deadline"); });
    }
    Read();
}

void RelayConnection::Write() {
    writing_ = true;
    // gather_ only points into the queued frames, so they stay at the front of the queue until
    // OnWritten. A queue of 100 goes out as 64, then 36.
    gather_.clear();
    const std::size_t count = std::min(queue_.size(), kMaxGather);
    for (std::size_t i = 0; i < count; ++i) gather_.emplace_back(boost::asio::buffer(*queue_[i]));
    boost::asio::async_write(
        socket_, gather_,
        [self = shared_from_this(), count](const boost::system::error_code& error, std::size_t) {
            self->OnWritten(error, count);
        });
}

void RelayConnection::OnWritten(const boost::system::error_code& error, std::size_t frames) {
    writing_ = false;
    if (closed_) {
        queue_.clear();
        return;
    }
    if (error) {
        // A peer that closed both sides cannot take the rest: it ended the connection itself.
        Close(draining_ ? "peer_closed" : "write_error");
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        queuedBytes_ -= queue_.front()->size();
        queue_.pop_front();
    }
    framesOut_ += frames;
    if (!queue_.empty())
        Write();
    else if (draining_)
        Close("peer_closed");
}

void RelayConnection::OnPeerDone() {
    // The peer has sent all it will send. What is queued for it, the answers to its last frames
    // among them, still goes out first, within the frame deadline, before the connection closes.
    if (!writing_ && queue_.empty()) {
        Close("peer_closed");
        return;
    }
    draining_ = true;
    frameDeadline_.Arm(ToDuration(options_.frameDeadline),
                       [self = shared_from_this()] { self->Close("peer_closed"); });
}

}  // namespace relay
