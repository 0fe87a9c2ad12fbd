// The built galley-relay as an operator runs it: it stops cleanly on SIGINT and SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/relay/support/RelayTestClient.h"

namespace {

// galley-relay started with its standard error on a pipe.
class RelayProcess {
public:
    // Forks, and in the child points standard error at the pipe before running the program, so the
    // parent can read the relay's log as it is written.
    explicit RelayProcess(std::vector<std::string> args) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeFds[1], STDERR_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            // execv wants a null-terminated array of mutable pointers. These point into program
            // and args, which stay alive until the call replaces the process.
            std::vector<char*> argv;
            std::string program = GALLEY_RELAY;
            argv.push_back(program.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            // Reached only if execv fails. _Exit skips the exit handlers copied from the test
            // process, and Wait then gives 127.
            std::_Exit(127);
        }
        ::close(pipeFds[1]);
        // The parent has just closed its write end, so the relay's exit shows up as end of output
        // instead of a read that waits on.
        err_ = pipeFds[0];
    }
    ~RelayProcess() {
        // Kills and reaps a relay that a failed assertion left running. After Wait, pid_ is -1 and
        // this is skipped; kill with -1 would signal every process it may.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(err_);
    }

    // Reads standard error until a line holds `text`; gives that line ("" at the end of output).
    std::string WaitForLine(const std::string& text) {
        while (true) {
            // scanned_ marks the start of the first unread line. Lines passed over are not
            // searched again, so callers must wait for lines in the order they are printed.
            const auto end = output_.find('\n', scanned_);
            if (end != std::string::npos) {
                const std::string line = output_.substr(scanned_, end - scanned_);
                scanned_ = end + 1;
                if (line.find(text) != std::string::npos) return line;
                continue;
            }
            pollfd waiting{err_, POLLIN, 0};
            // The limit applies to each silence, not to the whole wait; running into it also gives
            // "".
            if (::poll(&waiting, 1, relay_test::RelayTestClient::kSafetyMillis) <= 0) return "";
            char buffer[4096];
            const ssize_t n = ::read(err_, buffer, sizeof buffer);
            if (n <= 0) return "";
            output_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    void Signal(int signal) { ::kill(pid_, signal); }

    // The exit status, or -1 when it ended otherwise (a signal).
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int err_ = -1;
    std::string output_;
    std::size_t scanned_ = 0;
};

std::uint16_t PortOf(const std::string& listeningLine) {
    // ... event=listening addr=127.0.0.1:PORT ...
    const auto addr = listeningLine.find("addr=");
    // The search starts at addr= because the timestamp has colons of its own. It suits IPv4 only.
    const auto colon = listeningLine.find(':', addr);
    return static_cast<std::uint16_t>(std::stoi(listeningLine.substr(colon + 1)));
}

TEST(RelayProcessTest, StopsCleanlyOnSigintAndSigterm) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Port 0 lets the system pick a free port, which the listening line then reveals.
        RelayProcess relay({"--listen", "127.0.0.1:0"});
        const std::string listening = relay.WaitForLine("event=listening");
        ASSERT_NE(listening, "");
        // With a connection open, which stopping must close.
        relay_test::RelayTestClient client(PortOf(listening));
        const std::string code = client.RequestRoom();
        EXPECT_EQ(code.size(), 8u);
        relay.Signal(signal);
        EXPECT_NE(relay.WaitForLine(signal == SIGTERM ? "signal=SIGTERM" : "signal=SIGINT"), "");
        EXPECT_NE(relay.WaitForLine("event=stopped"), "");
        EXPECT_EQ(relay.Wait(), 0);
        EXPECT_TRUE(client.WaitClosed());
    }
}

TEST(RelayProcessTest, AnAddressInUseIsReportedAndExitsOne) {
    RelayProcess first({"--listen", "127.0.0.1:0"});
    const std::string listening = first.WaitForLine("event=listening");
    ASSERT_NE(listening, "");
    // The first relay still holds this port, so the second cannot listen on it.
    RelayProcess second({"--listen", "127.0.0.1:" + std::to_string(PortOf(listening))});
    EXPECT_NE(second.WaitForLine("event=listen_failed"), "");
    EXPECT_EQ(second.Wait(), 1);
}

}  // namespace
