/*
 * Checks how RemoteCommandLine::Parse turns argument words into an outcome (Run, Help or Error)
 * with either the options or an error text. The words left after the options are read as commands
 * under the settings those options made, so one call covers both steps. Refusals are matched by a
 * part of their message, and the help text by a few landmarks. Everything works on plain string
 * vectors, with no process or connection involved.
 */
#include "apps/remote/RemoteCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace remote {
namespace {

using Args = std::vector<std::string>;
using protocol::NetEvent;
using protocol::NetValue;
using Outcome = RemoteCommandLine::Outcome;

TEST(RemoteCommandLine, ReadsEverySetting) {
    // Both spellings of a value are covered: --room=kxt94wqm in one word, --server and its value
    // in two.
    const auto parsed = RemoteCommandLine::Parse(
        Args{"--server", "relay.example.org:7777", "--room=kxt94wqm", "--json", "--stay",
             "--timeout", "0.25", "--last-stage", "5", "--force", "oven", "200", "refill",
             "progress", "5", "send", "event_light_value", "i:1"});
    // An ASSERT, because the options mean nothing unless the outcome is Run; the parser's own
    // message is printed when it is not.
    ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
    const RemoteOptions& o = parsed.options;
    EXPECT_EQ(o.server, (app::HostPort{"relay.example.org", 7777}));
    EXPECT_EQ(o.room, "kxt94wqm");
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.stay);
    // The option is given in seconds and kept in milliseconds: 0.25 becomes 250.
    EXPECT_EQ(o.timeout.count(), 250);
    EXPECT_EQ(o.parsing.lastStage, 5);
    EXPECT_TRUE(o.parsing.force);
    // The commands are read with both: a stage past the authored kitchen's, a forced send.
    const std::vector<NetEvent> commands = {
        {"event_set_temperature_oven", std::vector<NetValue>{NetValue(200)}},
        {"event_refill_recipe", std::vector<NetValue>{}},
        {"event_set_gameprogress", std::vector<NetValue>{NetValue(5)}},
        {"event_light_value", std::vector<NetValue>{NetValue(1)}}};
    // Equality covers order, count and kind of value: the forced i:1 has to stay an Int32, where
    // the light command would have made a Single.
    EXPECT_EQ(o.commands, commands);
}

TEST(RemoteCommandLine, DefaultsAndTheLookupForm) {
    const auto parsed = RemoteCommandLine::Parse(
        Args{"--domain", "example.org", "--dns", "127.0.0.1:5353", "--room", "C"});
    ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
    const RemoteOptions& o = parsed.options;
    // No server is set in this form: the relay's address is to come from a lookup of the domain,
    // asked of the --dns server if one is given.
    EXPECT_FALSE(o.server);
    EXPECT_EQ(o.domain, "example.org");
    ASSERT_TRUE(o.dnsServer);
    EXPECT_EQ(o.dnsServer->ToString(), "127.0.0.1:5353");
    EXPECT_FALSE(o.json);
    EXPECT_FALSE(o.stay);
    // Milliseconds again, so the default is 5 seconds.
    EXPECT_EQ(o.timeout.count(), 5000);
    EXPECT_EQ(o.parsing.lastStage, 3);
    EXPECT_FALSE(o.parsing.force);
    // No commands is a valid way to run: the remote then takes them from its standard input.
    EXPECT_TRUE(o.commands.empty());
}

TEST(RemoteCommandLine, Help) {
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        // Help is granted although --room and the relay's address are missing, so it has to be
        // decided before the check for required options.
        EXPECT_EQ(RemoteCommandLine::Parse(Args{help}).outcome, Outcome::Help);
        // The same holds with other words around it: "oven" without its degrees would be an error
        // in a normal run.
        EXPECT_EQ(RemoteCommandLine::Parse(Args{"--room", "C", help, "oven"}).outcome,
                  Outcome::Help);
    }
    // Only landmarks are looked for, so the text around them can change freely. Renaming an option
    // or command listed here breaks the test.
    const std::string text = RemoteCommandLine::HelpText();
    for (const char* part :
         {"Usage: galley-remote", "--server HOST:PORT", "--domain DOMAIN", "--room CODE", "--json",
          "oven DEGREES", "elevator fridge|ice|kebap|N", "send NAME [ARG...]", "--force",
          "--last-stage N", "7  the relay refused an event", "Exit status:", "Examples:"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(RemoteCommandLine, RefusesWrongCommandLines) {
    struct Case {
        Args args;
        const char* message;
    };
    // Some rows sit on an edge. --room followed by --json must report the missing value, not take
    // the option as a room code. 3601 is one second past the longest timeout the parser is shown
    // to refuse, and 1e-1 is refused for its form, since 0.1 written plainly would be in range.
    // 2147483648 is one more than an Int32 holds. "--last-stage 1 progress 2" shows that the
    // setting reaches the command parser, whose message then ends at 1.
    const Case cases[] = {
        {{"--server", "h:1"}, "--room CODE is missing"},
        {{"--server", "h:1", "--room", ""}, "--room needs the room code"},
        {{"--server", "h:1", "--room", "\xFF"}, "not valid UTF-8"},
        {{"--room", "C"}, "say where the relay is"},
        {{"--room", "C", "--server", "h:1", "--domain", "d"}, "not both"},
        {{"--room", "C", "--server", "h"}, "--server needs HOST:PORT"},
        {{"--room", "C", "--server", "h:1", "--dns", "127.0.0.1"}, "--dns goes with --domain only"},
        {{"--room", "C", "--domain", "d", "--dns", "nowhere"}, "--dns needs ADDR or ADDR:PORT"},
        {{"--room", "C", "--domain", ""}, "--domain needs a domain name"},
        {{"--room", "C", "--server", "h:1", "--timeout", "0"}, "--timeout needs"},
        {{"--room", "C", "--server", "h:1", "--timeout", "3601"}, "--timeout needs"},
        {{"--room", "C", "--server", "h:1", "--timeout", "soon"}, "--timeout needs"},
        {{"--room", "C", "--server", "h:1", "--timeout", "1e-1"}, "--timeout needs"},
        {{"--room", "--json", "--server", "h:1"}, "--room needs a value"},
        {{"--room", "C", "--server", "h:1", "--help=1"}, "--help takes no value"},
        {{"--room", "C", "--server", "h:1", "--room", "D"}, "--room is given twice"},
        {{"--room", "C", "--server"}, "--server needs a value"},
        {{"--room", "C", "--server", "h:1", "--json=yes"}, "--json takes no value"},
        {{"--room", "C", "--server", "h:1", "--verbose"}, "unknown option --verbose"},
        {{"--room", "C", "--server", "h:1", "oven", "warm"}, "oven needs a whole number"},
        {{"--room", "C", "--server", "h:1", "dance"}, "unknown command dance"},
        {{"--room", "C", "--server", "h:1", "--last-stage", "-1"}, "--last-stage needs"},
        {{"--room", "C", "--server", "h:1", "--last-stage", "2147483648"}, "--last-stage needs"},
        {{"--room", "C", "--server", "h:1", "--last-stage", "x"}, "--last-stage needs"},
        {{"--room", "C", "--server", "h:1", "--force=yes"}, "--force takes no value"},
        {{"--room", "C", "--server", "h:1", "--last-stage", "1", "progress", "2"},
         "progress needs a whole stage number from 0 to 1"},
        {{"--room", "C", "--server", "h:1", "send", "event_light_value", "i:1"},
         "--force sends it anyway"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto parsed = RemoteCommandLine::Parse(c.args);
        EXPECT_EQ(parsed.outcome, Outcome::Error);
        // A part of the message is enough, and the full text is printed on a mismatch. Each row
        // therefore needs a part that tells its own error from the others.
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    }
    // After "--", words that look like options are commands' words.
    const auto ended =
        RemoteCommandLine::Parse(Args{"--room", "C", "--server", "h:1", "--", "send", "--x"});
    ASSERT_EQ(ended.outcome, Outcome::Run) << ended.error;
    // The event's data is an empty list, not absent: NetEvent keeps the two apart, and send
    // without arguments gives the first.
    EXPECT_EQ(ended.options.commands,
              std::vector<NetEvent>{NetEvent("--x", std::vector<NetValue>{})});
}

}  // namespace
}  // namespace remote
