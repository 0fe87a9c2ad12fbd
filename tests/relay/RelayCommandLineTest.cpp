/*
 * Feeds argument lists to RelayCommandLine::Parse and checks the result, which carries an outcome,
 * the options and an error text. Runs that should succeed assert Outcome::Run before any option is
 * read and print the error if that fails. Runs that should fail must give Outcome::Error with a
 * message naming the argument at fault. The lists start at the first real argument, without a
 * program name, since a bare word is refused as unknown.
 */
#include "apps/relay/RelayCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace relay {
namespace {

using Outcome = RelayCommandLine::Outcome;

TEST(RelayCommandLineTest, DefaultsAreTheDocumentedOnes) {
    const auto parsed = RelayCommandLine::Parse({});
    ASSERT_EQ(parsed.outcome, Outcome::Run);
    const RelayOptions& o = parsed.options;
    EXPECT_EQ(o.listenAddress, "127.0.0.1");
    EXPECT_EQ(o.listenPort, 7777);
    EXPECT_EQ(o.maxFrameBytes, 65536u);
    EXPECT_EQ(o.roomSize, 2u);
    EXPECT_FALSE(o.web);
    EXPECT_EQ(o.lastStage, 3);
}

TEST(RelayCommandLineTest, ReadsEverySetting) {
    // Both spellings are mixed here, the value as the next argument and the value after '='. Every
    // number is different, so a value stored in the wrong option shows up in the checks below.
    const auto parsed = RelayCommandLine::Parse({"--listen",
                                                 "0.0.0.0:9000",
                                                 "--max-frame-bytes=1000",
                                                 "--room-size",
                                                 "3",
                                                 "--max-connections-per-address",
                                                 "4",
                                                 "--room-deadline",
                                                 "2.5",
                                                 "--frame-deadline=0.25",
                                                 "--max-queued-bytes",
                                                 "5000",
                                                 "--join-failures-per-connection",
                                                 "6",
                                                 "--join-failures-per-address",
                                                 "7",
                                                 "--join-failure-refill",
                                                 "8",
                                                 "--keepalive-idle",
                                                 "9",
                                                 "--last-stage",
                                                 "5"});
    ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
    const RelayOptions& o = parsed.options;
    EXPECT_EQ(o.listenAddress, "0.0.0.0");
    EXPECT_EQ(o.listenPort, 9000);
    EXPECT_EQ(o.maxFrameBytes, 1000u);
    EXPECT_EQ(o.roomSize, 3u);
    EXPECT_EQ(o.maxConnectionsPerAddress, 4u);
    EXPECT_DOUBLE_EQ(o.roomDeadline.count(), 2.5);
    EXPECT_DOUBLE_EQ(o.frameDeadline.count(), 0.25);
    // 5000 is accepted beside a frame limit of 1000. In the table of refusals, 1000 is turned down
    // when the frame limit is left at its default of 65536.
    EXPECT_EQ(o.maxQueuedBytes, 5000u);
    EXPECT_EQ(o.joinFailuresPerConnection, 6u);
    EXPECT_EQ(o.joinFailuresPerAddress, 7u);
    EXPECT_DOUBLE_EQ(o.joinFailureRefill.count(), 8.0);
    EXPECT_DOUBLE_EQ(o.keepAliveIdle.count(), 9.0);
    EXPECT_EQ(o.lastStage, 5);
}

TEST(RelayCommandLineTest, ListenTakesIpv6InBrackets) {
    // The brackets keep the colons of the address apart from the one before the port, and are not
    // part of the stored address. Without them, "::1:7777" is refused below.
    const auto parsed = RelayCommandLine::Parse({"--listen", "[::1]:7000"});
    ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
    EXPECT_EQ(parsed.options.listenAddress, "::1");
    EXPECT_EQ(parsed.options.listenPort, 7000);
}

TEST(RelayCommandLineTest, WebTurnsThePageOnWhereItSays) {
    const auto parsed =
        RelayCommandLine::Parse({"--web", "0.0.0.0:8080", "--listen", "[::1]:7000"});
    ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
    EXPECT_TRUE(parsed.options.web);
    EXPECT_EQ(parsed.options.webAddress, "0.0.0.0");
    EXPECT_EQ(parsed.options.webPort, 8080);
    // The game's port is its own setting.
    EXPECT_EQ(parsed.options.listenAddress, "::1");
    EXPECT_EQ(parsed.options.listenPort, 7000);
    // Port 0 is accepted, so the range runs from 0, while 65536 is refused below. This also covers
    // the '=' spelling with a bracketed address.
    const auto v6 = RelayCommandLine::Parse({"--web=[::1]:0"});
    ASSERT_EQ(v6.outcome, Outcome::Run) << v6.error;
    EXPECT_EQ(v6.options.webAddress, "::1");
    EXPECT_EQ(v6.options.webPort, 0);
    EXPECT_NE(RelayCommandLine::HelpText().find("--web ADDR:PORT"), std::string::npos);
}

TEST(RelayCommandLineTest, HelpWinsOverEverything) {
    // The complete, valid setting before --help does not turn the outcome into Run.
    EXPECT_EQ(RelayCommandLine::Parse({"--room-size", "2", "--help"}).outcome, Outcome::Help);
    EXPECT_EQ(RelayCommandLine::Parse({"-h"}).outcome, Outcome::Help);
    EXPECT_NE(RelayCommandLine::HelpText().find("--max-queued-bytes"), std::string::npos);
}

TEST(RelayCommandLineTest, RefusesBadArgumentsWithAMessageNamingThem) {
    struct Case {
        std::vector<std::string> args;
        // Text that must occur somewhere in the error: just the argument's name, or a longer piece
        // where the wording matters too.
        std::string named;
    };
    // Several rows sit right at a limit: 65536 is one more than a 16-bit port can hold, and
    // 2147483648 one more than a signed 32-bit integer can. "nan" and "inf" are there because
    // common floating-point parsers read them as numbers. In "--room-size --listen" the second
    // option must not be swallowed as the first one's value, and "--bogus=3" must be reported
    // without its "=3".
    const std::vector<Case> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--room-size"}, "--room-size"},
        {{"--room-size", "0"}, "--room-size"},
        {{"--room-size", "-1"}, "--room-size"},
        {{"--room-size", "2x"}, "--room-size"},
        {{"--room-deadline", "0"}, "--room-deadline"},
        {{"--room-deadline", "nan"}, "--room-deadline"},
        {{"--room-deadline", "inf"}, "--room-deadline"},
        {{"--frame-deadline", "-1"}, "--frame-deadline"},
        // Plain decimal only, as every program reads numbers.
        {{"--room-deadline", "1e3"},
         "--room-deadline wants a positive number of seconds, not '1e3'"},
        {{"--room-deadline", ".5"}, "--room-deadline"},
        {{"--room-size", "0x10"}, "--room-size wants a positive whole number, not '0x10'"},
        {{"--room-size", "--listen"}, "--room-size needs a value (a positive whole number)"},
        {{"--bogus=3"}, "unknown argument '--bogus'"},
        {{"stray"}, "unknown argument 'stray'"},
        {{"--listen", "localhost:7777"}, "--listen"},
        {{"--listen", "127.0.0.1"}, "--listen"},
        {{"--listen", "127.0.0.1:70000"}, "--listen"},
        {{"--listen", "127.0.0.1:"}, "--listen"},
        {{"--listen", "::1:7777"}, "--listen"},
        {{"--web"}, "--web"},
        {{"--web", "localhost:8080"}, "--web"},
        {{"--web", "127.0.0.1:65536"}, "--web"},
        {{"--web", "8080"}, "--web"},
        {{"--max-queued-bytes", "1000"}, "--max-queued-bytes"},
        {{"--last-stage", "-1"}, "--last-stage wants a whole number from 0, not '-1'"},
        {{"--last-stage", "2147483648"}, "--last-stage"},
        {{"--last-stage", "three"}, "--last-stage"},
    };
    for (const auto& c : cases) {
        const auto parsed = RelayCommandLine::Parse(c.args);
        // Every row needs at least one argument, because args[0] labels the failure. Many rows
        // share that label, so the error printed by the next check helps tell them apart.
        EXPECT_EQ(parsed.outcome, Outcome::Error) << c.args[0];
        EXPECT_NE(parsed.error.find(c.named), std::string::npos) << parsed.error;
    }
}

}  // namespace
}  // namespace relay
