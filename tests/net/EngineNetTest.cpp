// The socket layer under game/net: endpoints, the DNS server setting, interfaces, UDP.
#include "engine/net/DnsServerSetting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/net/IpEndpoint.h"
#include "engine/net/NetworkInterface.h"
#include "engine/net/UdpSocket.h"
#include "tests/net/support/UdpResponder.h"

namespace {

using engine::net::DnsServerSetting;
using engine::net::IpEndpoint;
using engine::net::NetworkInterface;
using engine::net::UdpSocket;

TEST(IpEndpoint, Parse) {
    struct Case {
        const char* text;
        std::optional<IpEndpoint> expected;
    };
    // The rejected texts mark the strict edges: port 0, 65536 (one past the 16-bit range), a sign
    // or trailing characters after the number, the short and hex address forms, IPv6, host names
    // and a trailing space.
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
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IpEndpoint::Parse(c.text, 53), c.expected);
    }
    EXPECT_EQ((IpEndpoint{{192, 168, 1, 20}, 53}).ToString(), "192.168.1.20:53");
}

// The environment belongs to the whole process, so the variable is cleared first, against a value
// from the caller's shell, and again at the end, for the tests that follow.
TEST(DnsServerSetting, ReadsTheEnvironment) {
    ::unsetenv(DnsServerSetting::kVariable);
    EXPECT_FALSE(DnsServerSetting::FromEnvironment().has_value());
    ::setenv(DnsServerSetting::kVariable, "", 1);
    // Set but empty counts as not set, whereas a malformed value below throws and does not fall
    // back to nullopt.
    EXPECT_FALSE(DnsServerSetting::FromEnvironment().has_value());
    ::setenv(DnsServerSetting::kVariable, "127.0.0.1:1053", 1);
    EXPECT_EQ(DnsServerSetting::FromEnvironment(), (IpEndpoint{{127, 0, 0, 1}, 1053}));
    ::setenv(DnsServerSetting::kVariable, "not-an-address", 1);
    EXPECT_THROW(DnsServerSetting::FromEnvironment(), std::invalid_argument);
    ::unsetenv(DnsServerSetting::kVariable);
}

TEST(NetworkInterface, ReadsNameserversInOrder) {
    // A writable array, because mkstemp overwrites the six X in place with the name it picked.
    char path[] = "/tmp/galley-resolv-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    {
        std::ofstream out(path);
        // Three of the nameserver lines count: the indented one with a tab and the one with a
        // trailing comment do, the one behind ";" and the one without an address do not.
        out << "# comment\nsearch example\nnameserver 10.0.0.1\n  nameserver\t2001:db8::1\nnameserver 10.0.0.2 # x\n"
               "; nameserver 9.9.9.9\nnameserver\n";
    }
    EXPECT_EQ(NetworkInterface::ReadResolvConf(path), (std::vector<std::string>{"10.0.0.1", "2001:db8::1", "10.0.0.2"}));
    // Read while the file still exists; the checks on the result come after its removal, so a
    // failing one leaves no file behind.
    const auto interfaces = NetworkInterface::GetAll(path);
    std::remove(path);
    EXPECT_TRUE(NetworkInterface::ReadResolvConf("/nonexistent/resolv.conf").empty());

    // Every Linux machine has a loopback interface; it is listed as such.
    const auto lo = std::find_if(interfaces.begin(), interfaces.end(),
                                 [](const NetworkInterface& i) { return i.type == NetworkInterface::Type::Loopback; });
    ASSERT_NE(lo, interfaces.end());
    // Each interface carries the full list from the file, the loopback included.
    for (const auto& i : interfaces) EXPECT_EQ(i.dnsServers.size(), 3u) << i.name;
}

TEST(UdpSocket, ReceiveIsBoundedAndKeepsEmptyDatagrams) {
    galley_test::UdpResponder echo([](const std::vector<std::uint8_t>& q) -> std::optional<std::vector<std::uint8_t>> {
        if (q.size() == 1 && q[0] == 0) return std::vector<std::uint8_t>{};  // a zero-length datagram
        if (q.size() == 1 && q[0] == 1) return std::nullopt;                 // silence
        return q;
    });
    UdpSocket socket;
    socket.Connect({{127, 0, 0, 1}, echo.port()});
    const std::vector<std::uint8_t> hello = {'h', 'i'};
    socket.Send(hello);
    EXPECT_EQ(socket.Receive(std::chrono::seconds(5)), hello);
    socket.Send(std::vector<std::uint8_t>{0});
    // An empty result means that an empty datagram arrived; silence is reported by an exception,
    // so the two can't be confused.
    EXPECT_TRUE(socket.Receive(std::chrono::seconds(5)).empty());
    socket.Send(std::vector<std::uint8_t>{1});
    try {
        socket.Receive(std::chrono::milliseconds(50));
        ADD_FAILURE() << "no timeout";
    } catch (const std::system_error& e) {
        // The code is compared with the portable errc condition, so it need not be of one
        // particular error category.
        EXPECT_EQ(e.code(), std::errc::timed_out);
    }
}

}  // namespace
