/*
 * Resolves a host name to stream socket addresses without blocking the caller past a deadline.
 * ResolveStream first tries the host as a numeric address, and otherwise starts a detached thread
 * that runs the lookup and reports through a PendingLookup. The mutex there decides who ends up
 * with the address list: the caller if the result came in time, the thread if the caller has
 * already given up.
 */
#include "engine/sockets/HostResolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine::sockets {

namespace {

addrinfo StreamHints(int extraFlags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV makes getaddrinfo take the service as a port number only, so no service name
    // is looked up.
    hints.ai_flags = AI_NUMERICSERV | extraFlags;
    return hints;
}

[[noreturn]] void Unresolved(const std::string& host, int rc) {
    throw std::system_error(std::make_error_code(std::errc::host_unreachable),
                            "cannot resolve " + host + ": " + ::gai_strerror(rc));
}

// What the helper thread and the waiting caller share. Whoever is last to care frees the list:
// the caller when it takes it, the thread when the caller has given up.
struct PendingLookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int rc = 0;
    addrinfo* found = nullptr;
};

}  // namespace

HostResolver::AddressList HostResolver::ResolveStream(const std::string& host,
                                                      const std::string& service,
                                                      const Deadline& deadline) {
    return ResolveStream(host, service, deadline, ::getaddrinfo);
}

HostResolver::AddressList HostResolver::ResolveStream(const std::string& host,
                                                      const std::string& service,
                                                      const Deadline& deadline, Lookup lookup) {
    // A textual address never waits for anything.
    const addrinfo numericHints = StreamHints(AI_NUMERICHOST);
    addrinfo* found = nullptr;
    // With AI_NUMERICHOST a name fails here at once instead of being queried; any failure falls
    // through to the thread.
    if (::getaddrinfo(host.c_str(), service.c_str(), &numericHints, &found) == 0)
        return {found, ::freeaddrinfo};

    auto pending = std::make_shared<PendingLookup>();
    // Everything is captured by value, and the state through a shared_ptr, because the thread may
    // outlive this call and its arguments.
    std::thread([pending, host, service, lookup = std::move(lookup)] {
        const addrinfo hints = StreamHints(0);
        addrinfo* result = nullptr;
        const int rc = lookup(host.c_str(), service.c_str(), &hints, &result);
        std::lock_guard lock(pending->mutex);
        if (pending->abandoned) {
            if (rc == 0 && result) ::freeaddrinfo(result);
            return;
        }
        pending->finished = true;
        pending->rc = rc;
        pending->found = rc == 0 ? result : nullptr;
        pending->done.notify_all();
    }).detach();

    std::unique_lock lock(pending->mutex);
    // The predicate is checked under the lock, before waiting and again at the deadline, so an
    // early or last-moment result is still taken.
    if (!pending->done.wait_until(lock, deadline.at(), [&] { return pending->finished; })) {
        // The lock is still held, so the thread either sees this flag or has not yet stored a
        // result; the list cannot be left without an owner.
        pending->abandoned = true;
        throw std::system_error(std::make_error_code(std::errc::timed_out),
                                "cannot resolve " + host + " within " +
                                    std::to_string(deadline.budget().count()) + " ms");
    }
    if (pending->rc != 0) Unresolved(host, pending->rc);
    return {pending->found, ::freeaddrinfo};
}

}  // namespace engine::sockets
