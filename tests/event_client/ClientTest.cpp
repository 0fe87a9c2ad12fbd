/*
 * Drives the event client against real loopback sockets and checks its sending, receiving,
 * deadlines, handler lists and log lines. The test thread calls the client and scripts the peer,
 * while handlers run on the client's receive thread and write into a locked recorder that the test
 * thread waits on. A connection ends in two ways that the tests keep apart: Disconnect, also run
 * by a failed Emit, logs and notifies, whereas a loss found by the receive loop clears connected
 * and keeps a reason but notifies nobody. The deadline variables and the console are process-wide,
 * so tests that set them put them back.
 */
#include "game/event_client/Client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/log/LogCapture.h"
#include "protocol/DecodeError.h"
#include "tests/support/net/FullListener.h"
#include "tests/support/net/LoopbackPeer.h"

namespace {

using galley_test::LoopbackPeer;
using Networking::Client;
using protocol::NetEvent;
using protocol::NetValue;
using Bytes = std::vector<std::uint8_t>;
using Data = NetEvent::Data;
using namespace std::chrono_literals;

// An upper bound, not a delay: a wait returns as soon as its condition holds, and only a failing
// test spends the full time.
constexpr auto kWait = 5s;

// Records what handlers receive, from the receive thread, for the test thread to wait on.
class Recorder {
public:
    // data is kept for its address, to tell whether handlers got the same array; it must not be
    // followed, since the array may be gone once the handler returns.
    void Add(std::string what, const Data* data = nullptr) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(what));
        arrays_.push_back(data);
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    // Waits (bounded) until n calls came; returns them.
    std::vector<std::string> WaitFor(std::size_t n) {
        // The predicate also counts calls that came before the wait. After a timeout the shorter
        // list is returned, so the caller's comparison fails instead of the test hanging; more
        // than n can come back too.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kWait, [&] { return calls_.size() >= n; });
        return calls_;
    }
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<const Data*> arrays() const {
        std::lock_guard lock(mutex_);
        return arrays_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    // Guards the three vectors, which grow together: the same index in each belongs to one call.
    // Mutable, so that the const getters can lock it and return copies.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
    std::vector<const Data*> arrays_;
    std::vector<std::thread::id> threads_;
};

// The default is one 0, which is also what Emit sends for a bare name. An explicit {} makes an
// empty array instead.
Bytes Frame(const std::string& name, std::vector<NetValue> data = {NetValue(0)}) {
    return Client::ToFrame(NetEvent(name, std::move(data)));
}

// Joins frames so that one Send carries them back to back, which makes the client find the frame
// borders itself.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Polls about once a millisecond on the test thread, so done may only read state that is atomic or
// locked by its owner. It returns false once the deadline passes, and the caller asserts on that.
template <class Predicate>
bool WaitUntil(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool WaitForLog(const engine::LogCapture& log, std::string_view part) {
    return WaitUntil([&] { return log.CountContaining(part) > 0; });
}

// The kind and text of each line from the first that contains `from` on.
std::vector<std::pair<engine::LogType, std::string>> LinesFrom(const engine::LogCapture& log,
                                                               std::string_view from) {
    // Once the first match is stored the list is no longer empty, and that alone lets each later
    // entry in, matching or not. A test can so check that nothing else was logged in between.
    std::vector<std::pair<engine::LogType, std::string>> lines;
    for (const auto& e : log.entries())
        if (!lines.empty() || e.text.find(from) != std::string::npos)
            lines.emplace_back(e.type, e.text);
    return lines;
}

// A client connected to a scripted peer, with counters on its three callbacks.
struct Connected {
    // Subscribes before connecting, so that no callback is missed. The system completes the
    // handshake from the listening queue, so ConnectTo can return before Accept is called on the
    // same thread.
    Connected() {
        client.onConnected += [this] { ++connectedCalls; };
        client.onDisconnected += [this] { ++disconnectedCalls; };
        client.onConnectionFailed += [this] { ++failedCalls; };
        client.ConnectTo("127.0.0.1", peer.port());
        peer.Accept();
    }
    // Registers a recording handler for each name.
    void Record(std::initializer_list<const char*> names) {
        // Records the name and first value, so {7} under known reads known(7); a null or empty
        // array reads known().
        for (const char* name : names)
            client.On(name, [this, n = std::string(name)](const Data& data) {
                recorder.Add(n + "(" + (data && !data->empty() ? (*data)[0].ToString() : "") + ")",
                             &data);
            });
    }

    LoopbackPeer peer;
    Client client;
    Recorder recorder;
    // Atomic because Disconnect can be called from a handler, which raises onDisconnected on the
    // receive thread.
    std::atomic<int> connectedCalls{0}, disconnectedCalls{0}, failedCalls{0};
};

TEST(Client, CodecNamesAreTheProtocolCodec) {
    const NetEvent event("room_join",
                         std::vector<NetValue>{NetValue("K7Q2"), NetValue(), NetValue(1.5f)});
    EXPECT_EQ(Client::ToByteArray(event), protocol::EncodeEvent(event));
    EXPECT_EQ(Client::ToFrame(event), protocol::EncodeFrame(event));
    EXPECT_EQ(Client::FromByteArray(protocol::EncodeEvent(event)), event);
    EXPECT_THROW(Client::FromByteArray(Bytes{0x01, 0x02, 0x03}), protocol::DecodeError);
    const Bytes frames = Cat({Frame("a"), Frame("b", {})});
    EXPECT_EQ(Client::SplitStream(frames), protocol::SplitFrames(frames));
    // The length says five bytes and one follows. SplitStream takes whole frames and throws on a
    // partial one, unlike the receive loop, which waits for the rest.
    EXPECT_THROW(Client::SplitStream(Bytes{0x05, 0, 0, 0, 1}), protocol::DecodeError);
    EXPECT_EQ(Client::BindChanger::BindToType("Other", "NetworkingData.NetEvent"),
              "NetworkingData.NetEvent, " + protocol::BindChanger::GameLibraryFullName());
}

TEST(Client, EmitBeforeConnectDisconnectsOnce) {
    engine::LogCapture log;
    Client client;
    int disconnected = 0;
    client.onDisconnected += [&] { ++disconnected; };
    // With no connection to write to, Emit reports the reason and runs Disconnect itself, which
    // notifies although nothing was connected.
    client.Emit("room_request");
    EXPECT_EQ(log.Count("disconnectiong"), 1);
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(client.connected);
    // The reason first, then the disconnect.
    EXPECT_EQ(
        LinesFrom(log, "Client could not send"),
        (std::vector<std::pair<engine::LogType, std::string>>{
            {engine::LogType::Warning, "Client could not send \"room_request\": not connected"},
            {engine::LogType::Log, "disconnectiong"}}));
}

TEST(Client, EveryEmitFormFailsIntoDisconnect) {
    // Before any connection, and after Disconnect: nothing is sent, Disconnect runs, Emit returns.
    const std::pair<const char*, std::function<void(Client&)>> forms[] = {
        {"name only", [](Client& cl) { cl.Emit("room_request"); }},
        {"one value", [](Client& cl) { cl.Emit("room_join", NetValue("K7Q2")); }},
        {"array",
         [](Client& cl) {
             cl.Emit("x", Data(std::vector<NetValue>{NetValue(1), NetValue()}));
         }},
    };
    for (const auto& [label, emit] : forms) {
        SCOPED_TRACE(label);
        {
            engine::LogCapture log;
            Client never;
            int disconnected = 0;
            never.onDisconnected += [&] { ++disconnected; };
            EXPECT_NO_THROW(emit(never));
            EXPECT_EQ(log.Count("disconnectiong"), 1);
            EXPECT_EQ(disconnected, 1);
        }
        {
            engine::LogCapture log;
            Connected c;
            c.client.Disconnect();
            EXPECT_NO_THROW(emit(c.client));
            EXPECT_EQ(log.Count("disconnectiong"), 2);
            EXPECT_EQ(c.disconnectedCalls, 2);
            EXPECT_TRUE(c.peer.WaitForEndOfStream());  // nothing came before the end
        }
    }
}

TEST(Client, EmitOnAWriteErrorDisconnects) {
    engine::LogCapture log;
    Connected c;
    c.peer.Close(/*reset=*/true);
    // The reset has reached the client once its read fails; a write fails from then on.
    ASSERT_TRUE(WaitForLog(log, "Client connection lost, the receive loop ended: read failed"));
    // The receive loop has cleared this already, before the send. It has not run Disconnect, so
    // the counts of one below come from Emit alone.
    EXPECT_FALSE(c.client.connected);
    EXPECT_NO_THROW(c.client.Emit("room_request"));
    EXPECT_EQ(log.Count("disconnectiong"), 1);
    EXPECT_EQ(c.disconnectedCalls, 1);
    EXPECT_FALSE(c.client.connected);
    // The write's own error is logged as a warning before the disconnect step runs.
    const auto lines = LinesFrom(log, "Client could not send");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, engine::LogType::Warning);
    // rfind with position 0 asks whether the line starts with this text; the rest is the system's
    // wording and is not compared.
    EXPECT_EQ(lines[0].second.rfind("Client could not send \"room_request\": write failed: ", 0),
              0u)
        << lines[0].second;
    EXPECT_EQ(lines[1].second, "disconnectiong");
}

TEST(Client, EachEmitFormSendsOneFrame) {
    Connected c;
    struct Case {
        const char* label;
        std::function<void(Client&)> emit;
        NetEvent expected;
    };
    // A bare name goes out with a single 0, while a null array stays null on the wire: nullopt,
    // not an empty array and not an array holding null.
    const Case cases[] = {
        {"name only", [](Client& cl) { cl.Emit("room_request"); },
         NetEvent("room_request", std::vector<NetValue>{NetValue(0)})},
        {"one value", [](Client& cl) { cl.Emit("room_join", NetValue("K7Q2")); },
         NetEvent("room_join", std::vector<NetValue>{NetValue("K7Q2")})},
        {"array",
         [](Client& cl) {
             cl.Emit("x", Data(std::vector<NetValue>{NetValue(1), NetValue(2.5f), NetValue()}));
         },
         NetEvent("x", std::vector<NetValue>{NetValue(1), NetValue(2.5f), NetValue()})},
        {"null array", [](Client& cl) { cl.Emit("event_refill_recipe", Data()); },
         NetEvent("event_refill_recipe", std::nullopt)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        k.emit(c.client);
        // ReadFrame yields the payload without its length, so it is compared with ToByteArray and
        // not with ToFrame.
        const Bytes payload = c.peer.ReadFrame();
        EXPECT_EQ(payload, Client::ToByteArray(k.expected));
    }
    EXPECT_EQ(c.disconnectedCalls, 0);
    EXPECT_TRUE(c.client.connected);
}

TEST(Client, DisconnectTwiceNotifiesTwice) {
    engine::LogCapture log;
    Connected c;
    c.client.Disconnect();
    // Not merged with the first call: each Disconnect logs and notifies, connected or not.
    // Subscribers must cope with being called again.
    c.client.Disconnect();
    EXPECT_EQ(log.Count("disconnectiong"), 2);
    EXPECT_EQ(c.disconnectedCalls, 2);
    EXPECT_FALSE(c.client.connected);
    EXPECT_TRUE(c.peer.WaitForEndOfStream());

    Client never;
    int calls = 0;
    never.onDisconnected += [&] { ++calls; };
    never.Disconnect();
    never.Disconnect();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.Count("disconnectiong"), 4);
}

TEST(Client, EmitAfterDisconnectSendsNothingAndDisconnectsAgain) {
    engine::LogCapture log;
    Connected c;
    c.client.Disconnect();
    c.client.Emit("room_request");
    EXPECT_EQ(c.disconnectedCalls, 2);
    EXPECT_EQ(log.Count("disconnectiong"), 2);
    // A client that was connected once says connection closed; one that never was says not
    // connected.
    EXPECT_EQ(log.CountContaining("Client could not send \"room_request\": connection closed"), 1);
    EXPECT_TRUE(c.peer.WaitForEndOfStream());  // nothing came before the end
}

TEST(Client, FailedConnectCallsOnlyOnConnectionFailed) {
    const int refused = galley_test::UnusedLoopbackPort();
    // The last three cannot name a peer and have to fail like a refused port. Cut down to 16 bits,
    // 70000 would become 4464 and could reach some other listener.
    for (int port : {refused, 0, -1, 70000}) {
        SCOPED_TRACE(port);
        engine::LogCapture log;
        Client client;
        int ok = 0, failed = 0;
        client.onConnected += [&] { ++ok; };
        client.onConnectionFailed += [&] { ++failed; };
        client.ConnectTo("127.0.0.1", port);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(ok, 0);
        EXPECT_FALSE(client.connected);
        EXPECT_FALSE(client.IsReceiving());
        // The failure goes no further than onConnectionFailed: not even to the log.
        EXPECT_EQ(log.texts(), std::vector<std::string>{});
    }
}

TEST(Client, ConnectToAFullAcceptQueueFailsAtTheConnectDeadline) {
    // The listener drops the handshake; the system alone would retry it for minutes.
    engine::LogCapture log;
    galley_test::FullListener listener;
    Client client;
    int ok = 0, failed = 0;
    client.onConnected += [&] { ++ok; };
    client.onConnectionFailed += [&] { ++failed; };
    // Has to be set before ConnectTo, which blocks up to this long; the default is 5000 ms.
    client.SetConnectDeadline(200ms);
    client.ConnectTo("127.0.0.1", listener.port());
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ok, 0);
    EXPECT_FALSE(client.connected);
    EXPECT_FALSE(client.IsReceiving());
    const std::string endpoint = "127.0.0.1:" + std::to_string(listener.port());
    // The endpoint appears twice, once from the client's own prefix and once from the error it
    // wraps. Unlike the failures in the test before, running out of time is logged.
    EXPECT_EQ(log.texts(engine::LogType::Warning),
              std::vector<std::string>{"Client could not connect to " + endpoint +
                                       ": cannot connect to " + endpoint +
                                       " within 200 ms: Connection timed out"});
    EXPECT_EQ(log.texts().size(), 1u);
}

TEST(Client, EmitToAPeerThatStopsReadingFailsAtTheSendDeadline) {
    engine::LogCapture log;
    LoopbackPeer peer(/*receiveBuffer=*/4096);
    Client client;
    std::atomic<int> disconnected{0};
    client.onDisconnected += [&] { ++disconnected; };
    client.ConnectTo("127.0.0.1", peer.port());
    peer.Accept();  // and never reads
    // Set on the open connection: it applies from the next Emit.
    client.SetSendDeadline(200ms);
    // Each frame goes while the buffers have room; the one that finds them full cannot finish.
    const NetValue chunk(std::string(std::size_t{64} * 1024, 'x'));
    int emitted = 0;
    // The cap ends the loop even if no send fails: 4096 chunks of 64 KiB are 256 MiB, far more
    // than the buffers are expected to hold.
    while (disconnected == 0 && emitted < 4096) {
        client.Emit("flood", chunk);
        ++emitted;
    }
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(client.connected);
    const auto lines = LinesFrom(log, "Client could not send");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, engine::LogType::Warning);
    EXPECT_EQ(lines[0].second.rfind(
                  "Client could not send \"flood\": write did not finish within 200 ms (", 0),
              0u)
        << lines[0].second;
    EXPECT_EQ(lines[1].second, "disconnectiong");
    // The connection is closed: the next send fails at once, through the same disconnect step.
    client.Emit("flood", chunk);
    EXPECT_EQ(disconnected, 2);
    EXPECT_EQ(log.CountContaining("Client could not send \"flood\": connection closed"), 1);
}

TEST(Client, DeadlinesAreSettings) {
    struct Case {
        const char* label;
        const char* sendValue;     // GALLEY_SEND_DEADLINE_MS, or unset
        const char* connectValue;  // GALLEY_CONNECT_DEADLINE_MS, or unset
        std::chrono::milliseconds send, connect;
        int warnings;
    };
    // Each rejected value costs one warning and falls back to 5000 ms, without touching the other
    // setting: 0 with 100 gives 5000 and 100 and one warning. A day has 86400000 ms, so 86400001
    // is just over it. An empty string counts as unset and is not warned about.
    const Case cases[] = {
        {"defaults", nullptr, nullptr, 5000ms, 5000ms, 0},
        {"both set", "250", "1500", 250ms, 1500ms, 0},
        {"empty is unset", "", "", 5000ms, 5000ms, 0},
        {"malformed values keep the defaults", "5s", "-1", 5000ms, 5000ms, 2},
        {"zero is not a deadline", "0", "100", 5000ms, 100ms, 1},
        {"longer than a day", "86400001", nullptr, 5000ms, 5000ms, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::LogCapture log;
        const auto set = [](const char* name, const char* value) {
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        };
        set(Client::kSendDeadlineVariable, c.sendValue);
        set(Client::kConnectDeadlineVariable, c.connectValue);
        // The constructor reads the variables. They are removed right after it, so the getters
        // below show values the client has kept, and later tests start without them.
        Client client;
        ::unsetenv(Client::kSendDeadlineVariable);
        ::unsetenv(Client::kConnectDeadlineVariable);
        EXPECT_EQ(client.sendDeadline(), c.send);
        EXPECT_EQ(client.connectDeadline(), c.connect);
        const auto warnings = log.texts(engine::LogType::Warning);
        EXPECT_EQ(static_cast<int>(warnings.size()), c.warnings);
        for (const auto& w : warnings)
            EXPECT_NE(w.find("must be a number of milliseconds"), std::string::npos) << w;
    }
    Client client;
    client.SetSendDeadline(300ms);
    client.SetConnectDeadline(400ms);
    EXPECT_EQ(client.sendDeadline(), 300ms);
    EXPECT_EQ(client.connectDeadline(), 400ms);
    // Setters throw where the variables only warn, and a refused value leaves the earlier one
    // standing, as the last line checks for the send deadline.
    EXPECT_THROW(client.SetSendDeadline(0ms), std::invalid_argument);
    EXPECT_THROW(client.SetConnectDeadline(-5ms), std::invalid_argument);
    EXPECT_EQ(client.sendDeadline(), 300ms);
}

TEST(Client, ThrowingOnConnectedReachesTheCaller) {
    LoopbackPeer peer;
    Client client;
    int failed = 0;
    client.onConnected += [] { throw std::runtime_error("subscriber failed"); };
    client.onConnectionFailed += [&] { ++failed; };
    // The connection is already up when onConnected is raised, so a throwing subscriber is not
    // counted as a failed connect: the exception passes through ConnectTo and the client stays
    // connected.
    EXPECT_THROW(client.ConnectTo("127.0.0.1", peer.port()), std::runtime_error);
    EXPECT_TRUE(client.connected);
    EXPECT_EQ(failed, 0);
}

TEST(Client, ConnectsByHostName) {
    LoopbackPeer peer;
    Client client;
    client.ConnectTo("localhost", peer.port());
    peer.Accept();
    EXPECT_TRUE(client.connected);
}

TEST(Client, TwoFramesInOneReadAreDispatchedInOrder) {
    Connected c;
    c.Record({"a", "b"});
    c.peer.Send(Cat({Frame("a", {NetValue(1)}), Frame("b", {NetValue(2)})}));
    EXPECT_EQ(c.recorder.WaitFor(2), (std::vector<std::string>{"a(1)", "b(2)"}));
    // Handlers run on the client's receive thread, so what they share with the test needs a lock
    // or an atomic.
    for (auto id : c.recorder.threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(Client, HandlersRunInRegistrationOrderWithTheSameArray) {
    Connected c;
    Recorder& r = c.recorder;
    const Client::NetEventDelegate twice = [&r](const Data& d) { r.Add("twice", &d); };
    c.client.On("e", [&r](const Data& d) { r.Add("first", &d); });
    c.client.On("e", twice);
    c.client.On("e", [&r](const Data& d) { r.Add("third", &d); });
    c.client.On("e", twice);
    c.peer.Send(Frame("e"));
    EXPECT_EQ(r.WaitFor(4), (std::vector<std::string>{"first", "twice", "third", "twice"}));
    const auto arrays = r.arrays();
    // One array serves every handler of the event; it is not copied for each of them.
    for (const Data* a : arrays) EXPECT_EQ(a, arrays[0]);
}

TEST(Client, UnhandledEventIsDroppedAndLaterFramesStillCome) {
    Connected c;
    c.Record({"known"});
    // Names are matched with their case, so KNOWN does not reach known. The matching frame comes
    // last: when it is recorded, the two before it have been dealt with.
    c.peer.Send(Cat({Frame("unknown"), Frame("KNOWN"), Frame("known", {NetValue(7)})}));
    EXPECT_EQ(c.recorder.WaitFor(1), (std::vector<std::string>{"known(7)"}));
    EXPECT_TRUE(c.client.IsReceiving());
}

TEST(Client, FramesSplitAtEveryByteBoundaryArriveWhole) {
    Connected c;
    c.Record({"split"});
    const Bytes frame = Frame("split", {NetValue("payload")});
    std::vector<std::string> expected;
    // The first cuts fall inside the length, later ones inside the payload. A frame of n bytes
    // gives n - 1 cuts, and one more copy goes out byte by byte, so n calls are expected.
    for (std::size_t cut = 1; cut < frame.size(); ++cut) {
        c.peer.Send(std::span(frame.data(), cut));
        c.peer.Send(std::span(frame.data() + cut, frame.size() - cut));
        expected.push_back("split(payload)");
    }
    // And one byte per write.
    for (std::uint8_t b : frame) c.peer.Send(std::span(&b, 1));
    expected.push_back("split(payload)");
    EXPECT_EQ(c.recorder.WaitFor(expected.size()), expected);
}

TEST(Client, FramesLongerThanOneReadArriveWhole) {
    Connected c;
    c.Record({"long"});
    const std::string text(5000, 'x');
    // The second frame follows directly, so what the client reads past the end of the first must
    // be kept for it.
    c.peer.Send(Cat({Frame("long", {NetValue(text)}), Frame("long", {NetValue(1)})}));
    const auto calls = c.recorder.WaitFor(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "long(" + text + ")");
    EXPECT_EQ(calls[1], "long(1)");
}

TEST(Client, BytesThatCannotBeFollowedLoseTheConnectionOnce) {
    struct Case {
        const char* label;
        Bytes bytes;
        const char* reason;
    };
    // The length comes first, four bytes with the low one in front: 03 00 00 00 announces three
    // payload bytes. The first two cases break the length, so the next frame cannot be located;
    // the last two break the payload, and the client gives up there as well.
    const Case cases[] = {
        {"negative length", {0xFE, 0xFF, 0xFF, 0xFF}, "frame length is negative"},
        {"length above the maximum", {0x01, 0x00, 0x10, 0x00}, "exceeds the maximum"},
        {"payload that does not decode",
         {0x03, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03},
         "a frame does not decode: "},
        {"empty payload", {0x00, 0x00, 0x00, 0x00}, "a frame does not decode: empty payload"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        engine::LogCapture log;
        Connected c;
        c.Record({"after"});
        c.peer.Send(Cat({Frame("after", {NetValue(1)}), k.bytes, Frame("after", {NetValue(2)})}));
        ASSERT_TRUE(WaitForLog(log, "Client connection lost"));
        // One warning, with the reason; the client says the same when asked.
        const auto warnings = log.texts(engine::LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind("Client connection lost, the receive loop ended: ", 0), 0u)
            << warnings[0];
        EXPECT_NE(warnings[0].find(k.reason), std::string::npos) << warnings[0];
        ASSERT_TRUE(c.client.lostReason());
        EXPECT_EQ("Client connection lost, the receive loop ended: " + *c.client.lostReason(),
                  warnings[0]);
        EXPECT_FALSE(c.client.IsReceiving());
        EXPECT_FALSE(c.client.connected);
        // The frame before the bad one came; the one after it did not.
        EXPECT_EQ(c.recorder.calls(), (std::vector<std::string>{"after(1)"}));
        // Lost is not closed: nothing was called, and sends still go out.
        EXPECT_EQ(c.disconnectedCalls, 0);
        // connected is false by now, yet Emit does not go by it: it writes while the socket is
        // open, and here the peer is still reading.
        c.client.Emit("still", NetValue(3));
        EXPECT_EQ(Client::FromByteArray(c.peer.ReadFrame()),
                  NetEvent("still", std::vector<NetValue>{NetValue(3)}));
        EXPECT_EQ(c.disconnectedCalls, 0);
    }
}

TEST(Client, ConnectingAgainForgetsALostConnection) {
    engine::LogCapture log;
    Connected c;
    c.peer.Send(Bytes{0x00, 0x00, 0x00, 0x00});
    ASSERT_TRUE(WaitUntil([&] { return c.client.lostReason().has_value(); }));
    LoopbackPeer next;
    // No Disconnect first: ConnectTo itself drops the old state and the stored reason, and starts
    // a new receive loop.
    c.client.ConnectTo("127.0.0.1", next.port());
    next.Accept();
    EXPECT_TRUE(c.client.connected);
    EXPECT_EQ(c.client.lostReason(), std::nullopt);
    EXPECT_TRUE(c.client.IsReceiving());
}

TEST(Client, MaxFrameSizeIsASetting) {
    engine::LogCapture log;
    Connected c;
    c.Record({"big"});
    // Takes effect on the open connection. The first text is 1000 long and its frame stays under
    // 2000, the second is 3000 and goes over.
    c.client.SetMaxFrameSize(2000);
    c.peer.Send(Frame("big", {NetValue(std::string(1000, 'b'))}));
    c.recorder.WaitFor(1);
    c.peer.Send(Frame("big", {NetValue(std::string(3000, 'b'))}));
    ASSERT_TRUE(WaitForLog(log, "exceeds the maximum of 2000 bytes"));
    EXPECT_EQ(c.recorder.calls().size(), 1u);
}

TEST(Client, AFailingHandlerLosesItsEventAndTheLoopGoesOn) {
    struct Case {
        const char* label;
        Client::NetEventDelegate handler;
        Data data;
        const char* warning;
    };
    // The second case indexes an empty array, whose message depends on the standard library, so
    // warnings are compared by their beginning. The third throws an int, which carries no message,
    // and gets a fixed text.
    const Case cases[] = {
        {"an argument of another kind", [](const Data& d) { (void)d.value().at(0).AsString(); },
         std::vector<NetValue>{NetValue(5)},
         "Client dropped \"boom\": event argument is Int32, not String"},
        {"no argument", [](const Data& d) { (void)d.value().at(0).AsInt32(); },
         std::vector<NetValue>{}, "Client dropped \"boom\": "},
        {"a failure of no standard kind", [](const Data&) { throw 42; },
         std::vector<NetValue>{NetValue(5)}, "Client dropped \"boom\": a non-standard exception"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        engine::LogCapture log;
        Connected c;
        // Registered ahead of the recorder, so that a recorded boom proves the failure did not
        // stop the handlers behind it.
        c.client.On("boom", k.handler);
        c.Record({"boom", "after"});
        c.peer.Send(Cat({Frame("boom", k.data.value()), Frame("after", {NetValue(1)})}));
        // The handler after the failing one still had the event, and the next frame came.
        EXPECT_EQ(c.recorder.WaitFor(2),
                  (std::vector<std::string>{k.data->empty() ? "boom()" : "boom(5)", "after(1)"}));
        const auto warnings = log.texts(engine::LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind(k.warning, 0), 0u) << warnings[0];
        EXPECT_TRUE(c.client.IsReceiving());
        EXPECT_TRUE(c.client.connected);
        EXPECT_EQ(c.client.lostReason(), std::nullopt);
        EXPECT_EQ(c.disconnectedCalls, 0);
    }
}

TEST(Client, SeveralFailingHandlersOfOneEventMakeOneWarning) {
    engine::LogCapture log;
    Connected c;
    // The three handlers throw, record and throw. The warning quotes the first failure and counts
    // both, 2 of 3.
    c.client.On("boom", [](const Data&) { throw std::runtime_error("first"); });
    c.Record({"boom"});
    c.client.On("boom", [](const Data&) { throw std::runtime_error("second"); });
    c.Record({"after"});
    // after is the marker: once it is recorded, boom has been dealt with and its warning is in the
    // log.
    c.peer.Send(Cat({Frame("boom"), Frame("after")}));
    EXPECT_EQ(c.recorder.WaitFor(2), (std::vector<std::string>{"boom(0)", "after(0)"}));
    EXPECT_EQ(log.texts(engine::LogType::Warning),
              std::vector<std::string>{"Client dropped \"boom\": first (2 of 3 handlers failed)"});
}

TEST(Client, PeerClosingEndsTheLoopQuietly) {
    engine::LogCapture log;
    Connected c;
    c.Record({"last"});
    c.peer.Send(Frame("last"));
    c.recorder.WaitFor(1);
    c.peer.Close();
    ASSERT_TRUE(WaitUntil([&] { return !c.client.IsReceiving(); }));
    // A close between frames is a normal end and leaves connected true, so connected alone does
    // not tell whether events can still arrive; IsReceiving does.
    EXPECT_TRUE(c.client.connected);
    EXPECT_EQ(c.client.lostReason(), std::nullopt);
    EXPECT_EQ(c.disconnectedCalls, 0);
    EXPECT_EQ(log.CountContaining("receive loop ended"), 0);
}

TEST(Client, PeerClosingInsideAFrameIsWarned) {
    engine::LogCapture log;
    Connected c;
    const Bytes frame = Frame("cut");
    // All but the last byte, so the close leaves a frame unfinished, and that counts as a loss.
    c.peer.Send(std::span(frame.data(), frame.size() - 1));
    c.peer.Close();
    ASSERT_TRUE(WaitForLog(log, "the connection closed inside a frame"));
    EXPECT_FALSE(c.client.connected);
    EXPECT_EQ(c.client.lostReason(), "the connection closed inside a frame");
}

TEST(Client, AResetConnectionIsLost) {
    engine::LogCapture log;
    Connected c;
    c.peer.Close(/*reset=*/true);
    ASSERT_TRUE(WaitForLog(log, "Client connection lost, the receive loop ended: read failed"));
    EXPECT_FALSE(c.client.connected);
    ASSERT_TRUE(c.client.lostReason());
    EXPECT_EQ(c.client.lostReason()->rfind("read failed", 0), 0u);
    EXPECT_EQ(c.disconnectedCalls, 0);
}

TEST(Client, DisconnectWithAReadPendingEndsTheLoopQuietly) {
    engine::LogCapture log;
    Connected c;
    c.client.Disconnect();
    EXPECT_TRUE(c.peer.WaitForEndOfStream());
    // The client's own Disconnect ended the read, so this is no loss: no reason is kept and no
    // warning written.
    EXPECT_FALSE(c.client.IsReceiving());
    EXPECT_EQ(c.client.lostReason(), std::nullopt);
    EXPECT_EQ(log.CountContaining("receive loop ended"), 0);
}

TEST(Client, RegistrationDuringDispatchTakesEffectFromTheNextEvent) {
    Connected c;
    Recorder& r = c.recorder;
    Client& client = c.client;
    std::atomic<bool> added{false};
    client.On("e", [&](const Data&) {
        r.Add("outer");
        // exchange returns the old value, so only the first run registers. The second frame is
        // handled on the same thread after the first, so it does not matter that the wait below
        // may return before On has run.
        if (!added.exchange(true)) client.On("e", [&r](const Data&) { r.Add("inner"); });
    });
    c.peer.Send(Frame("e"));
    r.WaitFor(1);
    c.peer.Send(Frame("e"));
    EXPECT_EQ(r.WaitFor(3), (std::vector<std::string>{"outer", "outer", "inner"}));
}

TEST(Client, DisconnectFromAHandler) {
    engine::LogCapture log;
    Connected c;
    // Runs Disconnect on the receive thread, which therefore cannot wait for that thread to end;
    // it would be waiting for itself.
    c.client.On("bye", [&](const Data&) { c.client.Disconnect(); });
    c.peer.Send(Frame("bye"));
    EXPECT_TRUE(c.peer.WaitForEndOfStream());
    // The peer can see the end before the callback has run, so the count needs a wait of its own.
    ASSERT_TRUE(WaitUntil([&] { return c.disconnectedCalls == 1; }));
    EXPECT_FALSE(c.client.connected);
}

struct Owner {
    void Handle(const Data&) { ++calls; }
    void Other(const Data&) { ++calls; }
    std::atomic<int> calls{0};
};

void FreeHandler(const Data&) {}

TEST(Client, OffRemovesTheFirstEqualHandler) {
    Connected c;
    Owner a, b;
    Client& client = c.client;
    client.On("e", Client::NetEventDelegate(&a, &Owner::Handle));
    client.On("e", Client::NetEventDelegate(&b, &Owner::Handle));
    client.On("e", Client::NetEventDelegate(&a, &Owner::Handle));
    client.Off("e",
               Client::NetEventDelegate(&a, &Owner::Other));  // another method: nothing removed
    // Takes out one of the two entries for a and leaves the other, so a and b are called once
    // each. Off with a handler that is not in the list does nothing, but an unknown name throws.
    client.Off("e", Client::NetEventDelegate(&a, &Owner::Handle));
    c.Record({"e"});
    c.peer.Send(Frame("e"));
    c.recorder.WaitFor(1);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);

    EXPECT_THROW(client.Off("missing", Client::NetEventDelegate(&a, &Owner::Handle)),
                 std::out_of_range);
    client.On("free", FreeHandler);
    client.Off("free", FreeHandler);
    // The list went empty and the name with it.
    EXPECT_THROW(client.Off("free", FreeHandler), std::out_of_range);
}

TEST(Client, DelegateEquality) {
    Owner a, b;
    const Client::NetEventDelegate lambda = [](const Data&) {};
    // The copy is the point: a copied delegate equals its original.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const Client::NetEventDelegate copy = lambda;
    EXPECT_TRUE(Client::NetEventDelegate(&a, &Owner::Handle) ==
                Client::NetEventDelegate(&a, &Owner::Handle));
    EXPECT_FALSE(Client::NetEventDelegate(&a, &Owner::Handle) ==
                 Client::NetEventDelegate(&b, &Owner::Handle));
    EXPECT_FALSE(Client::NetEventDelegate(&a, &Owner::Handle) ==
                 Client::NetEventDelegate(&a, &Owner::Other));
    EXPECT_TRUE(Client::NetEventDelegate(FreeHandler) == Client::NetEventDelegate(FreeHandler));
    EXPECT_TRUE(copy == lambda);
    // Each lambda expression has its own type, so an equal body does not make them equal; the copy
    // above stays equal.
    EXPECT_FALSE(Client::NetEventDelegate([](const Data&) {}) == lambda);
    EXPECT_FALSE(Client::NetEventDelegate(FreeHandler) ==
                 Client::NetEventDelegate(&a, &Owner::Handle));
}

TEST(Client, OnWritesEventAddedToStandardOutput) {
    Client client;
    testing::internal::CaptureStdout();
    client.On("x", FreeHandler);
    client.On("x", FreeHandler);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Event added\nEvent added\n");
}

// Puts the console back for the tests after, whatever a test set.
struct ConsoleRestore {
    ~ConsoleRestore() { Client::SetConsole(&std::cout); }
};

TEST(Client, OnWritesEventAddedToTheConsoleItIsGivenOrNowhere) {
    const ConsoleRestore restore;
    EXPECT_EQ(Client::console(), &std::cout);
    std::ostringstream console;
    Client client;
    testing::internal::CaptureStdout();
    Client::SetConsole(&console);
    client.On("x", FreeHandler);
    Client other;  // the setting holds for every client, made before or after it
    other.On("y", FreeHandler);
    // From here On writes nowhere. In all, x and y go to console and z to standard output, which
    // makes two lines and one.
    Client::SetConsole(nullptr);
    client.On("x", FreeHandler);
    EXPECT_EQ(Client::console(), nullptr);
    Client::SetConsole(&std::cout);
    client.On("z", FreeHandler);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Event added\n");
    EXPECT_EQ(console.str(), "Event added\nEvent added\n");
}

TEST(Client, DestroyingAConnectedClientStopsItsReceiveThread) {
    LoopbackPeer peer;
    Recorder r;
    {
        Client client;
        client.On("e", [&r](const Data&) { r.Add("e"); });
        client.ConnectTo("127.0.0.1", peer.port());
        peer.Accept();
        peer.Send(Frame("e"));
        r.WaitFor(1);
    }
    // The destructor closes the connection without a Disconnect call. r is declared outside the
    // block, so it outlives the thread that writes to it.
    EXPECT_TRUE(peer.WaitForEndOfStream());
    EXPECT_EQ(r.calls().size(), 1u);
}

TEST(Client, DestroyingRightAfterADispatchIsSafe) {
    // The client goes at once when its handler has run, while the receive thread is still
    // finishing that read and starting the next: it must be done with the client before the
    // destructor returns. Many rounds, so the sanitizers see the two threads meet.
    for (int round = 0; round < 300; ++round) {
        LoopbackPeer peer;
        std::atomic<bool> handled{false};
        // On the heap, so that a late touch of the destroyed client is a use after free.
        auto client = std::make_unique<Client>();
        client->On("e", [&handled](const Data&) { handled = true; });
        client->ConnectTo("127.0.0.1", peer.port());
        peer.Accept();
        peer.Send(Frame("e"));
        while (!handled) std::this_thread::yield();
        // Runs as soon as the flag is seen, so the handler may still be returning on the other
        // thread.
        client.reset();
        ASSERT_TRUE(peer.WaitForEndOfStream()) << "round " << round;
    }
}

}  // namespace
