#include "game/event_client/DnsResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "engine/log/LogCapture.h"
#include "protocol/DecodeError.h"
#include "tests/support/net/DnsAnswerBuilder.h"
#include "tests/support/net/UdpResponder.h"

namespace Netwoking {
// Reaches the resolver's private steps for the tests.
struct DnsResolverAccess {
    static std::vector<std::uint8_t> BuildDnsQuery(std::string_view domain, std::uint16_t type) {
        return DnsResolver::BuildDnsQuery(domain, type);
    }
    static std::vector<SrvRecord> ParseSrvRecords(std::span<const std::uint8_t> response) {
        return DnsResolver::ParseSrvRecords(response);
    }
    static std::string ReadDomainName(std::span<const std::uint8_t> response,
                                      std::size_t& position) {
        return DnsResolver::ReadDomainName(response, position);
    }
};
}  // namespace Netwoking

namespace {

using galley_test::DnsAnswerBuilder;
using galley_test::UdpResponder;
using Netwoking::DnsResolver;
using Netwoking::DnsResolverAccess;
using Netwoking::SrvRecord;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kQuestion = "_quellamarin._tcp.galley.test";

// Sets GALLEY_DNS_SERVER for the life of the object.
class ScopedDnsServer {
public:
    explicit ScopedDnsServer(const std::string& value) {
        ::setenv("GALLEY_DNS_SERVER", value.c_str(), 1);
    }
    ~ScopedDnsServer() { ::unsetenv("GALLEY_DNS_SERVER"); }
};

engine::sockets::IpEndpoint Loopback(std::uint16_t port) {
    return {{127, 0, 0, 1}, port};
}

TEST(DnsResolverQuery, MatchesTheDatagramLayout) {
    const Bytes q = DnsResolverAccess::BuildDnsQuery(kQuestion, 33);
    const Bytes expectedAfterId = DnsAnswerBuilder()
                                      .U16(0x0100)  // flags: RD
                                      .U16(1)       // QDCOUNT
                                      .U16(0)       // ANCOUNT
                                      .U16(0)       // NSCOUNT
                                      .U16(0)       // ARCOUNT
                                      .Name(kQuestion)
                                      .U16(33)  // QTYPE SRV
                                      .U16(1)   // QCLASS IN
                                      .bytes;
    ASSERT_EQ(q.size(), expectedAfterId.size() + 2);
    EXPECT_EQ(Bytes(q.begin() + 2, q.end()), expectedAfterId);
}

TEST(DnsResolverQuery, IdsAreFreshAndNeverAllOnes) {
    std::set<int> ids;
    for (int i = 0; i < 200; ++i) {
        const Bytes q = DnsResolverAccess::BuildDnsQuery("a", 33);
        const int id = q[0] << 8 | q[1];
        EXPECT_NE(id, 0xFFFF);
        ids.insert(id);
    }
    EXPECT_GT(ids.size(), 150u);  // 200 draws from 65535 values: repeats are rare
}

TEST(DnsResolverQuery, EmptyPartsBecomeZeroLengthLabels) {
    const Bytes q = DnsResolverAccess::BuildDnsQuery("a..b", 33);
    EXPECT_EQ(Bytes(q.begin() + 12, q.end()), (Bytes{1, 'a', 0, 1, 'b', 0, 0, 33, 0, 1}));
}

TEST(DnsResolverQuery, RefusesNamesThatCannotBeEncoded) {
    EXPECT_THROW(DnsResolverAccess::BuildDnsQuery(std::string(64, 'a') + ".test", 33),
                 std::invalid_argument);
    EXPECT_THROW(DnsResolverAccess::BuildDnsQuery("caf\xC3\xA9.test", 33), std::invalid_argument);
    std::string longName;
    for (int i = 0; i < 5; ++i) longName += std::string(60, 'a') + ".";
    EXPECT_THROW(DnsResolverAccess::BuildDnsQuery(longName, 33), std::invalid_argument);
    EXPECT_NO_THROW(DnsResolverAccess::BuildDnsQuery(std::string(63, 'a') + ".test", 33));
}

// An answer to kQuestion: header, question (at offset 12), then the records the case adds.
DnsAnswerBuilder Answer(std::uint16_t id = 0x1234) {
    DnsAnswerBuilder b;
    b.Header(id).Question(kQuestion);
    return b;
}

struct ParseCase {
    const char* label;
    Bytes answer;
    std::vector<SrvRecord> expected;
};

TEST(DnsResolverParse, WalksEverySection) {
    const std::uint16_t q = 12;  // offset of the question name
    const ParseCase cases[] = {
        {"owner is a pointer to the question",
         Answer()
             .Pointer(q)
             .Fixed(33, 6 + DnsAnswerBuilder::NameLength("relay.galley.test"))
             .SrvData(10, 5, 4000, "relay.galley.test")
             .bytes,
         {{10, 5, 4000, "relay.galley.test"}}},
        {"an A record before the SRV record",
         Answer()
             .Pointer(q)
             .Fixed(1, 4)
             .Raw({127, 0, 0, 1})
             .Pointer(q)
             .Fixed(33, 6 + DnsAnswerBuilder::NameLength("r.test"))
             .SrvData(1, 2, 3, "r.test")
             .bytes,
         {{1, 2, 3, "r.test"}}},
        {"target as labels then a pointer",
         // "relay" then a pointer to "galley.test" inside the question (12 + 1 + 12 + 1 + 4)
         Answer()
             .Pointer(q)
             .Fixed(33, 6 + 6 + 2)
             .U16(0)
             .U16(0)
             .U16(443)
             .Name("relay", false)
             .Pointer(30)
             .bytes,
         {{0, 0, 443, "relay.galley.test"}}},
        {"records stay in answer order",
         Answer()
             .Pointer(q)
             .Fixed(33, 6 + 5)
             .SrvData(20, 0, 1, "b.c")
             .Pointer(q)
             .Fixed(33, 6 + 5)
             .SrvData(10, 0, 2, "d.e")
             .bytes,
         {{20, 0, 1, "b.c"}, {10, 0, 2, "d.e"}}},
        {"additional section after the answer",
         DnsAnswerBuilder()
             .Header(1, 1, 1, 1)
             .Question(kQuestion)
             .Pointer(q)
             .Fixed(33, 6 + 5)
             .SrvData(1, 1, 1, "a.b")  // answer
             .Name("galley.test")
             .Fixed(2, 6)
             .Name("ns.x")  // authority: NS
             .Pointer(q)
             .Fixed(33, 6 + 5)
             .SrvData(2, 2, 2, "c.d")  // additional
             .bytes,
         {{1, 1, 1, "a.b"}, {2, 2, 2, "c.d"}}},
        {"header and question only", Answer().bytes, {}},
        {"name error with an SOA in authority",
         DnsAnswerBuilder()
             .Header(1, 0, 1, 0, 0x8183)
             .Question(kQuestion)
             .Name("galley.test")
             .Fixed(6, 4 + 4 + 20)
             .Name("ns")
             .Name("me")
             .U32(1)
             .U32(2)
             .U32(3)
             .U32(4)
             .U32(5)
             .bytes,
         {}},
        {"root target",
         Answer().Pointer(q).Fixed(33, 7).U16(0).U16(0).U16(0).U8(0).bytes,
         {{0, 0, 0, ""}}},
        // An SRV record ends where its target ends, whatever its RDLENGTH says.
        {"SRV RDLENGTH shorter than its data",
         Answer().Pointer(q).Fixed(33, 8).SrvData(1, 1, 1, "abc").bytes,
         {{1, 1, 1, "abc"}}},
        {"SRV RDLENGTH zero, another record after it",
         Answer()
             .Pointer(q)
             .Fixed(33, 0)
             .SrvData(1, 2, 3, "a.b")
             .Pointer(q)
             .Fixed(33, 6 + 5)
             .SrvData(4, 5, 6, "c.d")
             .bytes,
         {{1, 2, 3, "a.b"}, {4, 5, 6, "c.d"}}},
        {"SRV RDLENGTH longer than its data, another record after it",
         Answer()
             .Pointer(q)
             .Fixed(33, 6 + 5 + 16)
             .SrvData(1, 2, 3, "a.b")
             .Pointer(q)
             .Fixed(33, 6 + 5)
             .SrvData(4, 5, 6, "c.d")
             .bytes,
         {{1, 2, 3, "a.b"}, {4, 5, 6, "c.d"}}},
        {"SRV RDLENGTH past the end of the answer",
         Answer().Pointer(q).Fixed(33, 0xFFFF).SrvData(7, 8, 9, "e.f").bytes,
         {{7, 8, 9, "e.f"}}},
        {"pointer chain",
         // the target points at the owner name of the record, which points at the question
         Answer()
             .Name("x", false)
             .Pointer(q)
             .Fixed(33, 8)
             .U16(1)
             .U16(1)
             .U16(1)
             .Pointer(q + static_cast<std::uint16_t>(kQuestion.size()) + 2 + 4)
             .bytes,
         {{1, 1, 1, "x._quellamarin._tcp.galley.test"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            EXPECT_EQ(DnsResolverAccess::ParseSrvRecords(c.answer), c.expected);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(DnsResolverParse, RefusesMalformedAnswers) {
    const std::uint16_t q = 12;
    const std::uint16_t srvAt =
        static_cast<std::uint16_t>(12 + kQuestion.size() + 2 + 4);  // first record
    const ParseCase cases[] = {
        {"empty", {}, {}},
        {"shorter than a header", Bytes(11, 0), {}},
        {"question without its end", DnsAnswerBuilder().Header(1).Raw({3, 'a', 'b'}).bytes, {}},
        {"question without type and class",
         DnsAnswerBuilder().Header(1).Name("a").U16(33).bytes,
         {}},
        {"record cut inside its fixed part", Answer().Pointer(q).U16(33).U16(1).bytes, {}},
        {"record data past the end", Answer().Pointer(q).Fixed(1, 10).Raw({1, 2, 3}).bytes, {}},
        {"SRV data shorter than its fields",
         Answer().Pointer(q).Fixed(33, 4).U16(1).U16(2).bytes,
         {}},
        {"target pointer to a later offset",
         Answer().Pointer(q).Fixed(33, 8).U16(1).U16(1).U16(1).Pointer(500).bytes,
         {}},
        {"target pointer to itself",
         Answer()
             .Pointer(q)
             .Fixed(33, 8)
             .U16(1)
             .U16(1)
             .U16(1)
             .Pointer(static_cast<std::uint16_t>(srvAt + 2 + 10 + 6))
             .bytes,
         {}},
        {"pointers looping through labels",
         // target: "a" then a pointer back to that same "a"
         Answer()
             .Pointer(q)
             .Fixed(33, 10)
             .U16(1)
             .U16(1)
             .U16(1)
             .Name("a", false)
             .Pointer(static_cast<std::uint16_t>(srvAt + 2 + 10 + 6))
             .bytes,
         {}},
        {"reserved label type",
         Answer().Pointer(q).Fixed(33, 7).U16(1).U16(1).U16(1).U8(0x40).bytes,
         {}},
        {"owner with reserved label type", Answer().U8(0x80).Fixed(1, 0).bytes, {}},
        {"NUL inside a target label",
         Answer().Pointer(q).Fixed(33, 10).U16(1).U16(1).U16(1).Raw({2, 'a', 0, 0}).bytes,
         {}},
        {"target name longer than 253",
         [] {
             DnsAnswerBuilder b = Answer();
             b.Pointer(12).Fixed(33, 6 + 5 * 64 + 1).U16(1).U16(1).U16(1);
             for (int i = 0; i < 5; ++i) b.Name(std::string(63, 'a'), false);
             b.U8(0);
             return b.bytes;
         }(),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_THROW(DnsResolverAccess::ParseSrvRecords(c.answer), protocol::DecodeError);
    }
}

TEST(DnsResolverParse, EveryCutOffAnswerFailsOrGivesAPrefix) {
    const Bytes full = Answer()
                           .Pointer(12)
                           .Fixed(33, 6 + 6 + 2)
                           .U16(1)
                           .U16(2)
                           .U16(3)
                           .Name("relay", false)
                           .Pointer(30)
                           .Pointer(12)
                           .Fixed(1, 4)
                           .Raw({10, 0, 0, 1})
                           .Pointer(12)
                           .Fixed(33, 6 + 5)
                           .SrvData(4, 5, 6, "b.c")
                           .bytes;
    const auto all = DnsResolverAccess::ParseSrvRecords(full);
    ASSERT_EQ(all.size(), 2u);
    for (std::size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        try {
            const auto some = DnsResolverAccess::ParseSrvRecords(std::span(full.data(), n));
            ASSERT_LE(some.size(), all.size());
            EXPECT_TRUE(std::equal(some.begin(), some.end(), all.begin()));
        } catch (const protocol::DecodeError&) {
        }
    }
}

TEST(DnsResolverParse, ReadDomainNameMovesPastThePointer) {
    const Bytes msg =
        DnsAnswerBuilder().Name("galley.test").Name("relay", false).Pointer(0).U8(0xEE).bytes;
    std::size_t pos = 13;
    EXPECT_EQ(DnsResolverAccess::ReadDomainName(msg, pos), "relay.galley.test");
    EXPECT_EQ(pos, 13u + 6 + 2);
    pos = 0;
    EXPECT_EQ(DnsResolverAccess::ReadDomainName(msg, pos), "galley.test");
    EXPECT_EQ(pos, 13u);
}

// ---------------------------------------------------------------------------------------------
// Against a scripted UDP server.

Bytes ReplyTo(const Bytes& query, std::uint16_t idDelta = 0, std::uint16_t flags = 0x8180,
              std::uint16_t port = 7000) {
    const std::uint16_t id = static_cast<std::uint16_t>(((query[0] << 8) | query[1]) + idDelta);
    return DnsAnswerBuilder()
        .Header(id, 1, 0, 0, flags)
        .Question(kQuestion)
        .Pointer(12)
        .Fixed(33, 6 + DnsAnswerBuilder::NameLength("relay.galley.test"))
        .SrvData(5, 6, port, "relay.galley.test")
        .bytes;
}

// Long enough for an answer on loopback to arrive however loaded the machine; only cases that
// expect no usable answer wait it out.
constexpr std::chrono::milliseconds kShortBound{300};

TEST(DnsResolverExchange, UsesTheAnswerToItsQuery) {
    engine::LogCapture log;
    UdpResponder server([](const Bytes& query) { return ReplyTo(query); });
    const auto records = DnsResolver::GetSrvRecords("galley.test", Loopback(server.port()));
    EXPECT_EQ(records, (std::vector<SrvRecord>{{5, 6, 7000, "relay.galley.test"}}));
    EXPECT_TRUE(log.Contains("127.0.0.1:" + std::to_string(server.port())));
    ASSERT_EQ(server.queries().size(), 1u);
    const Bytes sent = server.queries()[0];
    EXPECT_EQ(Bytes(sent.begin() + 12, sent.end() - 4), DnsAnswerBuilder().Name(kQuestion).bytes);
}

TEST(DnsResolverExchange, AsksTheServerOfTheSetting) {
    UdpResponder server([](const Bytes& query) { return ReplyTo(query); });
    ScopedDnsServer setting("127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(DnsResolver::GetSystemDnsServer(), Loopback(server.port()));
    EXPECT_EQ(DnsResolver::GetSrvRecords("galley.test").size(), 1u);
}

TEST(DnsResolverExchange, FailsOnBadAnswers) {
    struct Case {
        const char* label;
        UdpResponder::Script script;
        const char* message;
    };
    const Case cases[] = {
        {"another ID", [](const Bytes& q) { return ReplyTo(q, 1); }, "ID does not match"},
        {"a zero-byte datagram", [](const Bytes&) { return Bytes{}; }, "shorter than its ID"},
        {"a one-byte datagram", [](const Bytes& q) { return Bytes{q[0]}; }, "shorter than its ID"},
        {"only the ID",
         [](const Bytes& q) {
             return Bytes{q[0], q[1]};
         },
         "Malformed DNS answer"},
        {"a cut-off record",
         [](const Bytes& q) {
             Bytes r = ReplyTo(q);
             r.resize(r.size() - 3);
             return r;
         },
         "Malformed DNS answer"},
        {"a forward pointer",
         [](const Bytes& q) {
             const std::uint16_t id = static_cast<std::uint16_t>((q[0] << 8) | q[1]);
             return DnsAnswerBuilder()
                 .Header(id)
                 .Question(kQuestion)
                 .Pointer(12)
                 .Fixed(33, 8)
                 .U16(1)
                 .U16(1)
                 .U16(1)
                 .Pointer(400)
                 .bytes;
         },
         "earlier offset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UdpResponder server(c.script);
        try {
            DnsResolver::GetSrvRecords("galley.test", Loopback(server.port()), kShortBound);
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(
                          "DNS server 127.0.0.1:" + std::to_string(server.port()), 0),
                      0u)
                << e.what();
        }
    }
}

TEST(DnsResolverExchange, TruncatedAndErrorAnswersAreLoggedFailures) {
    // Each answer still carries an SRV record: a failure must not become a list of records, nor
    // an error answer an empty list.
    struct Case {
        const char* label;
        std::uint16_t flags;
        const char* message;
    };
    const Case cases[] = {
        {"truncated", 0x8380, "the answer is truncated (TC set)"},
        {"FORMERR", 0x8181, "FORMERR"},
        {"SERVFAIL", 0x8182, "the answer is an error, SERVFAIL"},
        {"NOTIMP", 0x8184, "NOTIMP"},
        {"REFUSED", 0x8185, "the answer is an error, REFUSED"},
        {"an unassigned code", 0x818B, "response code 11"},
        {"an error code and truncated", 0x8382, "SERVFAIL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::LogCapture log;
        UdpResponder server([&c](const Bytes& q) { return ReplyTo(q, 0, c.flags); });
        const std::string asked = "DNS server 127.0.0.1:" + std::to_string(server.port()) + ": ";
        try {
            const auto records =
                DnsResolver::GetSrvRecords("galley.test", Loopback(server.port()), kShortBound);
            ADD_FAILURE() << "no failure, " << records.size() << " records";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(asked, 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            const auto warnings = log.texts(engine::LogType::Warning);
            EXPECT_EQ(std::count(warnings.begin(), warnings.end(), what), 1) << what;
        }
    }
}

TEST(DnsResolverExchange, ANameThatDoesNotExistHasNoRecords) {
    // NXDOMAIN is the server's answer that the name has no records, not a failed lookup.
    engine::LogCapture log;
    UdpResponder server([](const Bytes& q) {
        const std::uint16_t id = static_cast<std::uint16_t>((q[0] << 8) | q[1]);
        return DnsAnswerBuilder().Header(id, 0, 0, 0, 0x8183).Question(kQuestion).bytes;
    });
    EXPECT_TRUE(
        DnsResolver::GetSrvRecords("galley.test", Loopback(server.port()), kShortBound).empty());
    EXPECT_TRUE(log.texts(engine::LogType::Warning).empty());
}

TEST(DnsResolverExchange, StrayDatagramsAreDiscardedAndTheWaitGoesOn) {
    using Reply = UdpResponder::Reply;
    const auto wrongId = [](const Bytes& q) { return Reply{ReplyTo(q, 1, 0x8180, 1111)}; };
    const auto right = [](const Bytes& q) { return Reply{ReplyTo(q)}; };
    struct Case {
        const char* label;
        std::function<std::vector<Reply>(const Bytes&)> replies;
        int discardedIds;
    };
    const Case cases[] = {
        {"a late answer with another ID, then the answer",
         [&](const Bytes& q) {
             return std::vector<Reply>{wrongId(q), right(q)};
         },
         1},
        {"a datagram from another port with the right ID, then the answer",
         [&](const Bytes& q) {
             return std::vector<Reply>{{ReplyTo(q, 0, 0x8180, 2222), true}, right(q)};
         },
         0},
        {"an error answer from another port, then the answer",
         [&](const Bytes& q) {
             return std::vector<Reply>{{ReplyTo(q, 0, 0x8183), true}, right(q)};
         },
         0},
        {"several strays of both kinds, then the answer",
         [&](const Bytes& q) {
             return std::vector<Reply>{wrongId(q),
                                       {ReplyTo(q, 0, 0x8180, 2222), true},
                                       wrongId(q),
                                       Reply{Bytes{0xFF}, true},
                                       right(q)};
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine::LogCapture log;
        UdpResponder server{UdpResponder::Replies(c.replies)};
        try {
            EXPECT_EQ(DnsResolver::GetSrvRecords("galley.test", Loopback(server.port())),
                      (std::vector<SrvRecord>{{5, 6, 7000, "relay.galley.test"}}));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(log.CountContaining("discarded a datagram: ID does not match the query"),
                  c.discardedIds);
        EXPECT_EQ(server.queries().size(), 1u);
    }
}

TEST(DnsResolverExchange, OnlyStrayDatagramsFailAtTheBound) {
    UdpResponder server{UdpResponder::Replies([](const Bytes& q) {
        return std::vector<UdpResponder::Reply>{
            {ReplyTo(q, 1)}, {ReplyTo(q), true}, {ReplyTo(q, 2)}};
    })};
    try {
        DnsResolver::GetSrvRecords("galley.test", Loopback(server.port()), kShortBound);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("DNS server 127.0.0.1:" + std::to_string(server.port()) +
                                 " did not answer within 300 ms",
                             0),
                  0u)
            << what;
        EXPECT_NE(what.find("2 datagrams discarded"), std::string::npos) << what;
    }
    EXPECT_EQ(server.queries().size(), 1u);
}

TEST(DnsResolverExchange, SilentServerFailsAfterTheBound) {
    UdpResponder server([](const Bytes&) { return std::nullopt; });
    EXPECT_THROW(DnsResolver::GetSrvRecords("galley.test", Loopback(server.port())),
                 std::runtime_error);
    EXPECT_EQ(server.queries().size(), 1u);
}

TEST(DnsResolverExchange, NothingListeningFails) {
    int port;
    {
        UdpResponder gone([](const Bytes&) { return std::nullopt; });
        port = gone.port();
    }
    // The refusal comes back as an ICMP error on the connected socket, or as silence; either
    // way the failure says which server it was.
    try {
        DnsResolver::GetSrvRecords("galley.test", Loopback(static_cast<std::uint16_t>(port)),
                                   kShortBound);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("DNS server 127.0.0.1:" + std::to_string(port), 0),
                  0u)
            << e.what();
    }
}

TEST(DnsResolverSystem, MalformedSettingIsAnError) {
    for (const char* value :
         {"localhost", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:65536", "::1", "1.2.3"}) {
        SCOPED_TRACE(value);
        ScopedDnsServer setting(value);
        EXPECT_THROW(DnsResolver::GetSystemDnsServer(), std::invalid_argument);
    }
}

TEST(DnsResolverSystem, SettingDefaultsToPort53) {
    ScopedDnsServer setting("10.1.2.3");
    EXPECT_EQ(DnsResolver::GetSystemDnsServer(), (engine::sockets::IpEndpoint{{10, 1, 2, 3}, 53}));
}

}  // namespace
