/*
 * Hands out lines from a background thread: RequestLine sets a flag, Loop wakes on the condition
 * variable, ReadLine takes a line from buffer_ or polls for more input, and the handler gets the
 * result. The thread can sleep in two places, so Stop notifies the condition variable for Loop and
 * writes to a pipe for the poll in ReadLine. The mutex guards just the two flags; it is not held
 * while reading or in the handler, which may therefore call RequestLine itself.
 */
#include "apps/remote/LineReader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace remote {

LineReader::LineReader(int fd, Handler handler) : fd_(fd), handler_(std::move(handler)) {
    std::array<int, 2> wake{};
    if (::pipe2(wake.data(), O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // Started last, because Loop runs at once and ReadLine polls wakeRead_.
    thread_ = std::thread([this] { Loop(); });
}

LineReader::~LineReader() {
    // Joins the thread before the pipe it polls is closed. After an earlier Stop the thread is no
    // longer joinable, so a second call does no harm.
    Stop();
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void LineReader::RequestLine() {
    {
        std::lock_guard lock(mutex_);
        lineWanted_ = true;
    }
    requested_.notify_one();
}

void LineReader::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    requested_.notify_one();
    const char wake = 1;
    // A full pipe already wakes the thread; nothing else can go wrong with one byte.
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &wake, 1);
    if (thread_.joinable()) thread_.join();
}

bool LineReader::Stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
}

void LineReader::Loop() {
    while (true) {
        {
            std::unique_lock lock(mutex_);
            requested_.wait(lock, [this] { return lineWanted_ || stopping_; });
            if (stopping_) return;
            // Cleared before the read, so a request made during it or from the handler counts for
            // the next line.
            lineWanted_ = false;
        }
        std::optional<std::string> line = ReadLine();
        // ReadLine also returns nothing when woken by Stop; this check keeps that from being
        // reported as the end of input.
        if (Stopping()) return;
        const bool ended = !line;
        handler_(std::move(line));
        if (ended) return;
    }
}

std::optional<std::string> LineReader::ReadLine() {
    std::size_t searched = 0;
    while (true) {
        if (const auto newline = buffer_.find('\n', searched); newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        // Everything before this point is known to hold no newline, so the next search covers new
        // bytes only.
        searched = buffer_.size();
        if (inputEnded_) {
            if (buffer_.empty()) return std::nullopt;
            std::string last = std::move(buffer_);
            buffer_.clear();
            return last;
        }
        // Wait for input or for Stop; read only once input is there, so a blocking descriptor
        // never holds the thread past Stop.
        std::array<pollfd, 2> waiting{{{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}}};
        if (::poll(waiting.data(), waiting.size(), -1) < 0) {
            if (errno == EINTR) continue;
            inputEnded_ = true;
            continue;
        }
        if (waiting[1].revents != 0) return std::nullopt;
        if (waiting[0].revents == 0) continue;
        std::array<char, 4096> chunk{};
        const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // The end of the input, or a read error (a hung-up terminal): no more lines either way.
        if (n <= 0) {
            inputEnded_ = true;
            continue;
        }
        buffer_.append(chunk.data(), static_cast<std::size_t>(n));
    }
}

}  // namespace remote
