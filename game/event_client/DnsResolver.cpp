#include "game/event_client/DnsResolver.h"

#include <random>
#include <stdexcept>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/sockets/Deadline.h"
#include "engine/sockets/DnsServerSetting.h"
#include "engine/sockets/NetworkInterface.h"
#include "engine/sockets/UdpSocket.h"
#include "protocol/ByteReader.h"

namespace Netwoking {

namespace {

using protocol::ByteReader;
using protocol::DecodeError;

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kMaxLabel = 63;
constexpr std::size_t kMaxEncodedName = 255;
constexpr std::size_t kMaxNameText = 253;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

bool IsPointer(std::uint8_t b) {
    return (b & 0xC0) == 0xC0;
}

// The 0x40 and 0x80 label types are obsolete or unassigned; no server sends them.
void CheckLabelType(std::uint8_t b) {
    if ((b & 0xC0) != 0) throw protocol::DecodeError("unsupported label type");
}

// Moves past a name without reading it: labels up to a zero byte, or up to a pointer, which
// always ends a name.
void SkipName(protocol::ByteReader& r) {
    for (;;) {
        const std::uint8_t b = r.ReadByte();
        if (IsPointer(b)) {
            r.Skip(1);
            return;
        }
        CheckLabelType(b);
        if (b == 0) return;
        r.Skip(b);
    }
}

std::uint16_t QueryId(std::span<const std::uint8_t> message) {
    return static_cast<std::uint16_t>((message[0] << 8) | message[1]);
}

std::string Hex16(std::uint16_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(v >> shift) & 15];
    return out;
}

// The first datagram with the query's ID. The socket is connected to the server, so datagrams
// from anywhere else never reach it; one with another ID (a late answer to an earlier query, a
// guess at ours) is discarded with a log line and the wait goes on until the deadline: a stray
// datagram must not end the lookup.
std::vector<std::uint8_t> AwaitAnswer(engine::sockets::UdpSocket& socket,
                                      const engine::sockets::IpEndpoint& server, std::uint16_t id,
                                      const engine::sockets::Deadline& deadline) {
    const std::string asked = "DNS server " + server.ToString();
    int discarded = 0;
    std::string lastDiscarded;
    const auto discard = [&](const std::string& why) {
        ++discarded;
        lastDiscarded = why;
        engine::Log::Warning(asked + ": discarded a datagram: " + why);
    };
    for (;;) {
        std::vector<std::uint8_t> datagram;
        try {
            datagram = socket.Receive(std::chrono::milliseconds(deadline.PollTimeout()));
        } catch (const std::system_error& error) {
            if (error.code() != std::errc::timed_out) throw;
            std::string message = asked + " did not answer within " +
                                  std::to_string(deadline.budget().count()) + " ms";
            if (discarded > 0)
                message += " (" + std::to_string(discarded) +
                           (discarded == 1 ? " datagram" : " datagrams") +
                           " discarded, the last: " + lastDiscarded + ")";
            throw std::runtime_error(message);
        }
        // Shorter than an ID: it cannot be told apart from the answer, so it is judged as one.
        if (datagram.size() >= 2 && QueryId(datagram) != id) {
            discard("ID does not match the query (" + Hex16(QueryId(datagram)) + ", not " +
                    Hex16(id) + ")");
            continue;
        }
        return datagram;
    }
}

// RFC 1035 header flags: TC (truncated) and the response code in the low four bits.
constexpr std::uint16_t kFlagTruncated = 0x0200;
constexpr std::uint16_t kRcodeMask = 0x000F;

std::string DescribeRcode(unsigned rcode, const std::string& name) {
    switch (rcode) {
        case 1:
            return "FORMERR: the server could not read the query";
        case 2:
            return "SERVFAIL: the server could not look " + name + " up";
        case 4:
            return "NOTIMP: the server does not answer this kind of query";
        case 5:
            return "REFUSED: the server refuses to answer for " + name;
        default:
            return "response code " + std::to_string(rcode);
    }
}

// A truncated answer or one with an error code is a failure, not a list of no records: the
// records it holds, if any, are not the whole answer. NXDOMAIN is no error here: a name that does
// not exist has no records, which is an empty list like any other answer without SRV records.
void CheckAnswerHeader(std::span<const std::uint8_t> answer, const std::string& asked,
                       const std::string& name) {
    if (answer.size() < 4) return;  // the walk reports what is missing
    const std::uint16_t flags = static_cast<std::uint16_t>((answer[2] << 8) | answer[3]);
    std::string problem;
    constexpr unsigned kNameError = 3;  // NXDOMAIN
    if (const unsigned rcode = flags & kRcodeMask; rcode != 0 && rcode != kNameError)
        problem = "the answer is an error, " + DescribeRcode(rcode, name);
    else if (flags & kFlagTruncated)
        problem = "the answer is truncated (TC set): its records do not fit one datagram";
    else
        return;
    const std::string message = asked + ": " + problem;
    engine::Log::Warning(message);
    throw std::runtime_error(message);
}

}  // namespace

std::uint16_t DnsResolver::NewQueryId() {
    // Straight from the system's entropy source: a predictable ID makes forged answers easy.
    std::random_device entropy;
    return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(0, 65534)(entropy));
}

std::vector<std::uint8_t> DnsResolver::BuildDnsQuery(std::string_view domain,
                                                     std::uint16_t queryType) {
    std::vector<std::uint8_t> q;
    q.reserve(kHeaderSize + domain.size() + 6);
    Put16(q, NewQueryId());  // ID
    Put16(q, 0x0100);        // flags: recursion desired
    Put16(q, 1);             // QDCOUNT
    Put16(q, 0);             // ANCOUNT
    Put16(q, 0);             // NSCOUNT
    Put16(q, 0);             // ARCOUNT
    // QNAME: every part between dots as a counted label, an empty part too, then a zero byte.
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = domain.find('.', start);
        const std::string_view label = domain.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // A longer label's count would read as a pointer or a reserved label type.
        if (label.size() > kMaxLabel)
            throw std::invalid_argument("DNS label longer than 63 bytes: " + std::string(label));
        for (char c : label)
            if (static_cast<unsigned char>(c) >= 0x80)
                throw std::invalid_argument("DNS name is not ASCII: " + std::string(domain));
        q.push_back(static_cast<std::uint8_t>(label.size()));
        q.insert(q.end(), label.begin(), label.end());
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    q.push_back(0);
    if (q.size() - kHeaderSize > kMaxEncodedName)
        throw std::invalid_argument("DNS name longer than 255 bytes");
    Put16(q, queryType);  // QTYPE
    Put16(q, 1);          // QCLASS: IN
    return q;
}

std::string DnsResolver::ReadDomainName(std::span<const std::uint8_t> response,
                                        std::size_t& position) {
    protocol::ByteReader r(response, position);
    std::string name;
    bool jumped = false;
    // Each pointer must go before the part of the name read so far, so the walk ends on any input.
    std::size_t segmentStart = position;
    for (;;) {
        const std::uint8_t b = r.ReadByte();
        if (IsPointer(b)) {
            const std::size_t target = (static_cast<std::size_t>(b & 0x3F) << 8) | r.ReadByte();
            if (!jumped) position = r.position();
            if (target >= segmentStart)
                throw protocol::DecodeError(
                    "compression pointer does not point to an earlier offset");
            jumped = true;
            segmentStart = target;
            r.Seek(target);
            continue;
        }
        CheckLabelType(b);
        if (b == 0) break;
        const auto label = r.ReadBytes(b);
        if (!name.empty()) name += '.';
        for (std::uint8_t c : label) {
            // Host names are printable ASCII; a NUL or a control byte would change the name
            // the resolver is later handed.
            if (c <= 0x20 || c >= 0x7F)
                throw protocol::DecodeError("name holds a byte that is not printable ASCII");
            name += static_cast<char>(c);
        }
        if (name.size() > kMaxNameText)
            throw protocol::DecodeError("name longer than 253 characters");
    }
    if (!jumped) position = r.position();
    return name;
}

std::vector<SrvRecord> DnsResolver::ParseSrvRecords(std::span<const std::uint8_t> response) {
    std::vector<SrvRecord> records;
    protocol::ByteReader r(response, std::min(kHeaderSize, response.size()));
    if (response.size() < kHeaderSize) throw protocol::DecodeError("shorter than a DNS header");
    // The one question: QNAME, QTYPE, QCLASS. The header's counts are not trusted.
    SkipName(r);
    r.Skip(4);
    // Every record after it, of every section.
    while (!r.AtEnd()) {
        SkipName(r);                                      // NAME
        const std::uint16_t type = r.ReadUInt16BE();      // TYPE
        r.Skip(2);                                        // CLASS
        r.Skip(4);                                        // TTL
        const std::uint16_t rdLength = r.ReadUInt16BE();  // RDLENGTH
        if (type == kTypeSrv) {
            // The walk goes on where the target ends; RDLENGTH plays no part in an SRV record.
            SrvRecord record;
            record.Priority = r.ReadUInt16BE();  // PRIORITY
            record.Weight = r.ReadUInt16BE();    // WEIGHT
            record.Port = r.ReadUInt16BE();      // PORT
            std::size_t at = r.position();
            record.Target = ReadDomainName(response, at);  // TARGET
            r.Seek(at);
            records.push_back(std::move(record));
        } else {
            if (rdLength > r.remaining())
                throw protocol::DecodeError("record data past the end of the answer");
            r.Skip(rdLength);  // RDATA
        }
    }
    return records;
}

std::vector<SrvRecord> DnsResolver::GetSrvRecords(const std::string& domain) {
    return GetSrvRecords(domain, GetSystemDnsServer());
}

std::vector<SrvRecord> DnsResolver::GetSrvRecords(const std::string& domain,
                                                  const engine::sockets::IpEndpoint& server) {
    return GetSrvRecords(domain, server, kAnswerTimeout);
}

std::vector<SrvRecord> DnsResolver::GetSrvRecords(const std::string& domain,
                                                  const engine::sockets::IpEndpoint& server,
                                                  std::chrono::milliseconds answerTimeout) {
    const std::string name = std::string(kServicePrefix) + domain;
    const std::vector<std::uint8_t> query = BuildDnsQuery(name, kTypeSrv);
    const std::string asked = "DNS server " + server.ToString();
    std::vector<std::uint8_t> answer;
    try {
        engine::sockets::UdpSocket socket;  // closed on every way out of here
        engine::Log::Info(server.ToString());
        socket.Connect(server);
        socket.Send(query);
        answer =
            AwaitAnswer(socket, server, QueryId(query), engine::sockets::Deadline(answerTimeout));
    } catch (const std::system_error& error) {
        // The socket's own failures (an ICMP refusal among them) do not say whom they concern.
        throw std::runtime_error(asked + ": " + error.what());
    }
    if (answer.size() < 2)
        throw std::runtime_error(asked + ": Malformed DNS answer: shorter than its ID");
    CheckAnswerHeader(answer, asked, name);
    try {
        return ParseSrvRecords(answer);
    } catch (const protocol::DecodeError& error) {
        throw std::runtime_error(asked + ": Malformed DNS answer: " + error.what());
    }
}

engine::sockets::IpEndpoint DnsResolver::GetSystemDnsServer() {
    if (auto chosen = engine::sockets::DnsServerSetting::FromEnvironment()) return *chosen;
    using engine::sockets::NetworkInterface;
    for (const NetworkInterface& item : NetworkInterface::GetAll()) {
        if (item.status != NetworkInterface::Status::Up ||
            item.type == NetworkInterface::Type::Loopback)
            continue;
        for (const std::string& address : item.dnsServers)
            if (auto ipv4 = engine::sockets::IpEndpoint::ParseAddress(address)) return {*ipv4, 53};
    }
    throw std::runtime_error("No DNS server found in system configuration.");
}

}  // namespace Netwoking
