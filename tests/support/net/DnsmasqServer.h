/*
 * Starts a dnsmasq child process on a loopback port and blocks in the constructor until it replies
 * to a query, so a constructed object can be asked at once. The port is chosen first, since it
 * goes on the command line and into the probe queries. port() tells a test where to send its own
 * queries. The destructor ends the child, and copying is deleted because one object owns one
 * process.
 */
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/sockets/UdpSocket.h"
#include "tests/support/net/DnsAnswerBuilder.h"

extern char** environ;

namespace galley_test {

// A real dnsmasq on 127.0.0.1 and a free port, answering only from the records given on its
// command line: started by the test, stopped when this object goes.
class DnsmasqServer {
public:
    DnsmasqServer(const std::string& executable, const std::vector<std::string>& records) {
        if (executable.empty() || ::access(executable.c_str(), X_OK) != 0)
            throw std::runtime_error("dnsmasq not found (" + executable +
                                     "); ./test installs dnsmasq-base");
        port_ = FreePort();
        std::vector<std::string> args = {
            executable,
            "--keep-in-foreground",
            "--conf-file=/dev/null",  // nothing from the machine's configuration
            "--no-resolv",
            "--no-hosts",
            "--bind-interfaces",
            "--listen-address=127.0.0.1",
            "--port=" + std::to_string(port_),
            "--pid-file=",
            "--local=/galley.test/",  // authoritative: unknown names get a name error
            "--log-facility=/dev/null",
        };
        args.insert(args.end(), records.begin(), records.end());
        // These pointers lead into the strings of args, so they are taken only after the last
        // insert, which may move the strings. posix_spawn needs the closing null.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns its error number, so the exception is built from rc and not from
        // errno.
        if (const int rc =
                ::posix_spawn(&pid_, executable.c_str(), nullptr, nullptr, argv.data(), environ);
            rc != 0)
            throw std::system_error(rc, std::generic_category(), "posix_spawn dnsmasq");
        WaitUntilAnswering();
    }
    ~DnsmasqServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            // Waiting reaps the child, so no zombie stays behind and its port is released before
            // the destructor returns.
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    DnsmasqServer(const DnsmasqServer&) = delete;
    DnsmasqServer& operator=(const DnsmasqServer&) = delete;

    std::uint16_t port() const { return port_; }

private:
    // A port free for both UDP and TCP on 127.0.0.1 (dnsmasq takes both).
    static std::uint16_t FreePort() {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t len = sizeof addr;
            // Port 0 lets the system choose, and getsockname writes the choice back into addr. If
            // UDP gets 40001, the TCP bind below tries 40001 too, and a failure there starts
            // another round with a new port.
            if (::bind(udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
                ::getsockname(udp, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
                ::close(udp);
                continue;
            }
            const int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const bool tcpFree = ::bind(tcp, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            ::close(tcp);
            ::close(udp);
            if (tcpFree) return ntohs(addr.sin_port);
        }
        throw std::runtime_error("no free port for dnsmasq");
    }

    void WaitUntilAnswering() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A query in the answer builder's terms: no answer records, and 0x0100 in place of the
        // response flags. The name lies under the --local domain, so dnsmasq replies itself, and a
        // name error is reply enough.
        const auto probe = DnsAnswerBuilder()
                               .Header(0x4242, 0, 0, 0, 0x0100)
                               .Question("probe.galley.test", 1)
                               .bytes;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // WNOHANG gives 0 while the child runs, so a child that exits early fails the test at
            // once and not after 10 s.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("dnsmasq exited at start");
            }
            try {
                engine::sockets::UdpSocket socket;
                socket.Connect({{127, 0, 0, 1}, port_});
                socket.Send(probe);
                if (!socket.Receive(std::chrono::milliseconds(100)).empty()) return;
            } catch (const std::system_error&) {
                // Until dnsmasq has bound its port, a connected UDP socket can report the refusal
                // as an error. That means "not yet", so the loop pauses briefly and asks again.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        throw std::runtime_error("dnsmasq did not answer within 10 s");
    }

    // -1 before a child is started and once an early exit has been reaped.
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace galley_test
