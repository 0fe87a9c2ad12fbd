/*
 * Accepts TCP connections on one thread and opens a matching connection to the target for each.
 * Two further threads per connection then copy bytes, one in each direction, sleeping before they
 * pass a chunk on. The socket and thread lists are shared with the destructor, which stops
 * accepting first, then wakes the copying threads, and closes the sockets last.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace galley_test {

// A TCP forwarder on 127.0.0.1 and a free port to a target port on 127.0.0.1, which holds every
// chunk it forwards, either way, for a while first: the network made slow, to show what does not
// depend on its timing.
class DelayingProxy {
public:
    DelayingProxy(std::uint16_t target, std::chrono::milliseconds delay)
        : target_(target), delay_(delay) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = Loopback(0);
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 8) != 0)
            throw std::runtime_error("proxy: bind/listen");
        // Binding to port 0 lets the system choose, so the actual port has to be read back.
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, since the loop uses the listener and members declared after acceptor_.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    ~DelayingProxy() {
        stopping_ = true;
        // Once this thread has ended, no new sockets or pumps can appear in the lists walked
        // below.
        acceptor_.join();
        {
            std::lock_guard lock(mutex_);
            // Wakes pumps blocked in recv. Closing waits until they are joined, so that no pump
            // uses a descriptor number that has been reused.
            for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& pump : pumps_) pump.join();
        for (int fd : sockets_) ::close(fd);
        ::close(listener_);
    }
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    std::uint16_t port() const { return port_; }

private:
    static sockaddr_in Loopback(std::uint16_t port) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        return addr;
    }

    void AcceptLoop() {
        while (!stopping_) {
            pollfd p{listener_, POLLIN, 0};
            // The 20 ms limit lets the loop notice stopping_ even when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr = Loopback(target_);
            if (server < 0 ||
                ::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                ::close(client);
                if (server >= 0) ::close(server);
                continue;
            }
            std::lock_guard lock(mutex_);
            sockets_.push_back(client);
            sockets_.push_back(server);
            pumps_.emplace_back([this, client, server] { Pump(client, server); });
            pumps_.emplace_back([this, server, client] { Pump(server, client); });
        }
    }

    // Until `from` ends: each chunk read waits out the delay, then goes on whole.
    void Pump(int from, int to) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            // The delay applies per read of up to 4096 bytes, so 8192 bytes take at least two
            // delays.
            std::this_thread::sleep_for(delay_);
            for (ssize_t done = 0; done < n;) {
                // send may take part of the chunk, hence the loop. MSG_NOSIGNAL turns a closed
                // peer into an error return instead of SIGPIPE.
                const ssize_t w =
                    ::send(to, buffer + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
                if (w <= 0) return;
                done += w;
            }
        }
        ::shutdown(to, SHUT_WR);
    }

    std::uint16_t target_;
    std::chrono::milliseconds delay_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> sockets_;
    std::vector<std::thread> pumps_;
};

}  // namespace galley_test
