#include "apps/remote/LineReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace remote {
namespace {

// A pipe whose read end a LineReader reads; the test writes and closes the other.
class Pipe {
public:
    Pipe() {
        std::array<int, 2> fds{};
        if (::pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
        read_ = fds[0];
        write_ = fds[1];
    }
    ~Pipe() {
        CloseWriteEnd();
        ::close(read_);
    }
    int readEnd() const { return read_; }
    void Write(const std::string& text) {
        ASSERT_EQ(::write(write_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void CloseWriteEnd() {
        if (write_ >= 0) ::close(write_);
        write_ = -1;
    }

private:
    int read_ = -1;
    int write_ = -1;
};

// Collects what the reader hands over, for the test's thread to wait on.
class Received {
public:
    LineReader::Handler Handler() {
        return [this](std::optional<std::string> line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(std::move(line));
            changed_.notify_all();
        };
    }
    // The next delivery (a safety bound keeps a broken reader from hanging the test).
    std::optional<std::optional<std::string>> Next() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !lines_.empty(); }))
            return std::nullopt;
        auto line = std::move(lines_.front());
        lines_.pop_front();
        return line;
    }
    std::size_t pending() {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::optional<std::string>> lines_;
};

TEST(LineReader, HandsOverOneLinePerRequestThenTheEnd) {
    Pipe pipe;
    Received received;
    LineReader reader(pipe.readEnd(), received.Handler());
    pipe.Write("oven 200\nlight 0.5\r\n\nlast without newline");
    pipe.CloseWriteEnd();
    for (const char* expected : {"oven 200", "light 0.5", "", "last without newline"}) {
        SCOPED_TRACE(expected);
        reader.RequestLine();
        const auto line = received.Next();
        ASSERT_TRUE(line);
        ASSERT_TRUE(*line);
        EXPECT_EQ(**line, expected);
    }
    reader.RequestLine();
    const auto end = received.Next();
    ASSERT_TRUE(end);
    EXPECT_FALSE(*end);
}

TEST(LineReader, ALineSplitAcrossWritesComesWhole) {
    Pipe pipe;
    Received received;
    LineReader reader(pipe.readEnd(), received.Handler());
    reader.RequestLine();
    pipe.Write("elev");
    pipe.Write("ator ice\n");
    const auto line = received.Next();
    ASSERT_TRUE(line && *line);
    EXPECT_EQ(**line, "elevator ice");
}

TEST(LineReader, StopEndsAQuietWaitAndLeavesTheDescriptorAsItWas) {
    Pipe pipe;
    const int flagsBefore = ::fcntl(pipe.readEnd(), F_GETFL);
    Received received;
    {
        LineReader reader(pipe.readEnd(), received.Handler());
        reader.RequestLine();
        pipe.Write("refill\n");
        ASSERT_TRUE(received.Next());
        // Nothing more comes and the write end stays open: the reader waits until stopped.
        reader.RequestLine();
        reader.Stop();
        EXPECT_EQ(received.pending(), 0u);
        EXPECT_EQ(::fcntl(pipe.readEnd(), F_GETFL), flagsBefore);
        EXPECT_EQ(flagsBefore & O_NONBLOCK, 0);
    }
    // Once stopped it takes nothing more from the descriptor.
    pipe.Write("oven 1\n");
    EXPECT_EQ(received.pending(), 0u);
    std::array<char, 16> left{};
    EXPECT_EQ(::read(pipe.readEnd(), left.data(), left.size()), 7);
}

}  // namespace
}  // namespace remote
