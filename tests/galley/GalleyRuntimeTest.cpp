#include "apps/galley/GalleyRuntime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "apps/galley/EmbeddedRelay.h"
#include "engine/log/LogCapture.h"
#include "engine/log/LogLine.h"
#include "tests/galley/support/DelayingProxy.h"
#include "tests/support/net/DnsAnswerBuilder.h"
#include "tests/support/net/ScopedEnvironment.h"
#include "tests/support/net/UdpResponder.h"

namespace {

struct Played {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<engine::LogEntry> log;
    std::vector<std::string> trace;  // the trace file's lines
};

std::string TempPath(const std::string& name) {
    return testing::TempDir() + "galley_runtime_" + std::to_string(::getpid()) + "_" + name;
}

// The demonstration kitchen (tests/galley/demo_kitchen, with its script): a lobby and a kitchen
// where the tomato cooks into sauce, small and the same whatever the authored content holds, so
// these tests see the runtime's own work.
RuntimeOptions Demo(std::uint32_t seed) {
    RuntimeOptions options;
    options.seed = seed;
    options.scene = GALLEY_DEMO_KITCHEN;
    return options;
}

Played Play(RuntimeOptions options) {
    options.quiet = true;
    if (options.trace.empty()) options.trace = TempPath("trace.jsonl");
    Played played;
    std::ostringstream out, err;
    {
        engine::LogCapture capture;
        played.status = GalleyRuntime::Play(options, out, err);
        played.log = capture.entries();
    }
    played.out = out.str();
    played.err = err.str();
    std::ifstream trace(options.trace);
    for (std::string line; std::getline(trace, line);) played.trace.push_back(line);
    std::remove(options.trace.c_str());
    return played;
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

std::vector<std::string> Texts(const std::vector<engine::LogEntry>& log) {
    std::vector<std::string> texts;
    for (const auto& e : log) texts.push_back(e.text);
    return texts;
}

// The log as the program writes it, a line each.
std::vector<std::string> Formatted(const std::vector<engine::LogEntry>& log) {
    std::vector<std::string> lines;
    for (const auto& e : log) lines.push_back(engine::LogLine::Format(e));
    return lines;
}

const engine::LogEntry* Find(const std::vector<engine::LogEntry>& log, const std::string& text) {
    for (const auto& e : log)
        if (e.text == text) return &e;
    return nullptr;
}

TEST(GalleyRuntime, PlaysTheSessionToItsEndWithTheRemoteParticipantThroughTheEmbeddedRelay) {
    const Played played = Play(Demo(11));
    ASSERT_EQ(played.status, 0) << played.out << played.err;
    EXPECT_EQ(played.err, "");

    // The summary.
    EXPECT_NE(played.out.find("galley: room code "), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("galley: the session reached its end after "), std::string::npos);
    EXPECT_NE(played.out.find("the player's script played to its end"), std::string::npos);
    EXPECT_NE(played.out.find("orders delivered: 0"), std::string::npos);
    EXPECT_NE(played.out.find("ratings submitted: none"), std::string::npos);
    EXPECT_NE(played.out.find("stage reached: none"), std::string::npos);
    EXPECT_NE(played.out.find("frames: "), std::string::npos);
    EXPECT_NE(played.out.find("    Tomato#1 (TomatoSauce): in Pot/PotInside\n"), std::string::npos)
        << played.out;

    // The game was handed its relay and says who chose it; where it listens (the seed's port
    // when free) is on standard output.
    const auto texts = Texts(played.log);
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         "MainSocket - the server was chosen by galley (its own relay): "
                         "connecting without the SRV lookup"),
              1);
    EXPECT_NE(played.out.find("galley: the embedded relay listens on 127.0.0.1:"),
              std::string::npos)
        << played.out;

    // What the participant set reached the game, once each, and so did its join.
    for (const char* line :
         {"Connected", "NetworkRoomManager.RoomPlayerJoined - room_player_joined: 2",
          "Temperature of oven was updated: 220", "event_set_elevator_state: 0",
          "event_refill_recipe", "successfully set brightness", "Started cooking TomatoSauce",
          "Cooking Done"}) {
        EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1) << line;
    }
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Aborted cooking TomatoSauce"), 0);

    // Each command arrives before the first frame at or after its time, counted from the frame
    // where the kitchen's remote control appeared (the frame the player opened the kitchen in).
    const engine::LogEntry* remoteControl = Find(played.log, "-- Initializing SocketReceive --");
    const engine::LogEntry* oven = Find(played.log, "Temperature of oven was updated: 220");
    ASSERT_NE(remoteControl, nullptr);
    ASSERT_NE(oven, nullptr);
    EXPECT_TRUE(oven->timed);
    EXPECT_GT(remoteControl->time, 0.0);
    EXPECT_GE(oven->time, remoteControl->time + 0.5 - 1e-6);
    EXPECT_LT(oven->time, remoteControl->time + 0.5 + 1.0 / 90.0 - 1e-6);

    // The trace: the network both ways, the hand, the cooking.
    const std::vector<std::string> expected = {
        R"j("event":"net_out","message":{"eventName":"room_request")j",
        R"j("event":"net_in","message":{"eventName":"room_request_answer")j",
        R"j("event":"net_in","message":{"eventName":"room_player_joined")j",
        R"j("event":"net_in","message":{"eventName":"event_set_temperature_oven","data":[{"type":"Int32","value":220}]})j",
        R"j("event":"net_in","message":{"eventName":"event_set_elevator_state","data":[{"type":"Int32","value":0}]})j",
        R"j("event":"net_in","message":{"eventName":"event_refill_recipe")j",
        R"j("event":"net_in","message":{"eventName":"event_light_value","data":[{"type":"Single","value":0.5}]})j",
        R"j("event":"grab","hand":"RightHand","object":"Tomato")j",
        R"j("event":"release","hand":"RightHand","object":"Tomato")j",
        R"j("event":"cooking_started","recipe":"TomatoSauce")j",
        R"j("event":"cooking_done")j",
    };
    for (const auto& part : expected) EXPECT_TRUE(Has(played.trace, part)) << part;
    for (const auto& line : played.trace) {
        EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
        EXPECT_EQ(line.back(), '}') << line;
    }
    // The grab comes before the release, the cooking after both.
    auto at = [&](const std::string& part) {
        return std::find_if(played.trace.begin(), played.trace.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        });
    };
    EXPECT_LT(at("\"grab\""), at("\"release\""));
    EXPECT_LT(at("\"release\""), at("cooking_started"));
}

// Ten seconds are time enough: the sauce is done, the script at its end, and the run plays on
// to the frames it was given.
TEST(GalleyRuntime, TheDemonstrationKitchenCooksItsSauceInTenSeconds) {
    RuntimeOptions options = Demo(16);
    options.seconds = 10.0;
    const Played played = Play(options);
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("the player's script played to its end"), std::string::npos)
        << played.out;
    EXPECT_NE(played.out.find("    Tomato#1 (TomatoSauce): in Pot/PotInside\n"), std::string::npos)
        << played.out;
    EXPECT_NE(played.out.find("frames: 900;"), std::string::npos) << played.out;
}

TEST(GalleyRuntime, LinesOfTheShutdownReadAsShutdownAndTheGamesCarryTheirTime) {
    RuntimeOptions options = Demo(12);
    options.seconds = 1.0;  // too short to cook: the tomato is still lying on the counter
    const Played played = Play(options);
    EXPECT_EQ(played.status, 1);
    EXPECT_NE(played.out.find("the session did not reach its end"), std::string::npos);
    // The script was on its way down to the tomato.
    EXPECT_NE(played.out.find("  why: /steps/3: the session ended in this step (step 4 of 13)\n"),
              std::string::npos)
        << played.out;
    EXPECT_NE(played.out.find("    Tomato#1 (Tomato): lying at (0.60, 1.04, 0.00)"),
              std::string::npos)
        << played.out;
    EXPECT_NE(played.out.find("frames: 90;"), std::string::npos) << played.out;

    const engine::LogEntry* destroy = Find(played.log, "On Destroy");
    ASSERT_NE(destroy, nullptr);
    EXPECT_TRUE(destroy->shuttingDown);
    EXPECT_EQ(engine::LogLine::Format(*destroy).rfind("[shutdown Info] On Destroy", 0), 0u);
    const engine::LogEntry* oven = Find(played.log, "Temperature of oven was updated: 220");
    ASSERT_NE(oven, nullptr);
    EXPECT_FALSE(oven->shuttingDown);
    EXPECT_EQ(engine::LogLine::Format(*oven), "[0.522 Info] Temperature of oven was updated: 220");
    // Nothing of the game's own happens after the last frame.
    for (const auto& e : played.log) {
        if (e.shuttingDown) continue;
        EXPECT_LE(e.time, 1.0 + 1e-6) << e.text;
    }
}

// The room code follows the seed: the same seed shows the same code, another seed another. (That
// every kitchen plays the same log and trace twice with one seed is tests/galley's
// galley_kitchen_* table, through the program.)
TEST(GalleyRuntime, TheRoomCodeFollowsTheSeed) {
    const Played first = Play(Demo(13));
    const Played second = Play(Demo(13));
    const Played third = Play(Demo(14));
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    ASSERT_EQ(third.status, 0);
    const auto code = [](const std::string& out) {
        const auto at = out.find("room code ");
        return at == std::string::npos ? std::string() : out.substr(at, 18);
    };
    EXPECT_NE(code(first.out), "") << first.out;
    EXPECT_EQ(code(first.out), code(second.out));
    EXPECT_NE(code(first.out), code(third.out));
}

// Where the embedded relay listens depends on what else the machine runs. With the seed's port
// taken it listens on another, which standard output names; the game's log and the trace are the
// same as with the port free, line for line and time for time.
TEST(GalleyRuntime, WhereTheEmbeddedRelayListensIsNoPartOfTheLog) {
    const Played free = Play(Demo(18));
    Played taken;
    std::string otherAddress;
    {
        const EmbeddedRelay other(18);  // another program's, on the seed's port if it was free
        otherAddress = other.address();
        taken = Play(Demo(18));
    }
    ASSERT_EQ(free.status, 0) << free.out << free.err;
    ASSERT_EQ(taken.status, 0) << taken.out << taken.err;
    const auto listening = [](const std::string& out) {
        const std::string prefix = "galley: the embedded relay listens on ";
        const auto at = out.find(prefix);
        if (at == std::string::npos) return std::string();
        return out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size());
    };
    EXPECT_EQ(listening(free.out).rfind("127.0.0.1:", 0), 0u) << free.out;
    ASSERT_EQ(listening(taken.out).rfind("127.0.0.1:", 0), 0u) << taken.out;
    EXPECT_NE(listening(taken.out), otherAddress);
    EXPECT_NE(listening(taken.out),
              "127.0.0.1:" + std::to_string(EmbeddedRelay::PreferredPort(18)));
    ASSERT_GT(free.log.size(), 20u);
    EXPECT_EQ(Formatted(free.log), Formatted(taken.log));
    EXPECT_EQ(free.trace, taken.trace);
    for (const std::string& line : Formatted(taken.log))
        EXPECT_EQ(line.find(listening(taken.out)), std::string::npos) << line;
}

// However slow the network, each event lands between the same two frames: through a relay that
// answers at once and through one whose every chunk, either way, waits 30 ms, the game logs the
// same lines at the same times.
TEST(GalleyRuntime, TheNetworksTimingDoesNotReachTheLog) {
    std::vector<std::vector<std::string>> logs;
    for (const int delay : {0, 30}) {
        const EmbeddedRelay relay(78);  // a new one each time: the same room code
        galley_test::DelayingProxy proxy(relay.endpoint().port, std::chrono::milliseconds(delay));
        RuntimeOptions options = Demo(17);
        options.server = app::HostPort{"127.0.0.1", proxy.port()};
        const Played played = Play(options);
        ASSERT_EQ(played.status, 0) << played.out << played.err;
        EXPECT_EQ(played.err, "") << "delay " << delay;
        logs.push_back(Formatted(played.log));
    }
    ASSERT_GT(logs[0].size(), 20u);
    EXPECT_EQ(logs[0], logs[1]);
}

// The game's own kitchen from content/, with its player's script and the scripted participant:
// three orders delivered and rated, stage 3, and the participant's commands handled in the kitchen.
TEST(GalleyRuntime, PlaysTheKitchenToItsEndWithTheParticipant) {
    RuntimeOptions options;
    options.seed = 19;
    const Played played = Play(options);
    ASSERT_EQ(played.status, 0) << played.out << played.err;
    EXPECT_EQ(played.err, "");
    const char* const delivered =
        "orders delivered: 3 (score 1/1 rated happy, score 1/1 rated happy, score 1/1 rated "
        "happy)\n";
    for (const char* part :
         {"galley: the session reached its end after ", "the player's script played to its end",
          delivered, "ratings submitted: happy, happy, happy\n", "stage reached: 3\n",
          "    Tomato#1 (TomatoSauce): delivered through Hatch/Tray\n",
          "    OnionSoup#1 (OnionSoup): delivered through Hatch/Tray\n",
          "    KebapMeat#1 (GrilledKebap): delivered through Hatch/Tray\n"})
        EXPECT_NE(played.out.find(part), std::string::npos) << part << "\n" << played.out;

    const auto texts = Texts(played.log);
    for (const char* line : {"Temperature of oven was updated: 220", "event_set_elevator_state: 0",
                             "event_refill_recipe", "Unlock progress was updated locally: 3"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1) << line;
    EXPECT_GE(std::count(texts.begin(), texts.end(), "successfully set brightness"), 1);

    auto count = [&](const std::string& part) {
        return std::count_if(played.trace.begin(), played.trace.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        });
    };
    EXPECT_EQ(count(R"("event":"delivery","score":1,"wanted":1,"perfect":true)"), 3);
    EXPECT_EQ(count(R"("event":"rating","rating":"happy")"), 3);
    for (const char* stage : {R"("event":"stage","stage":1})", R"("event":"stage","stage":2})",
                              R"("event":"stage","stage":3})"})
        EXPECT_EQ(count(stage), 1) << stage;
    EXPECT_EQ(count(R"("event":"net_out","message":{"eventName":"submit_rating")"), 3);
    EXPECT_EQ(count(R"("event":"net_in","message":{"eventName":"event_set_temperature_oven")"), 1);
    EXPECT_GE(count(R"("event":"grab","hand":"LeftHand","object":"Door")"), 3);
    EXPECT_EQ(count(R"("event":"cooking_done")"), 3);
}

// A script with faults is refused with its messages before anything is played.
// A faulty script, whether its values or its JSON are at fault (a number past a double's range
// among them), is refused with the file, the pointer and what is wrong, and nothing is played.
TEST(GalleyRuntime, AFaultyScriptIsRefused) {
    const std::string path = TempPath("script.json");
    struct Case {
        const char* text;
        std::string fault;
    };
    const std::vector<Case> cases = {
        {R"({"script": "x", "steps": [{"wait": "long"}]})",
         ": /steps/0/wait: expected a number of seconds, got a string"},
        {R"({"script": "x", "steps": [{"wait": 1e400}]})",
         ": /: not JSON: number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(path) << c.text;
        RuntimeOptions options;
        options.script = path;
        options.quiet = true;
        std::ostringstream out, err;
        EXPECT_EQ(GalleyRuntime::Play(options, out, err), 2);
        EXPECT_EQ(err.str(), "galley: " + path + c.fault + "\n");
        EXPECT_EQ(out.str().find("room code"), std::string::npos) << out.str();
    }
    std::remove(path.c_str());
}

// A relay of one's own, named by address or found by its SRV record: the game and the scripted
// participant both go there, and no relay is started in the process. The runtime's choice goes
// ahead of the environment, which it leaves as it was: a GALLEY_SERVER the game would refuse is
// not read.
TEST(GalleyRuntime, PlaysThroughARelayNamedByAddressOrDomain) {
    const EmbeddedRelay relay(77);  // stands in for a relay on another machine
    const std::uint16_t port = relay.endpoint().port;
    galley_test::UdpResponder dns([port](const std::vector<std::uint8_t>& q) {
        const auto id = static_cast<std::uint16_t>((q[0] << 8) | q[1]);
        return galley_test::DnsAnswerBuilder()
            .Header(id, 1)
            .Question("_quellamarin._tcp.galley.test")
            .Pointer(12)
            .Fixed(33, 6 + galley_test::DnsAnswerBuilder::NameLength("127.0.0.1"))
            .SrvData(10, 1, port, "127.0.0.1")
            .bytes;
    });
    const galley_test::ScopedEnvironment dnsServer("GALLEY_DNS_SERVER",
                                                   "127.0.0.1:" + std::to_string(dns.port()));
    const galley_test::ScopedEnvironment domain("GALLEY_SERVER_DOMAIN", "elsewhere.test");
    const galley_test::ScopedEnvironment server("GALLEY_SERVER", "nowhere");
    struct Case {
        bool byDomain;
        std::string said;  // the log line on where the game connects
    };
    const Case cases[] = {
        {false,
         "MainSocket - the server was chosen by galley --server: connecting without the SRV "
         "lookup"},
        {true,
         "MainSocket - the domain was chosen by galley --domain: looking up "
         "_quellamarin._tcp.galley.test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byDomain ? "--domain" : "--server");
        RuntimeOptions options = Demo(15);
        if (c.byDomain)
            options.domain = "galley.test";
        else
            options.server = relay.endpoint();
        const Played played = Play(options);
        EXPECT_EQ(played.status, 0) << played.out << played.err;
        EXPECT_NE(played.out.find("galley: room code "), std::string::npos) << played.out;
        const auto texts = Texts(played.log);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), c.said), 1);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Temperature of oven was updated: 220"),
                  1);
        EXPECT_STREQ(std::getenv("GALLEY_SERVER"), "nowhere");
        EXPECT_STREQ(std::getenv("GALLEY_SERVER_DOMAIN"), "elsewhere.test");
    }
    // Both sessions' connections went to that relay: two rooms made, two joins.
    const auto lines = relay.logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("event=room_made") != std::string::npos;
                            }),
              2);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("event=room_joined") != std::string::npos;
                            }),
              2);
}

TEST(GalleyRuntime, JoinCommandJoinsTheRoomOnTheServer) {
    const std::string command =
        GalleyRuntime::JoinCommand({"--server", "127.0.0.1:7777"}, "KXT94WQM");
    const std::string tail = " --server 127.0.0.1:7777 --room KXT94WQM";
    ASSERT_GE(command.size(), tail.size());
    EXPECT_EQ(command.substr(command.size() - tail.size()), tail);
    EXPECT_NE(command.find("galley-remote"), std::string::npos);
}

}  // namespace

namespace {

TEST(GalleyRuntime, ASceneItCannotPlayIsRefusedBeforeAnythingStarts) {
    RuntimeOptions options;
    options.scene = "another-kitchen.json";
    std::ostringstream out, err;
    EXPECT_EQ(GalleyRuntime::Play(options, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("--scene"), std::string::npos) << err.str();
}

}  // namespace
