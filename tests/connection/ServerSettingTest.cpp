/*
 * Checks how ServerSetting gets the server to connect to: from HOST:PORT text, from a domain name,
 * from the environment or the build, or from a choice made for one engine. Refused input throws
 * std::invalid_argument, and most tests compare the whole message, because it tells the user which
 * setting was wrong and why. ScopedEnvironment objects set or unset the variables, so the results
 * do not depend on the shell that starts the tests.
 */
#include "game/connection/ServerSetting.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "tests/support/net/ScopedEnvironment.h"

namespace {

using galley_test::ScopedEnvironment;
using Networking::ServerSetting;
using Endpoint = ServerSetting::Endpoint;

TEST(ServerSetting, EndpointsThatParse) {
    struct Case {
        const char* text;
        Endpoint endpoint;
        const char* shown;
    };
    // Ports 1 and 65535 are the two ends of the accepted range. The brackets of an IPv6 address
    // are not part of the host: "[::1]:7777" parses to "::1" and 7777, and ToString puts them
    // back.
    const Case cases[] = {
        {"127.0.0.1:7777", {"127.0.0.1", 7777}, "127.0.0.1:7777"},
        {"relay.example.org:1", {"relay.example.org", 1}, "relay.example.org:1"},
        {"localhost:65535", {"localhost", 65535}, "localhost:65535"},
        {"[::1]:7777", {"::1", 7777}, "[::1]:7777"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(ServerSetting::ParseEndpoint(k.text), k.endpoint);
        EXPECT_EQ(k.endpoint.ToString(), k.shown);
    }
}

TEST(ServerSetting, EndpointsThatAreRefused) {
    // 0 and 65536 lie just outside the port range, and a sign is refused even where the number
    // would fit, as in "host:+80". "::1:7777" needs brackets, since its own colons hide where the
    // host ends.
    for (const char* text :
         {"", "127.0.0.1", ":7777", "host:", "host:0", "host:65536", "host:123456", "host:77a",
          "host:-1", "::1:7777", "a b:7777", "host:+80", "[]:80", "ho/st:80"}) {
        SCOPED_TRACE(text);
        try {
            ServerSetting::ParseEndpoint(text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            // The message quotes the refused text unchanged, so "host:0" appears in it exactly as
            // it was given.
            EXPECT_EQ(std::string(error.what()),
                      std::string("GALLEY_SERVER must be HOST:PORT (PORT 1 to 65535), not \"") +
                          text + "\"");
        }
    }
}

TEST(ServerSetting, DirectServerComesFromTheEnvironment) {
    {
        ScopedEnvironment unset("GALLEY_SERVER", std::nullopt);
        EXPECT_EQ(ServerSetting::DirectServer(), std::nullopt);
    }
    {
        ScopedEnvironment empty("GALLEY_SERVER", "");
        EXPECT_EQ(ServerSetting::DirectServer(), std::nullopt);
    }
    {
        ScopedEnvironment set("GALLEY_SERVER", "127.0.0.1:4000");
        EXPECT_EQ(ServerSetting::DirectServer(), (Endpoint{"127.0.0.1", 4000}));
    }
    {
        // A value that is set but malformed throws; it is not treated as if no server had been
        // named.
        ScopedEnvironment bad("GALLEY_SERVER", "nowhere");
        EXPECT_THROW(ServerSetting::DirectServer(), std::invalid_argument);
    }
}

TEST(ServerSetting, DomainsThatParseAndThatAreRefused) {
    // A single label is enough for a domain, and an accepted name comes back unchanged.
    for (const char* good :
         {"galley.test", "a", "relay-1.example_org.net", "xn--bcher-kva.example"}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(ServerSetting::ParseDomain(good), good);
    }
    // One character more than the 63 a label may have.
    const std::string longLabel(64, 'a');
    const std::string label60(60, 'a');
    // Each label keeps within 63 characters, so only the total can be refused: four times 60 plus
    // three dots is 243, above the bound of 235.
    const std::string longName =
        label60 + "." + label60 + "." + label60 + "." + label60;  // 243 characters
    struct Bad {
        std::string text;
        const char* why;
    };
    // A dot with nothing on one side leaves an empty label, whether in the middle, at the start or
    // at the end, so "example.org." with its closing dot is refused too.
    const Bad bad[] = {
        {"", "it is empty"},
        {"a..b", "a label is empty"},
        {".a", "a label is empty"},
        {"example.org.", "a label is empty"},
        {longLabel + ".org", "a label is longer than 63 characters"},
        {longName, "longer than 235 characters"},
        {"exa mple.org", "only letters, digits, '-', '_' and dots belong in it"},
        {"example.org\n", "only letters, digits, '-', '_' and dots belong in it"},
    };
    for (const auto& k : bad) {
        SCOPED_TRACE(k.text);
        try {
            ServerSetting::ParseDomain(k.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            // Called without a second argument, ParseDomain names GALLEY_SERVER_DOMAIN as the
            // source of the text.
            EXPECT_EQ(std::string(error.what()),
                      "GALLEY_SERVER_DOMAIN \"" + k.text + "\" is not a domain name: " + k.why);
        }
    }
}

TEST(ServerSetting, TheEnvironmentOverridesTheBuildsDomain) {
    {
        ScopedEnvironment set("GALLEY_SERVER_DOMAIN", "override.galley.test");
        EXPECT_EQ(ServerSetting::Domain(), "override.galley.test");
    }
    ScopedEnvironment unset("GALLEY_SERVER_DOMAIN", std::nullopt);
    // The fallback is fixed when the program is built, so the test has to hold for both kinds of
    // build: with a domain built in, Domain() returns it, and without one it throws and lists the
    // ways to set one.
    if (ServerSetting::BuildDomain().empty()) {
        try {
            ServerSetting::Domain();
            ADD_FAILURE() << "a domain without one configured";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()),
                      "no server domain: build with -DGALLEY_SERVER_DOMAIN=DOMAIN, set "
                      "GALLEY_SERVER_DOMAIN or set "
                      "GALLEY_SERVER=HOST:PORT");
        }
    } else {
        EXPECT_EQ(ServerSetting::Domain(), ServerSetting::BuildDomain());
    }
}

TEST(ServerSetting, AProgramsChoiceIsForItsEngineAlone) {
    engine::Engine chosen, other;
    EXPECT_EQ(ServerSetting::ChosenFor(chosen), std::nullopt);
    // A choice holds a server, a domain and its origin. This one names a server, the later one a
    // domain.
    ServerSetting::Choose(chosen, {Endpoint{"127.0.0.1", 4000}, "", "galley --server"});
    const auto first = ServerSetting::ChosenFor(chosen);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->server, (Endpoint{"127.0.0.1", 4000}));
    EXPECT_EQ(first->origin, "galley --server");
    // Choices are kept per engine, so a second engine in the same process sees none.
    EXPECT_EQ(ServerSetting::ChosenFor(other), std::nullopt);
    // A later choice replaces the earlier one.
    ServerSetting::Choose(chosen, {std::nullopt, "galley.test", "galley --domain"});
    const auto second = ServerSetting::ChosenFor(chosen);
    ASSERT_TRUE(second);
    // The later choice replaces the whole earlier one: the server from before is not kept beside
    // the new domain.
    EXPECT_EQ(second->server, std::nullopt);
    EXPECT_EQ(second->domain, "galley.test");
}

TEST(ServerSetting, ADomainThatIsRefusedNamesWhereItCameFrom) {
    try {
        // The second argument takes the place of the variable's name at the head of the message,
        // so the user is pointed to the option that was typed.
        ServerSetting::ParseDomain("a..b", "galley --domain");
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()),
                  "galley --domain \"a..b\" is not a domain name: a label is empty");
    }
}

}  // namespace
