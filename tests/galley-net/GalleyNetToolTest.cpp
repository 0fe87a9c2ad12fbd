/*
 * The tests run the command line tool inside the test process, with string streams in place of
 * standard input, output and error, and check the exit status together with both outputs. For
 * encode, the expected bytes come from the protocol codec itself, so these tests tie the tool to
 * the codec and not to a fixed byte layout. For srv, a UDP responder on the loopback address plays
 * the DNS server and answers with packets built by hand. Across the commands, status 0 means
 * success, 1 means that the input or the server failed, and 2 means that the command line was
 * wrong.
 */
#include "apps/galley-net/GalleyNetTool.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "protocol/EventCodec.h"
#include "tests/protocol/support/NrbfBuilder.h"
#include "tests/support/net/DnsAnswerBuilder.h"
#include "tests/support/net/UdpResponder.h"

namespace {

using galley::GalleyNetTool;
using protocol::NetEvent;
using protocol::NetValue;
using Bytes = std::vector<std::uint8_t>;

// What one run of the tool left behind: its exit status and the full text of both output streams.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Leaves the terminal argument of Run at its default, under which encode writes its binary output
// without being forced.
Result RunTool(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = GalleyNetTool::Run(args, in, out, err);
    return {status, out.str(), err.str()};
}

// Copies by range and not as a C string, so zero bytes inside a payload or a length prefix are
// kept.
std::string AsText(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

TEST(GalleyNetTool, EncodeWritesThePayload) {
    struct Case {
        std::vector<std::string> args;
        NetEvent expected;
    };
    // The cases cover each argument form: i: for Int32, down to its minimum, f: for float, s: for
    // text, which may be empty or hold spaces, and the bare word null. An event without arguments
    // carries an empty list, not an absent one. After "--", words that begin with dashes are taken
    // as the name, as with --odd.
    const Case cases[] = {
        {{"encode", "room_request", "i:0"},
         NetEvent("room_request", std::vector<NetValue>{NetValue(0)})},
        {{"encode", "event_light_value", "f:0.75"},
         NetEvent("event_light_value", std::vector<NetValue>{NetValue(0.75f)})},
        {{"encode", "room_join", "s:AB 12"},
         NetEvent("room_join", std::vector<NetValue>{NetValue("AB 12")})},
        {{"encode", "m", "null", "i:-2147483648", "s:"},
         NetEvent("m", std::vector<NetValue>{NetValue(),
                                             NetValue(std::numeric_limits<std::int32_t>::min()),
                                             NetValue("")})},
        {{"encode", "event_refill_recipe"},
         NetEvent("event_refill_recipe", std::vector<NetValue>{})},
        {{"encode", "--", "--odd", "s:--x"},
         NetEvent("--odd", std::vector<NetValue>{NetValue("--x")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Result r = RunTool(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, AsText(protocol::EncodeEvent(c.expected)));
    }
    // With --frame the output is the same event in the form EncodeFrame gives it, which decode
    // reads back with --frames.
    const Result framed = RunTool({"encode", "--frame", "room_request", "i:0"});
    EXPECT_EQ(framed.out, AsText(protocol::EncodeFrame(
                              NetEvent("room_request", std::vector<NetValue>{NetValue(0)}))));
}

TEST(GalleyNetTool, EncodeRefusesBadArguments) {
    // Among these, 2147483648 is one more than an Int32 can hold, 1e99 is beyond the range of a
    // float, and the byte C3 opens a two-byte UTF-8 sequence that never ends. The word null counts
    // only in lower case, and --frames is an option of decode, not of encode.
    const std::vector<std::vector<std::string>> cases = {
        {"encode"},
        {"encode", "n", "i:"},
        {"encode", "n", "i:2147483648"},
        {"encode", "n", "i:1.5"},
        {"encode", "n", "f:abc"},
        {"encode", "n", "f:1e99"},
        {"encode", "n", "x:1"},
        {"encode", "n", "NULL"},
        {"encode", "n", "s:\xC3"},
        {"encode", "--frames", "n"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        const Result r = RunTool(args);
        EXPECT_EQ(r.status, 2);
        // Arguments are refused as a whole: nothing may reach standard output, where a partial
        // payload could be piped onwards.
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(GalleyNetTool, DecodePrintsOneJsonLine) {
    const Bytes payload =
        protocol::EncodeEvent(NetEvent("room_request", std::vector<NetValue>{NetValue(0)}));
    const Result r = RunTool({"decode"}, AsText(payload));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"eventName\":\"room_request\",\"data\":[{\"type\":\"Int32\",\"value\":0}]}\n");
}

TEST(GalleyNetTool, DecodeTakesALongNullRun) {
    // [1, 300 nulls, 2] as a conforming writer puts it: the nulls are one ObjectNullMultiple.
    const Bytes payload = galley_test::ThreeHundredNulls();
    // The frame prefix below stores the size in a single byte, so this must hold first: 182 fits,
    // while a size above 255 would be cut short by the cast.
    ASSERT_EQ(payload.size(), 182u);
    std::string nulls;
    for (int i = 0; i < 300; ++i) nulls += ",{\"type\":\"Null\",\"value\":null}";
    const std::string expected =
        "{\"eventName\":\"sparse\",\"data\":[{\"type\":\"Int32\",\"value\":1}" + nulls +
        ",{\"type\":\"Int32\",\"value\":2}]}\n";
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"decode"}, {"decode", "--frames"}}) {
        SCOPED_TRACE(args.back());
        const bool framed = args.size() > 1;
        // The length prefix is four bytes with the lowest first, so 182 is written as 182, 0, 0,
        // 0.
        const Bytes prefix = {static_cast<std::uint8_t>(payload.size()), 0, 0, 0};
        const Result r = RunTool(args, (framed ? AsText(prefix) : "") + AsText(payload));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
    }
}

TEST(GalleyNetTool, DecodeNamesTheElementLimit) {
    // The array has 65537 elements, one more than the limit named in the message. Ref(4) points to
    // the array by its id, and the run of nulls matches the declared length, so the size is the
    // only thing wrong with the payload.
    const Bytes payload = galley_test::NrbfBuilder()
                              .Preamble()
                              .Str(3, "e")
                              .Ref(4)
                              .Array(4, 65537)
                              .Nulls(65537)
                              .End()
                              .bytes;
    const Result r = RunTool({"decode"}, AsText(payload));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("more than 65536 elements"), std::string::npos) << r.err;
}

TEST(GalleyNetTool, DecodeFramesPrintsEachEvent) {
    const Bytes a = protocol::EncodeFrame(NetEvent("a", std::vector<NetValue>{NetValue(1)}));
    // An event with no data at all prints null, unlike one with an empty list.
    const Bytes b = protocol::EncodeFrame(NetEvent("b", std::nullopt));
    const Result r = RunTool({"decode", "--frames"}, AsText(a) + AsText(b));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"eventName\":\"a\",\"data\":[{\"type\":\"Int32\",\"value\":1}]}\n"
              "{\"eventName\":\"b\",\"data\":null}\n");
}

TEST(GalleyNetTool, DecodeFailuresExitWithOne) {
    const Bytes good = protocol::EncodeFrame(NetEvent("a", std::nullopt));
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string input;
        const char* printed;  // lines printed before the failure
    };
    // These inputs fail with status 1 because the command line itself is in order. Four FF bytes
    // read as a signed 32-bit length give -1, and the cut-off frame lacks just its last byte.
    const Case cases[] = {
        {"empty payload", {"decode"}, "", ""},
        {"garbage payload", {"decode"}, "\x01\x02\x03", ""},
        {"payload with a frame prefix", {"decode"}, AsText(good), ""},
        {"cut-off frame", {"decode", "--frames"}, AsText(good).substr(0, good.size() - 1), ""},
        {"negative length after a good frame",
         {"decode", "--frames"},
         AsText(good) + "\xFF\xFF\xFF\xFF",
         "{\"eventName\":\"a\",\"data\":null}\n"},
        {"missing file", {"decode", "/nonexistent/galley.bin"}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Result r = RunTool(c.args, c.input);
        EXPECT_EQ(r.status, 1);
        // Events decoded before the failure stay printed: in the negative length case the line for
        // the good frame is still there, although the status is 1.
        EXPECT_EQ(r.out, c.printed);
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(GalleyNetTool, HelpOnEachCommand) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"encode", "--help"}, {"decode", "--help"}, {"srv", "--help"}}) {
        SCOPED_TRACE(args[0]);
        const Result r = RunTool(args);
        EXPECT_EQ(r.status, 0);
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the output begins with the usage text.
        EXPECT_EQ(r.out.rfind("usage: galley-net", 0), 0u);
    }
    // No command, an unknown command, a missing domain, an unusable server address and an option
    // without its value all count as wrong usage.
    EXPECT_EQ(RunTool({}).status, 2);
    EXPECT_EQ(RunTool({"frobnicate"}).status, 2);
    EXPECT_EQ(RunTool({"srv"}).status, 2);
    EXPECT_EQ(RunTool({"srv", "galley.test", "--dns", "nope"}).status, 2);
    EXPECT_EQ(RunTool({"srv", "galley.test", "--dns"}).status, 2);
}

TEST(GalleyNetTool, SrvPrintsRecordsInAnswerOrder) {
    galley_test::UdpResponder server([](const Bytes& q) {
        // The first two bytes of a DNS message are its id, high byte first, so 12 34 in hex gives
        // 1234. The answer repeats the id so that it can be matched to the query.
        const std::uint16_t id = static_cast<std::uint16_t>((q[0] << 8) | q[1]);
        // Pointer(12) is a compressed name that refers to the question's name, which starts right
        // after the 12-byte DNS header. Type 33 is SRV, and its data length is 6 bytes for
        // priority, weight and port plus 5 for the target: "a.b" is stored as 1, a, 1, b, 0.
        return galley_test::DnsAnswerBuilder()
            .Header(id, 2)
            .Question("_quellamarin._tcp.galley.test")
            .Pointer(12)
            .Fixed(33, 6 + 5)
            .SrvData(20, 1, 1001, "a.b")
            .Pointer(12)
            .Fixed(33, 6 + 5)
            .SrvData(10, 2, 1002, "c.d")
            .bytes;
    });
    const Result r =
        RunTool({"srv", "galley.test", "--dns", "127.0.0.1:" + std::to_string(server.port())});
    EXPECT_EQ(r.status, 0) << r.err;
    // The record with priority 20 stays ahead of the one with priority 10, so the tool must not
    // sort by priority.
    EXPECT_EQ(r.out, "20 1 1001 a.b\n10 2 1002 c.d\n");
}

TEST(GalleyNetTool, SrvFailureExitsWithOne) {
    // An empty datagram is an answer, but too short to hold even a DNS header. The test also
    // covers the --dns=value spelling.
    galley_test::UdpResponder server([](const Bytes&) { return Bytes{}; });
    const Result r =
        RunTool({"srv", "galley.test", "--dns=127.0.0.1:" + std::to_string(server.port())});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Malformed DNS answer"), std::string::npos) << r.err;
}

// An answer to the tool's query with the given flags and SRV records (port, target).
Bytes AnswerWith(const Bytes& q, std::uint16_t flags,
                 const std::vector<std::pair<std::uint16_t, std::string>>& records) {
    const std::uint16_t id = static_cast<std::uint16_t>((q[0] << 8) | q[1]);
    galley_test::DnsAnswerBuilder b;
    // The record count in the header comes from the list, so an empty list gives a well-formed
    // answer without records, as the error code cases need.
    b.Header(id, static_cast<std::uint16_t>(records.size()), 0, 0, flags)
        .Question("_quellamarin._tcp.galley.test");
    // The data length is written ahead of the data, so it has to be worked out from the target's
    // encoded length: 6 bytes of numbers plus the name.
    for (const auto& [port, target] : records)
        b.Pointer(12)
            .Fixed(33, 6 + galley_test::DnsAnswerBuilder::NameLength(target))
            .SrvData(1, 1, port, target);
    return b.bytes;
}

TEST(GalleyNetTool, SrvFailuresNameTheServer) {
    struct Case {
        const char* label;
        galley_test::UdpResponder::Script script;
        const char* reason;
    };
    // The flags differ from the plain answer 0x8180 in few bits. 0x8380 adds the truncation bit
    // 0x0200, and the lowest four bits hold the response code: 2 for SERVFAIL, 3 for NXDOMAIN, 5
    // for REFUSED. The truncated answer does carry a usable record, which shows that the tool
    // fails on the flag and does not print a partial list.
    const Case cases[] = {
        {"an answer without SRV records", [](const Bytes& q) { return AnswerWith(q, 0x8180, {}); },
         "holds no SRV record for _quellamarin._tcp.galley.test"},
        {"a truncated answer",
         [](const Bytes& q) {
             return AnswerWith(q, 0x8380, {{1001, "a.b"}});
         },
         "truncated"},
        // A name that does not exist has no records: the same message as an empty answer.
        {"NXDOMAIN", [](const Bytes& q) { return AnswerWith(q, 0x8183, {}); },
         "holds no SRV record for _quellamarin._tcp.galley.test"},
        {"SERVFAIL", [](const Bytes& q) { return AnswerWith(q, 0x8182, {}); }, "SERVFAIL"},
        {"REFUSED", [](const Bytes& q) { return AnswerWith(q, 0x8185, {}); }, "REFUSED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own responder and so its own port, which is why the address to look
        // for is built inside the loop.
        galley_test::UdpResponder server(c.script);
        const std::string dns = "127.0.0.1:" + std::to_string(server.port());
        const Result r = RunTool({"srv", "galley.test", "--dns", dns});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find("DNS server " + dns), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

TEST(GalleyNetTool, SrvRefusedQueryNamesTheServer) {
    std::uint16_t port;
    {
        // The responder exists only to obtain a port number. It is destroyed at the end of the
        // block, before the query is sent, so the port no longer has this listener behind it and
        // the script plays no part.
        galley_test::UdpResponder gone([](const Bytes&) { return std::nullopt; });
        port = gone.port();
    }
    const std::string dns = "127.0.0.1:" + std::to_string(port);
    const Result r = RunTool({"srv", "galley.test", "--dns", dns});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("galley-net srv: DNS server " + dns), std::string::npos) << r.err;
}

}  // namespace

namespace {

// Like RunTool with empty input, but tells the tool that its output is a terminal, which is what
// makes encode hold back binary data.
Result RunOnTerminal(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = GalleyNetTool::Run(args, in, out, err, /*outIsTerminal=*/true);
    return {status, out.str(), err.str()};
}

}  // namespace

TEST(GalleyNetTool, DashHIsHelpForEachCommandNotAName) {
    // In the last case -h follows an event name that is already complete, and help still wins over
    // encoding.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-h"}, {"encode", "-h"}, {"decode", "-h"}, {"srv", "-h"}, {"encode", "x", "-h"}}) {
        SCOPED_TRACE(args[0] + " " + args.back());
        const Result r = RunTool(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("usage: galley-net", 0), 0u) << r.out;
        // Help that was asked for is a result, not an error, so standard error stays empty.
        EXPECT_EQ(r.err, "");
    }
    // After "--", -h is a word like any other: the event's name.
    const Result named = RunTool({"encode", "--", "-h"});
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out, AsText(protocol::EncodeEvent(NetEvent("-h", std::vector<NetValue>{}))));
}

TEST(GalleyNetTool, WrongOptionsGiveTheUsageOnStandardErrorWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
        const char* usage;
    };
    // --frame belongs to encode and --frames to decode, and each command refuses the other's
    // spelling instead of accepting something close. In the last case --help is not swallowed as
    // the value of --dns, nor does it turn the run into a help request: the missing value is
    // reported.
    const Case cases[] = {
        {{"encode", "--frames", "n"}, "unknown option --frames", "usage: galley-net encode"},
        {{"decode", "--frame"}, "unknown option --frame", "usage: galley-net decode"},
        {{"encode", "--frame=yes", "n"}, "--frame takes no value", "usage: galley-net encode"},
        {{"srv", "galley.test", "--dns"}, "missing value for --dns", "usage: galley-net srv"},
        {{"srv", "galley.test", "--dns", "--help"},
         "missing value for --dns",
         "usage: galley-net srv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = RunTool(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The usage shown is that of the command in question, not the general one.
        EXPECT_NE(r.err.find(c.usage), std::string::npos) << r.err;
    }
}

TEST(GalleyNetTool, BinaryGoesToATerminalOnlyWhenAskedFor) {
    const Result refused = RunOnTerminal({"encode", "room_request", "i:0"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("standard output is a terminal"), std::string::npos);
    EXPECT_NE(refused.err.find("--force"), std::string::npos);
    // --force is accepted after the event's arguments too, and it changes only the permission: the
    // bytes are those a plain encode writes.
    const Result forced = RunOnTerminal({"encode", "room_request", "i:0", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, AsText(protocol::EncodeEvent(
                              NetEvent("room_request", std::vector<NetValue>{NetValue(0)}))));
    // Help is text: it goes to a terminal as it is.
    EXPECT_EQ(RunOnTerminal({"encode", "--help"}).status, 0);
}

TEST(GalleyNetTool, DecodeFailuresNameTheFrameAndItsOffset) {
    const Bytes good = protocol::EncodeFrame(NetEvent("a", std::nullopt));
    // The second frame starts where the first one ends, so the size of the good frame is the byte
    // offset that the messages for frame 2 must name.
    const std::string offset = std::to_string(good.size());
    struct Case {
        const char* label;
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> said;  // parts of the message
        // Whether the message should advise trying --frames. Only the case that feeds a whole
        // frame to plain decode expects it.
        bool suggestsFrames;
    };
    // Frames are counted from 1 and byte offsets from 0, so three bytes of garbage are "bytes 0 to
    // 3". The last input is given an explicit length of 7, four prefix bytes that say 3 and then
    // xyz, because a string built from the bare literal would stop at its first zero byte.
    const Case cases[] = {
        {"garbage payload",
         {"decode"},
         "\x01\x02\x03",
         {"in the payload (frame 1, bytes 0 to 3)"},
         false},
        {"a frame given as a payload", {"decode"}, AsText(good), {"frame 1"}, true},
        {"a cut-off frame after a good one",
         {"decode", "--frames"},
         AsText(good) + AsText(good).substr(0, good.size() - 1),
         {"in frame 2 at byte offset " + offset, "ends inside the frame"},
         false},
        {"a negative length after a good frame",
         {"decode", "--frames"},
         AsText(good) + "\xFF\xFF\xFF\xFF",
         {"in frame 2 at byte offset " + offset, "negative"},
         false},
        {"a frame that does not decode, first",
         {"decode", "--frames"},
         std::string("\x03\x00\x00\x00xyz", 7),
         {"in frame 1 at byte offset 0"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Result r = RunTool(c.args, c.input);
        EXPECT_EQ(r.status, 1);
        for (const auto& part : c.said) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
        // Checked in both directions: the hint must appear where it helps and must be absent for
        // the other failures.
        EXPECT_EQ(r.err.find("try --frames") != std::string::npos, c.suggestsFrames) << r.err;
    }
}
