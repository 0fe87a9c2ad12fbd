/*
 * Feeds argument lists to RuntimeCommandLine::Parse and checks which of three outcomes comes back:
 * Run with the options filled in, Error with a message, or Help. Accepted and refused arguments
 * each have a table whose rows are parsed independently, so no row depends on an earlier one. The
 * two tables meet at the edges of the permitted values, and a change to a limit or a spelling
 * normally touches both. The last test also holds the help text to the list of options.
 */
#include "apps/galley/RuntimeCommandLine.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Outcome = RuntimeCommandLine::Outcome;

TEST(RuntimeCommandLine, ReadsEachOptionInBothSpellings) {
    struct Case {
        std::vector<std::string> args;
        // Looks just at the fields its row is about; the other options are not compared.
        std::function<bool(const RuntimeOptions&)> holds;
    };
    // The seed rows cover both ends of its range, 0 and 4294967295, the largest unsigned 32-bit
    // number; the next one up, 4294967296, is among the refused.
    const Case cases[] = {
        {{},
         [](const RuntimeOptions& o) {
             // With no arguments the defaults show: no length in seconds or frames, seed 1, the
             // bot on, no server or domain, and log level Info.
             return !o.seconds && !o.frames && o.seed == 1 && o.bot && !o.realtime && !o.quiet &&
                    !o.server && o.domain.empty() && o.logLevel == engine::LogLevel::Info;
         }},
        {{"--seconds", "5"}, [](const RuntimeOptions& o) { return o.seconds == 5.0; }},
        {{"--seconds=5"}, [](const RuntimeOptions& o) { return o.seconds == 5.0; }},
        {{"--seconds=2.5"}, [](const RuntimeOptions& o) { return o.seconds == 2.5; }},
        {{"--frames", "90"}, [](const RuntimeOptions& o) { return o.frames == 90; }},
        {{"--frames=1"}, [](const RuntimeOptions& o) { return o.frames == 1; }},
        {{"--seed", "42"}, [](const RuntimeOptions& o) { return o.seed == 42; }},
        {{"--seed=0"}, [](const RuntimeOptions& o) { return o.seed == 0; }},
        {{"--seed=4294967295"}, [](const RuntimeOptions& o) { return o.seed == 4294967295u; }},
        {{"--realtime"}, [](const RuntimeOptions& o) { return o.realtime; }},
        {{"--no-bot"}, [](const RuntimeOptions& o) { return !o.bot; }},
        {{"--quiet"}, [](const RuntimeOptions& o) { return o.quiet; }},
        {{"--scene", "k.json"}, [](const RuntimeOptions& o) { return o.scene == "k.json"; }},
        {{"--script=p.json"}, [](const RuntimeOptions& o) { return o.script == "p.json"; }},
        {{"--trace", "t.jsonl"}, [](const RuntimeOptions& o) { return o.trace == "t.jsonl"; }},
        {{"--server", "127.0.0.1:7777"},
         [](const RuntimeOptions& o) {
             return o.server == app::HostPort{"127.0.0.1", 7777};
         }},
        {{"--server=[::1]:7777"},
         [](const RuntimeOptions& o) {
             // The brackets keep the address's own colons apart from the one before the port, and
             // are not part of the stored host: "[::1]:7777" becomes "::1" and 7777.
             return o.server == app::HostPort{"::1", 7777};
         }},
        {{"--server", "relay.example.org:7000"},
         [](const RuntimeOptions& o) {
             // A host name is stored as written, next to its port.
             return o.server == app::HostPort{"relay.example.org", 7000};
         }},
        {{"--domain", "example.org"},
         [](const RuntimeOptions& o) { return o.domain == "example.org"; }},
        {{"--log-level", "warning"},
         [](const RuntimeOptions& o) { return o.logLevel == engine::LogLevel::Warning; }},
        {{"--log-level=error"},
         [](const RuntimeOptions& o) { return o.logLevel == engine::LogLevel::Error; }},
        {{"--quiet", "--seconds", "3", "--seed=9"},
         [](const RuntimeOptions& o) { return o.quiet && o.seconds == 3.0 && o.seed == 9; }},
    };
    for (const Case& c : cases) {
        // Joins the row's arguments into a label, so that a failure inside the loop says which row
        // it came from. The row without arguments has an empty label.
        std::string label;
        for (const auto& a : c.args) label += a + " ";
        SCOPED_TRACE(label);
        const auto parsed = RuntimeCommandLine::Parse(c.args);
        // The options are checked only after a successful parse. A row that fails here ends the
        // whole test and prints the parser's message, while a failed check below lets the
        // remaining rows run.
        ASSERT_EQ(parsed.outcome, Outcome::Run) << parsed.error;
        EXPECT_TRUE(c.holds(parsed.options));
    }
}

TEST(RuntimeCommandLine, RefusesWhatPeopleGetWrongAndSaysWhat) {
    struct Case {
        std::vector<std::string> args;
        const char* message;  // a part of the error
    };
    // Numbers are accepted in plain decimal form only: hexadecimal, exponents, signs, leading
    // spaces and a point without digits on both sides are refused. An option is not taken as the
    // value of the one before it, so "--seconds --quiet" lacks a value. Ports 0 and 65536 lie just
    // outside 1 to 65535. In the last two rows each option is valid alone, and the pair is what
    // gets refused.
    const Case cases[] = {
        {{"--seconds"}, "missing value for --seconds"},
        {{"--seconds", "--quiet"}, "missing value for --seconds"},
        {{"--trace"}, "missing value for --trace"},
        {{"--seconds", "0x10"}, "--seconds '0x10'"},
        {{"--seconds=1e3"}, "--seconds '1e3'"},
        {{"--seconds=-1"}, "--seconds '-1'"},
        {{"--seconds=0"}, "--seconds '0'"},
        {{"--seconds= 5"}, "--seconds ' 5'"},
        {{"--seconds=5."}, "--seconds '5.'"},
        {{"--seconds=.5"}, "--seconds '.5'"},
        {{"--seconds=inf"}, "--seconds 'inf'"},
        {{"--seconds=86401"}, "--seconds '86401'"},
        {{"--frames=0"}, "--frames '0'"},
        {{"--frames=1.5"}, "--frames '1.5'"},
        {{"--frames", "0x10"}, "--frames '0x10'"},
        {{"--seed=-1"}, "--seed '-1'"},
        {{"--seed=4294967296"}, "--seed '4294967296'"},
        {{"--seed=010x"}, "--seed '010x'"},
        {{"--server", "localhost"}, "--server 'localhost'"},
        {{"--server=127.0.0.1:0"}, "--server '127.0.0.1:0'"},
        {{"--server=127.0.0.1:65536"}, "--server '127.0.0.1:65536'"},
        {{"--domain="}, "--domain needs a domain name"},
        {{"--log-level=debug"}, "--log-level 'debug'"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--no-bot=1"}, "--no-bot takes no value"},
        {{"--secnds", "5"}, "unknown option '--secnds'"},
        {{"--"}, "unexpected argument '--'"},
        {{"5"}, "unexpected argument '5'"},
        {{"-q"}, "unexpected argument '-q'"},
        {{"--seconds=1", "--frames=9"}, "--seconds and --frames exclude each other"},
        {{"--server=127.0.0.1:7777", "--domain=example.org"},
         "--server and --domain exclude each other"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& a : c.args) label += a + " ";
        SCOPED_TRACE(label);
        const auto parsed = RuntimeCommandLine::Parse(c.args);
        ASSERT_EQ(parsed.outcome, Outcome::Error);
        // Searches for a part of the message, so the wording around it may change, but the option
        // and, where quoted, the value exactly as typed have to appear.
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    }
}

TEST(RuntimeCommandLine, HelpWinsWhereverItStands) {
    // The type is spelled out because nested braces alone give the loop no type to deduce. Help is
    // asked for alone and after other options, in both its spellings.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"--quiet", "--help"}, {"--seconds=5", "-h"}}) {
        EXPECT_EQ(RuntimeCommandLine::Parse(args).outcome, Outcome::Help) << args.front();
    }
    // Each option listed here must appear in the help text; an option added to the parser is
    // covered only once its name is added to this list too.
    const std::string usage = RuntimeCommandLine::HelpText();
    for (const char* option :
         {"--realtime", "--seconds", "--frames", "--seed", "--scene", "--script", "--server",
          "--domain", "--no-bot", "--trace", "--quiet", "--log-level", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
