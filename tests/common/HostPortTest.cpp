/*
 * Checks HostPort against tables of texts: which ones Parse splits into a host and a port, which
 * ones it answers with nullopt, and how the rules passed to it change that. What ToString writes
 * is parsed again and must give the same value.
 */
#include "apps/common/HostPort.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(HostPort, NamesAndAddressesWithAPort) {
    struct Case {
        const char* text;
        std::optional<HostPort> parsed;
    };
    // The port is tried at both ends: 1 and 65535 pass, 0 and 65536 do not. An IPv6 host needs
    // brackets, which the parsed host no longer has; without them ::1:7777 is refused, not split
    // at its last colon.
    const Case cases[] = {
        {"127.0.0.1:7777", HostPort{"127.0.0.1", 7777}},
        {"localhost:1", HostPort{"localhost", 1}},
        {"relay.example.org:65535", HostPort{"relay.example.org", 65535}},
        {"[::1]:65535", HostPort{"::1", 65535}},
        {"[2001:db8::7]:80", HostPort{"2001:db8::7", 80}},
        {"relay:0", std::nullopt},
        {"relay:65536", std::nullopt},
        {"relay:123456", std::nullopt},
        {"relay:", std::nullopt},
        {"relay", std::nullopt},
        {"localhost", std::nullopt},
        {":7777", std::nullopt},
        {"::1:7777", std::nullopt},
        {"[]:7777", std::nullopt},
        {"[::1:7777", std::nullopt},
        {"[::1]7777", std::nullopt},
        {"relay:77x", std::nullopt},
        {"relay:+80", std::nullopt},
        {"relay:-1", std::nullopt},
        {"relay: 80", std::nullopt},
        {"a b:7777", std::nullopt},
        {"ho/st:80", std::nullopt},
        {"host\n:80", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HostPort::Parse(c.text), c.parsed);
    }
}

TEST(HostPort, WhereToListen) {
    struct Case {
        const char* text;
        std::optional<HostPort> parsed;
    };
    // Turns two of the default answers round: localhost, a name, is now refused, and port 0 is
    // accepted.
    const HostPort::Rules listen{.addressOnly = true, .portZero = true};
    const Case cases[] = {
        {"0.0.0.0:7777", HostPort{"0.0.0.0", 7777}},
        {"127.0.0.1:0", HostPort{"127.0.0.1", 0}},
        {"[::1]:7000", HostPort{"::1", 7000}},
        {"[::]:0", HostPort{"::", 0}},
        {"localhost:7777", std::nullopt},
        {"127.0.0.1", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {"127.0.0.1:70000", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"::1:7777", std::nullopt},
        {"8080", std::nullopt},
        {"300.0.0.1:80", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HostPort::Parse(c.text, listen), c.parsed);
    }
}

TEST(HostPort, WritesAnIpv6HostInBrackets) {
    struct Case {
        HostPort hostPort;
        const char* text;
    };
    const Case cases[] = {
        {{"::1", 7777}, "[::1]:7777"},
        {{"relay.example.org", 7777}, "relay.example.org:7777"},
        {{"127.0.0.1", 0}, "127.0.0.1:0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hostPort.ToString(), c.text);
        // The last row needs portZero: under the default rules its port 0 would parse to nullopt.
        EXPECT_EQ(HostPort::Parse(c.text, {.portZero = true}), c.hostPort) << c.text;
    }
}

}  // namespace
}  // namespace app
