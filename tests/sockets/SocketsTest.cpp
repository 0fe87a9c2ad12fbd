// The socket layer under game/net: endpoints, the DNS server and deadline settings, interfaces,
// UDP, and the deadlines of TCP connect and write.
#include "engine/sockets/DnsServerSetting.h"

#include <netdb.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/sockets/DeadlineSetting.h"
#include "engine/sockets/HostResolver.h"
#include "engine/sockets/IpEndpoint.h"
#include "engine/sockets/NetworkInterface.h"
#include "engine/sockets/TcpConnection.h"
#include "engine/sockets/UdpSocket.h"
#include "tests/support/net/FullListener.h"
#include "tests/support/net/LoopbackPeer.h"
#include "tests/support/net/UdpResponder.h"

namespace {

using engine::sockets::Deadline;
using engine::sockets::DeadlineSetting;
using engine::sockets::DnsServerSetting;
using engine::sockets::HostResolver;
using engine::sockets::IpEndpoint;
using engine::sockets::TcpConnection;
using namespace std::chrono_literals;
using engine::sockets::NetworkInterface;
using engine::sockets::UdpSocket;

TEST(IpEndpoint, Parse) {
    struct Case {
        const char* text;
        std::optional<IpEndpoint> expected;
    };
    // Ports run from 1 to 65535, so 0 and 65536 are the rows just outside the range. The short
    // form 127.1 and the hexadecimal 0x7f.0.0.1 are spellings that inet_aton would accept; here
    // the address has to be four plain decimal parts with nothing after it, not even a space.
    const Case cases[] = {
        {"127.0.0.1", IpEndpoint{{127, 0, 0, 1}, 53}},
        {"10.0.0.2:5353", IpEndpoint{{10, 0, 0, 2}, 5353}},
        {"255.255.255.255:65535", IpEndpoint{{255, 255, 255, 255}, 65535}},
        {"", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {"127.0.0.1:0", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1:+53", std::nullopt},
        {"127.0.0.1:53x", std::nullopt},
        {"127.1", std::nullopt},
        {"0x7f.0.0.1", std::nullopt},
        {"256.0.0.1", std::nullopt},
        {"::1", std::nullopt},
        {"dns.example", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
    };
    for (const auto& c : cases) {
        // All rows share one expectation, so the trace is what names the failing input.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IpEndpoint::Parse(c.text, 53), c.expected);
    }
    EXPECT_EQ((IpEndpoint{{192, 168, 1, 20}, 53}).ToString(), "192.168.1.20:53");
}

// The environment belongs to the whole process, so the variable is cleared before the first check
// and again at the end to keep other tests unaffected.
TEST(DnsServerSetting, ReadsTheEnvironment) {
    ::unsetenv(DnsServerSetting::kVariable);
    EXPECT_FALSE(DnsServerSetting::FromEnvironment().has_value());
    ::setenv(DnsServerSetting::kVariable, "", 1);
    EXPECT_FALSE(DnsServerSetting::FromEnvironment().has_value());
    ::setenv(DnsServerSetting::kVariable, "127.0.0.1:1053", 1);
    EXPECT_EQ(DnsServerSetting::FromEnvironment(), (IpEndpoint{{127, 0, 0, 1}, 1053}));
    ::setenv(DnsServerSetting::kVariable, "not-an-address", 1);
    // A malformed value throws instead of counting as unset, so a typing mistake can't silently
    // select the default behaviour.
    EXPECT_THROW(DnsServerSetting::FromEnvironment(), std::invalid_argument);
    ::unsetenv(DnsServerSetting::kVariable);
}

TEST(NetworkInterface, ReadsNameserversInOrder) {
    char path[] = "/tmp/galley-resolv-XXXXXX";
    // mkstemp writes the chosen name over the X characters, which is why path is a writable array
    // and not a pointer to a literal. The descriptor isn't needed, because the stream below opens
    // the file again by name.
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    {
        // The inner block ends the stream's life, which flushes and closes the file before it is
        // read back.
        std::ofstream out(path);
        // Three lines yield a server: a plain one, one with leading blanks and a tab, and one with
        // a trailing comment. The line starting with a semicolon and the nameserver without an
        // address must add nothing.
        out << "# comment\nsearch example\nnameserver 10.0.0.1\n  "
               "nameserver\t2001:db8::1\nnameserver 10.0.0.2 # x\n"
               "; nameserver 9.9.9.9\nnameserver\n";
    }
    EXPECT_EQ(NetworkInterface::ReadResolvConf(path),
              (std::vector<std::string>{"10.0.0.1", "2001:db8::1", "10.0.0.2"}));
    // GetAll reads the same file for its server list, so it has to run before the file is removed.
    const auto interfaces = NetworkInterface::GetAll(path);
    std::remove(path);
    // A file that can't be opened gives an empty list, not an exception.
    EXPECT_TRUE(NetworkInterface::ReadResolvConf("/nonexistent/resolv.conf").empty());

    // Every Linux machine has a loopback interface; it is listed as such.
    const auto lo = std::find_if(
        interfaces.begin(), interfaces.end(),
        [](const NetworkInterface& i) { return i.type == NetworkInterface::Type::Loopback; });
    ASSERT_NE(lo, interfaces.end());
    // The servers come from the file and not from the interface, so each interface carries the
    // same three.
    for (const auto& i : interfaces) EXPECT_EQ(i.dnsServers.size(), 3u) << i.name;
}

TEST(UdpSocket, ReceiveIsBoundedAndKeepsEmptyDatagrams) {
    // The reply function separates an empty vector, which sends a datagram without payload, from
    // nullopt, which sends nothing.
    galley_test::UdpResponder echo(
        [](const std::vector<std::uint8_t>& q) -> std::optional<std::vector<std::uint8_t>> {
            if (q.size() == 1 && q[0] == 0)
                return std::vector<std::uint8_t>{};               // a zero-length datagram
            if (q.size() == 1 && q[0] == 1) return std::nullopt;  // silence
            return q;
        });
    UdpSocket socket;
    socket.Connect({{127, 0, 0, 1}, echo.port()});
    const std::vector<std::uint8_t> hello = {'h', 'i'};
    socket.Send(hello);
    EXPECT_EQ(socket.Receive(std::chrono::seconds(5)), hello);
    socket.Send(std::vector<std::uint8_t>{0});
    // An empty result is a real datagram, so a timeout can't be reported that way and has to
    // arrive as an exception, as the next exchange checks.
    EXPECT_TRUE(socket.Receive(std::chrono::seconds(5)).empty());
    socket.Send(std::vector<std::uint8_t>{1});
    try {
        socket.Receive(std::chrono::milliseconds(50));
        ADD_FAILURE() << "no timeout";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::timed_out);
    }
}

TEST(DeadlineSetting, ParsesMilliseconds) {
    struct Case {
        const char* value;
        std::optional<std::chrono::milliseconds> expected;
    };
    // The accepted range is 1 to 86400000 ms, which is 24 hours, and one more is refused. The row
    // of twenty nines doesn't fit in 64 bits, so overflow must be refused too instead of wrapping
    // into the range.
    const Case cases[] = {
        {"1", 1ms},
        {"300", 300ms},
        {"86400000", 86'400'000ms},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"5s", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"86400001", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Good rows compare the value. Bad rows must throw, and the message must contain the name
        // passed as the first argument so that a user can tell which setting to correct.
        if (c.expected) {
            EXPECT_EQ(DeadlineSetting::Parse("X", c.value), *c.expected);
        } else {
            try {
                DeadlineSetting::Parse("GALLEY_X_MS", c.value);
                ADD_FAILURE() << "accepted";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find("GALLEY_X_MS"), std::string::npos) << e.what();
            }
        }
    }
    ::unsetenv("GALLEY_X_MS");
    EXPECT_EQ(DeadlineSetting::FromEnvironment("GALLEY_X_MS"), std::nullopt);
    ::setenv("GALLEY_X_MS", "42", 1);
    EXPECT_EQ(DeadlineSetting::FromEnvironment("GALLEY_X_MS"), 42ms);
    ::unsetenv("GALLEY_X_MS");
}

TEST(Deadline, PollTimeoutRoundsUpAndEndsAtZero) {
    const Deadline later(10'000ms);
    EXPECT_FALSE(later.Passed());
    // The lower bound leaves a second of slack for a slow machine between construction and this
    // call.
    EXPECT_GT(later.PollTimeout(), 9'000);
    EXPECT_LE(later.PollTimeout(), 10'000);
    const Deadline now(0ms);
    EXPECT_TRUE(now.Passed());
    // An expired deadline must give exactly 0, because poll returns at once for 0 but waits
    // without limit for a negative timeout.
    EXPECT_EQ(now.PollTimeout(), 0);
    // No overflow for "as long as it takes".
    const Deadline never(std::chrono::milliseconds::max());
    EXPECT_FALSE(never.Passed());
    EXPECT_GT(never.PollTimeout(), 0);
}

// A stand-in for getaddrinfo that answers 127.0.0.1 once the test opens its gate.
struct GatedLookup {
    // Guards the three fields below, which the test and the thread running the lookup share.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool returned = false;
    int calls = 0;

    // The returned function holds its own shared_ptr, so the gate stays alive for a lookup that is
    // still blocked after ResolveStream has given up.
    HostResolver::Lookup Function(const std::shared_ptr<GatedLookup>& self) {
        return [self](const char*, const char* service, const addrinfo* hints, addrinfo** found) {
            std::unique_lock lock(self->mutex);
            ++self->calls;
            // The predicate is checked before waiting, so a gate opened ahead of the call lets the
            // lookup straight through. Waiting also releases the mutex, without which the test
            // could never open the gate.
            self->changed.wait(lock, [&] { return self->open; });
            // The requested name is ignored and a numeric address resolved in its place, so no DNS
            // query is made, yet the result is a genuine list that freeaddrinfo can release.
            const int rc = ::getaddrinfo("127.0.0.1", service, hints, found);
            self->returned = true;
            self->changed.notify_all();
            return rc;
        };
    }
    void OpenAndWaitForReturn() {
        std::unique_lock lock(mutex);
        open = true;
        changed.notify_all();
        // The wait is limited to 5 s and its result dropped; the caller checks returned itself.
        changed.wait_for(lock, 5s, [&] { return returned; });
    }
};

TEST(HostResolver, ANameLookupIsBoundedByTheDeadline) {
    auto gate = std::make_shared<GatedLookup>();
    try {
        // The gate is still closed, so the lookup can't finish and only the deadline can end this
        // call. A lookup made on the calling thread would hang here.
        HostResolver::ResolveStream("relay.galley.test", "7777", Deadline(100ms),
                                    gate->Function(gate));
        ADD_FAILURE() << "resolved";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::timed_out);
        EXPECT_NE(std::string(e.what()).find("cannot resolve relay.galley.test within 100 ms"),
                  std::string::npos)
            << e.what();
    }
    // The lookup left behind finishes on its own and frees what it found.
    gate->OpenAndWaitForReturn();
    EXPECT_TRUE(gate->returned);
}

TEST(HostResolver, AnswersInTimeAndAddressesWithoutALookup) {
    auto gate = std::make_shared<GatedLookup>();
    // Set without the mutex because no lookup has started yet.
    gate->open = true;
    const auto list = HostResolver::ResolveStream("relay.galley.test", "7777", Deadline(5s),
                                                  gate->Function(gate));
    ASSERT_TRUE(list);
    EXPECT_EQ(gate->calls, 1);
    // A textual address needs no lookup at all.
    const auto numeric =
        HostResolver::ResolveStream("127.0.0.1", "7777", Deadline(5s), gate->Function(gate));
    ASSERT_TRUE(numeric);
    EXPECT_EQ(gate->calls, 1);
    // A name that does not resolve.
    const HostResolver::Lookup none = [](const char*, const char*, const addrinfo*, addrinfo**) {
        return EAI_NONAME;
    };
    try {
        HostResolver::ResolveStream("nowhere.galley.test", "7777", Deadline(5s), none);
        ADD_FAILURE() << "resolved";
    } catch (const std::system_error& e) {
        // A failed lookup has its own error code, so callers can tell an unknown name from a slow
        // resolver.
        EXPECT_EQ(e.code(), std::errc::host_unreachable);
    }
}

TEST(TcpConnection, ConnectFailsAtItsDeadline) {
    galley_test::FullListener listener;
    try {
        TcpConnection::Connect("127.0.0.1", listener.port(), 100ms);
        ADD_FAILURE() << "connected";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::timed_out);
        EXPECT_NE(std::string(e.what()).find("within 100 ms"), std::string::npos) << e.what();
    }
    // Refused at once is refused, not timed out.
    try {
        // The 5 s limit leaves ample time for the refusal to arrive before the deadline could.
        TcpConnection::Connect("127.0.0.1", galley_test::UnusedLoopbackPort(), 5s);
        ADD_FAILURE() << "connected";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::connection_refused);
    }
}

TEST(TcpConnection, WriteFailsAtItsDeadline) {
    galley_test::LoopbackPeer peer(/*receiveBuffer=*/4096);
    const auto connection = TcpConnection::Connect("127.0.0.1", peer.port(), 5s);
    peer.Accept();  // and never reads
    // The 5 s given to Connect covers connecting only; writes have no deadline until one is set.
    EXPECT_EQ(connection->writeDeadline(), std::nullopt);
    connection->SetWriteDeadline(100ms);
    EXPECT_EQ(connection->writeDeadline(), 100ms);
    // More than the peer's receive buffer and our send buffer at their largest.
    const std::vector<std::uint8_t> bytes(64u << 20, 0x5A);
    try {
        connection->Write(bytes);
        ADD_FAILURE() << "written";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::timed_out);
        // 64u << 20 is 67108864, the full size of the write. How much went out before the deadline
        // depends on the buffers, so only the fixed end of the message is matched.
        EXPECT_NE(std::string(e.what()).find("of 67108864 bytes sent"), std::string::npos)
            << e.what();
    }
}

TEST(TcpConnection, WriteWithinItsDeadlineDeliversEveryByte) {
    galley_test::LoopbackPeer peer(/*receiveBuffer=*/4096);
    const auto connection = TcpConnection::Connect("127.0.0.1", peer.port(), 5s);
    peer.Accept();
    connection->SetWriteDeadline(5s);
    // Larger than the buffers, so the write waits for room while the peer reads.
    std::vector<std::uint8_t> bytes(1u << 20);
    // The pattern repeats every 256 bytes, for example index 37 gives 259, stored as 3. Lost or
    // moved data therefore shows up unless the shift is a multiple of 256.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> received;
    // Reading needs its own thread, since Write blocks this one once the buffers are full.
    std::thread reader([&] { received = peer.ReadExactly(bytes.size()); });
    // The macro catches an exception from Write, so the join below is still reached; destroying a
    // joinable thread would end the process.
    EXPECT_NO_THROW(connection->Write(bytes));
    reader.join();
    EXPECT_EQ(received, bytes);
}

}  // namespace
