#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace remote {

// Reads lines from a file descriptor (standard input) on a thread of its own, one line per
// request, so that a slow connection holds back the reading instead of piling lines up. The
// descriptor's flags are left as they are: making a terminal's standard input non-blocking would
// leak into the shell that shares it. Stop wakes the thread even while the input is quiet.
class LineReader {
public:
    // Called on the reader's thread with each line (without its "\n" or "\r\n"), and once with
    // nothing when the input has ended (a last line without a newline comes first). Never called
    // after Stop has returned.
    using Handler = std::function<void(std::optional<std::string> line)>;

    // Does not take the descriptor: it stays open, as it was.
    LineReader(int fd, Handler handler);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Asks for the next line; a request while one is outstanding changes nothing.
    void RequestLine();
    // From any thread but the reader's own: ends the thread and waits for it.
    void Stop();

private:
    void Loop();
    // The next line; nothing at the end of the input or when stopped.
    std::optional<std::string> ReadLine();
    bool Stopping();

    int fd_;
    Handler handler_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::string buffer_;  // read but not yet handed out; the reader's thread only
    bool inputEnded_ = false;

    std::mutex mutex_;
    std::condition_variable requested_;
    bool lineWanted_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace remote
