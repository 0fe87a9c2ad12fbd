#include "apps/galley/GalleyRuntime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "apps/galley/DemoSession.h"
#include "apps/galley/EmbeddedRelay.h"
#include "engine/log/LogCapture.h"
#include "engine/log/LogLine.h"
#include "tests/galley/support/DelayingProxy.h"
#include "tests/net/support/DnsAnswerBuilder.h"
#include "tests/net/support/ScopedEnvironment.h"
#include "tests/net/support/UdpResponder.h"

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

// The demonstration kitchen: small, and the same whatever the authored content holds, so these
// tests see the runtime's own work.
std::unique_ptr<GameSession> Demo(const RuntimeOptions&, std::string&) {
    return std::make_unique<DemoSession>();
}

Played Play(RuntimeOptions options, const GalleyRuntime::SessionFactory& makeSession = Demo) {
    options.quiet = true;
    if (options.trace.empty()) options.trace = TempPath("trace.jsonl");
    Played played;
    std::ostringstream out, err;
    {
        engine::LogCapture capture;
        played.status = GalleyRuntime::Play(options, out, err, makeSession);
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

const engine::LogEntry* Find(const std::vector<engine::LogEntry>& log, const std::string& text) {
    for (const auto& e : log)
        if (e.text == text) return &e;
    return nullptr;
}

TEST(GalleyRuntime, PlaysTheSessionToItsEndWithTheRemoteParticipantThroughTheEmbeddedRelay) {
    RuntimeOptions options;
    options.seed = 11;
    const Played played = Play(options);
    ASSERT_EQ(played.status, 0) << played.out << played.err;
    EXPECT_EQ(played.err, "");

    // The summary.
    EXPECT_NE(played.out.find("galley: room code "), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("galley: the session reached its end after "), std::string::npos);
    EXPECT_NE(played.out.find("holds [TomatoSauce]; 1 cooking done"), std::string::npos);
    EXPECT_NE(played.out.find("orders delivered: 0"), std::string::npos);
    EXPECT_NE(played.out.find("ratings submitted: none"), std::string::npos);
    EXPECT_NE(played.out.find("stage reached: none"), std::string::npos);
    EXPECT_NE(played.out.find("frames: "), std::string::npos);
    EXPECT_NE(played.out.find("    TomatoSauce: in PotInside\n"), std::string::npos) << played.out;

    // What the participant set reached the game, once each, and so did its join.
    const auto texts = Texts(played.log);
    for (const char* line :
         {"Connected", "NetworkRoomManager.RoomPlayerJoined - room_player_joined: 2",
          "Temperature of oven was updated: 220", "event_set_elevator_state: 0",
          "event_refill_recipe", "successfully set brightness", "Started cooking TomatoSauce",
          "Cooking Done"}) {
        EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1) << line;
    }
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Aborted cooking TomatoSauce"), 0);

    // Each command arrives before the first frame at or after its time, counted from the frame
    // where the kitchen's remote control appeared (here the first, at 1/90 s).
    const engine::LogEntry* oven = Find(played.log, "Temperature of oven was updated: 220");
    ASSERT_NE(oven, nullptr);
    EXPECT_TRUE(oven->timed);
    EXPECT_GE(oven->time, 0.5 + 1.0 / 90.0 - 1e-6);
    EXPECT_LT(oven->time, 0.5 + 2.0 / 90.0 - 1e-6);

    // The trace: the network both ways, the hand, the cooking.
    const std::vector<std::string> expected = {
        R"j("event":"net_out","message":{"eventName":"room_request")j",
        R"j("event":"net_in","message":{"eventName":"room_request_answer")j",
        R"j("event":"net_in","message":{"eventName":"room_player_joined")j",
        R"j("event":"net_in","message":{"eventName":"event_set_temperature_oven","data":[{"type":"Int32","value":220}]})j",
        R"j("event":"net_in","message":{"eventName":"event_set_elevator_state","data":[{"type":"Int32","value":0}]})j",
        R"j("event":"net_in","message":{"eventName":"event_refill_recipe")j",
        R"j("event":"net_in","message":{"eventName":"event_light_value","data":[{"type":"Single","value":0.5}]})j",
        R"j("event":"grab","hand":"RightHand","object":"Tomato(Clone)")j",
        R"j("event":"release","hand":"RightHand","object":"Tomato(Clone)")j",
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

// Ten seconds are time enough: the sauce is done, and the run says so.
TEST(GalleyRuntime, TheDemonstrationKitchenCooksItsSauceInTenSeconds) {
    RuntimeOptions options;
    options.seed = 16;
    options.seconds = 10.0;
    const Played played = Play(options);
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_NE(played.out.find("holds [TomatoSauce]; 1 cooking done"), std::string::npos)
        << played.out;
    EXPECT_NE(played.out.find("frames: 900;"), std::string::npos) << played.out;
}

TEST(GalleyRuntime, LinesOfTheShutdownReadAsShutdownAndTheGamesCarryTheirTime) {
    RuntimeOptions options;
    options.seed = 12;
    options.seconds = 1.0;  // too short to cook: the tomato is still lying on the counter
    const Played played = Play(options);
    EXPECT_EQ(played.status, 1);
    EXPECT_NE(played.out.find("the session did not reach its end"), std::string::npos);
    EXPECT_NE(played.out.find("  why: the tomato has not cooked yet\n"), std::string::npos);
    EXPECT_NE(played.out.find("holds []; 0 cooking done"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("    Tomato: lying at (0.60, 1.04, 0.00)"), std::string::npos)
        << played.out;
    EXPECT_NE(played.out.find("frames: 90;"), std::string::npos) << played.out;

    const engine::LogEntry* destroy = Find(played.log, "On Destroy");
    ASSERT_NE(destroy, nullptr);
    EXPECT_TRUE(destroy->shuttingDown);
    EXPECT_EQ(engine::LogLine::Format(*destroy).rfind("[shutdown Info] On Destroy", 0), 0u);
    const engine::LogEntry* oven = Find(played.log, "Temperature of oven was updated: 220");
    ASSERT_NE(oven, nullptr);
    EXPECT_FALSE(oven->shuttingDown);
    EXPECT_EQ(engine::LogLine::Format(*oven), "[0.511 Info] Temperature of oven was updated: 220");
    // Nothing of the game's own happens after the last frame.
    for (const auto& e : played.log) {
        if (e.shuttingDown) continue;
        EXPECT_LE(e.time, 1.0 + 1e-6) << e.text;
    }
}

// The participant's events cross threads and sockets, yet each lands between the same two frames:
// the log and the trace are the same, line for line and time for time, on every run.
TEST(GalleyRuntime, TheSameSeedPlaysTheSameLogAndTrace) {
    RuntimeOptions options;
    options.seed = 13;
    const Played first = Play(options);
    const Played second = Play(options);
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    ASSERT_GT(first.log.size(), 20u);
    std::vector<std::string> a, b;
    for (const auto& e : first.log) a.push_back(engine::LogLine::Format(e));
    for (const auto& e : second.log) b.push_back(engine::LogLine::Format(e));
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.trace, second.trace);

    RuntimeOptions other = options;
    other.seed = 14;
    const Played third = Play(other);
    ASSERT_EQ(third.status, 0);
    // The room code follows the seed.
    const auto code = [](const std::string& out) {
        const auto at = out.find("room code ");
        return out.substr(at, 18);
    };
    EXPECT_EQ(code(first.out), code(second.out));
    EXPECT_NE(code(first.out), code(third.out));
}

// However slow the network, each event lands between the same two frames: through a relay that
// answers at once and through one whose every chunk, either way, waits 30 ms, the game logs the
// same lines at the same times (but for the line that names where it connects).
TEST(GalleyRuntime, TheNetworksTimingDoesNotReachTheLog) {
    std::vector<std::vector<std::string>> logs;
    for (const int delay : {0, 30}) {
        const EmbeddedRelay relay(78);  // a new one each time: the same room code
        const std::string address = relay.address();
        const auto port =
            static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
        galley_test::DelayingProxy proxy(port, std::chrono::milliseconds(delay));
        RuntimeOptions options;
        options.seed = 17;
        options.server = "127.0.0.1:" + std::to_string(proxy.port());
        const Played played = Play(options);
        ASSERT_EQ(played.status, 0) << played.out << played.err;
        EXPECT_EQ(played.err, "") << "delay " << delay;
        std::vector<std::string> lines;
        for (const auto& e : played.log) {
            if (e.text.find("GALLEY_SERVER is set") == std::string::npos)
                lines.push_back(engine::LogLine::Format(e));
        }
        logs.push_back(std::move(lines));
    }
    ASSERT_GT(logs[0].size(), 20u);
    EXPECT_EQ(logs[0], logs[1]);
}

// The game's own kitchen from content/, with its player's script and the scripted participant:
// three orders delivered and rated, stage 3, and the participant's commands handled in the kitchen.
TEST(GalleyRuntime, PlaysTheKitchenToItsEndWithTheParticipant) {
    RuntimeOptions options;
    options.seed = 19;
    const Played played = Play(options, GalleyRuntime::DefaultSession);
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

TEST(GalleyRuntime, TheKitchenPlaysTheSameLogTwice) {
    RuntimeOptions options;
    options.seed = 20;
    const Played first = Play(options, GalleyRuntime::DefaultSession);
    const Played second = Play(options, GalleyRuntime::DefaultSession);
    ASSERT_EQ(first.status, 0) << first.out;
    std::vector<std::string> a, b;
    for (const auto& e : first.log) a.push_back(engine::LogLine::Format(e));
    for (const auto& e : second.log) b.push_back(engine::LogLine::Format(e));
    ASSERT_GT(a.size(), 50u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.trace, second.trace);
}

// A script with faults is refused with its messages before anything is played.
TEST(GalleyRuntime, AFaultyScriptIsRefused) {
    const std::string path = TempPath("script.json");
    {
        std::ofstream script(path);
        script << R"({"script": "x", "steps": [{"wait": "long"}]})";
    }
    RuntimeOptions options;
    options.script = path;
    options.quiet = true;
    std::ostringstream out, err;
    EXPECT_EQ(GalleyRuntime::Play(options, out, err), 2);
    EXPECT_NE(err.str().find("script.json"), std::string::npos) << err.str();
    EXPECT_EQ(out.str().find("room code"), std::string::npos) << out.str();
    std::remove(path.c_str());
}

// A relay of one's own, named by address or found by its SRV record: the game and the scripted
// participant both go there, and no relay is started in the process.
TEST(GalleyRuntime, PlaysThroughARelayNamedByAddressOrDomain) {
    const EmbeddedRelay relay(77);  // stands in for a relay on another machine
    const std::string address = relay.address();
    const auto port = static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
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
    const galley_test::ScopedEnvironment domain("GALLEY_SERVER_DOMAIN", std::nullopt);
    const galley_test::ScopedEnvironment server("GALLEY_SERVER", std::nullopt);
    for (const bool byDomain : {false, true}) {
        SCOPED_TRACE(byDomain ? "--domain" : "--server");
        RuntimeOptions options;
        options.seed = 15;
        (byDomain ? options.domain : options.server) = byDomain ? "galley.test" : address;
        const Played played = Play(options);
        EXPECT_EQ(played.status, 0) << played.out << played.err;
        EXPECT_NE(played.out.find("galley: room code "), std::string::npos) << played.out;
        const auto texts = Texts(played.log);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Temperature of oven was updated: 220"),
                  1);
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
