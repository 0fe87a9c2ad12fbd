#include "protocol/FrameSplitter.h"

#include <gtest/gtest.h>

#include "protocol/DecodeError.h"
#include "protocol/EventCodec.h"

namespace {

using protocol::DecodeError;
using protocol::FrameSplitter;
using protocol::NetEvent;
using protocol::NetValue;
using Bytes = std::vector<std::uint8_t>;

Bytes Frames(std::initializer_list<NetEvent> events) {
    Bytes out;
    for (const auto& e : events) {
        const Bytes f = protocol::EncodeFrame(e);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

// Takes out the complete frames and leaves a partial one inside for the next Append. A bad length
// passes out of here as the DecodeError thrown by Next.
std::vector<NetEvent> Drain(FrameSplitter& s) {
    std::vector<NetEvent> out;
    while (auto p = s.Next()) out.push_back(protocol::DecodeEvent(*p));
    return out;
}

TEST(FrameSplitter, ReassemblesFramesCutAtEveryByteBoundary) {
    const std::vector<NetEvent> events = {
        NetEvent("room_request", std::vector<NetValue>{NetValue(0)}),
        NetEvent("room_request_answer", std::vector<NetValue>{NetValue("ABCD")}),
        NetEvent("long", std::vector<NetValue>{NetValue(std::string(1500, 'q'))}),
    };
    const Bytes stream = Frames({events[0], events[1], events[2]});
    // Both ends are included, so one of the two Appends gets an empty span at cut 0 and at the
    // full length. Other cuts fall inside a length, inside a payload or between frames.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        FrameSplitter s;
        s.Append(std::span(stream.data(), cut));
        std::vector<NetEvent> got = Drain(s);
        s.Append(std::span(stream.data() + cut, stream.size() - cut));
        for (auto& e : Drain(s)) got.push_back(std::move(e));
        EXPECT_EQ(got, events);
        EXPECT_EQ(s.pending(), 0u);
    }
}

TEST(FrameSplitter, ByteAtATime) {
    const NetEvent e("event_light_value", std::vector<NetValue>{NetValue(0.75f)});
    const Bytes stream = Frames({e, e});
    FrameSplitter s;
    std::vector<NetEvent> got;
    for (std::uint8_t b : stream) {
        s.Append(std::span(&b, 1));
        for (auto& x : Drain(s)) got.push_back(std::move(x));
    }
    EXPECT_EQ(got, (std::vector<NetEvent>{e, e}));
}

TEST(FrameSplitter, RefusesBadLengthsAsSoonAsTheyArrive) {
    struct Case {
        const char* label;
        Bytes prefix;
        std::size_t max;
    };
    // Prefixes are little-endian: 01 00 10 00 is 0x00100001 = 1048577, one above 1 MiB, and 65 00
    // 00 00 is 101 against a maximum of 100. No payload follows, so Next has to refuse on these
    // four bytes alone.
    const Case cases[] = {
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF}, FrameSplitter::kDefaultMaxFrameSize},
        {"most negative", {0x00, 0x00, 0x00, 0x80}, FrameSplitter::kDefaultMaxFrameSize},
        {"above 1 MiB", {0x01, 0x00, 0x10, 0x00}, FrameSplitter::kDefaultMaxFrameSize},
        {"int32 max", {0xFF, 0xFF, 0xFF, 0x7F}, FrameSplitter::kDefaultMaxFrameSize},
        {"above a smaller setting", {0x65, 0x00, 0x00, 0x00}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FrameSplitter s(c.max);
        s.Append(c.prefix);
        EXPECT_THROW(s.Next(), DecodeError);
    }
    FrameSplitter exact(100);
    exact.Append(Bytes{0x64, 0, 0, 0});
    EXPECT_FALSE(exact.Next().has_value());  // 100 is allowed and simply not complete yet
    // The length still counts as pending while its payload is awaited.
    EXPECT_EQ(exact.pending(), 4u);
}

TEST(FrameSplitter, GoodFramesBeforeABadLengthAreHandedOut) {
    Bytes stream = Frames({NetEvent("a", std::nullopt)});
    stream.insert(stream.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    FrameSplitter s;
    s.Append(stream);
    // The bad length is already buffered at this call, yet only the following call may throw.
    ASSERT_TRUE(s.Next().has_value());
    EXPECT_THROW(s.Next(), DecodeError);
}

TEST(FrameSplitter, ZeroLengthFrameIsAnEmptyPayload) {
    FrameSplitter s;
    s.Append(Bytes{0, 0, 0, 0});
    const auto p = s.Next();
    // Ends the test before an empty p could be dereferenced. An empty payload is a result,
    // distinct from the nullopt that means no frame.
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->empty());
    EXPECT_FALSE(s.Next().has_value());
}

}  // namespace
