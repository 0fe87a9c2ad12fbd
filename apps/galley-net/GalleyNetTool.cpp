#include "apps/galley-net/GalleyNetTool.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>

#include "engine/sockets/IpEndpoint.h"
#include "game/event_client/DnsResolver.h"
#include "protocol/DecodeError.h"
#include "protocol/EventCodec.h"
#include "protocol/EventJson.h"
#include "protocol/FrameSplitter.h"
#include "protocol/TypedArgument.h"
#include "protocol/Utf8.h"

namespace galley {

namespace {

using protocol::NetEvent;
using protocol::NetValue;

constexpr const char* kUsage =
    "usage: galley-net COMMAND [OPTIONS]\n"
    "\n"
    "Encode, decode and look up the relay protocol of Galley.\n"
    "\n"
    "commands:\n"
    "  encode NAME [ARG...] [--frame]   write one event payload to standard output\n"
    "  decode [--frames] [FILE]         print the events of a payload (or a stream of frames) as "
    "JSON lines\n"
    "  srv DOMAIN [--dns ADDR[:PORT]]   look up the relay's SRV records for DOMAIN\n"
    "\n"
    "'galley-net COMMAND --help' describes a command.\n";

constexpr const char* kEncodeUsage =
    "usage: galley-net encode NAME [ARG...] [--frame]\n"
    "\n"
    "Writes the MS-NRBF payload of the event NAME with the arguments given, in order.\n"
    "  i:INT32     a 32-bit integer, e.g. i:-3\n"
    "  f:FLOAT32   a 32-bit float, e.g. f:0.75\n"
    "  s:TEXT      a string (UTF-8)\n"
    "  null        a null element\n"
    "  --frame     write the four-byte length prefix first, as on the connection\n"
    "  --force     write to a terminal too (the bytes are binary: redirect them instead)\n"
    "  --          end of options: what follows is NAME or ARG even if it starts with --\n";

constexpr const char* kDecodeUsage =
    "usage: galley-net decode [--frames] [FILE]\n"
    "\n"
    "Reads one payload from FILE (or standard input when FILE is absent or -) and prints its "
    "event\n"
    "as one JSON line: {\"eventName\":...,\"data\":[{\"type\":\"Int32\",\"value\":0}]}.\n"
    "  --frames    read a stream of frames (length prefix and payload) and print one line per "
    "event\n"
    "A decode failure is reported on standard error with exit status 1, naming the frame and its\n"
    "offset in the stream.\n";

constexpr const char* kSrvUsage =
    "usage: galley-net srv DOMAIN [--dns ADDR[:PORT]]\n"
    "\n"
    "Runs the game's lookup of _quellamarin._tcp.DOMAIN and prints one line per record, in the\n"
    "order of the answer: PRIORITY WEIGHT PORT TARGET. An answer without SRV records, a truncated\n"
    "answer, an error answer (NXDOMAIN, SERVFAIL, REFUSED...) and no answer within 2 s fail with\n"
    "exit status 1 and a message that names the DNS server asked.\n"
    "  --dns ADDR[:PORT]   ask this DNS server (IPv4, port 53 by default) instead of the "
    "system's;\n"
    "                      GALLEY_DNS_SERVER does the same\n";

// Splits options from positional words; "--" ends options.
struct CommandLine {
    std::vector<std::string> words;
    std::vector<std::string> options;
    std::vector<std::string> optionValues;  // parallel to options; empty when none
};

bool ParseCommandLine(const std::vector<std::string>& args, std::size_t from,
                      const std::vector<std::string>& withValue, CommandLine& out,
                      std::ostream& err) {
    bool optionsEnded = false;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a == "-h") {
            out.options.emplace_back("--help");
            out.optionValues.emplace_back();
        } else if (!optionsEnded && a.size() > 1 && a.rfind("--", 0) == 0) {
            std::string name = a, value;
            if (const auto eq = a.find('='); eq != std::string::npos) {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
            } else if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
                if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                    err << "galley-net: missing value for " << a << "\n";
                    return false;
                }
                value = args[++i];
            }
            out.options.push_back(name);
            out.optionValues.push_back(value);
        } else {
            out.words.push_back(a);
        }
    }
    return true;
}

bool Has(const CommandLine& c, const std::string& option) {
    return std::find(c.options.begin(), c.options.end(), option) != c.options.end();
}

bool OnlyKnownOptions(const CommandLine& c, const std::vector<std::string>& known,
                      std::ostream& err) {
    for (const auto& o : c.options) {
        if (std::find(known.begin(), known.end(), o) == known.end()) {
            err << "galley-net: unknown option " << o << "\n";
            return false;
        }
    }
    return true;
}

// What is wrong with the index-th argument, word.
std::string ArgumentProblem(protocol::TypedArgumentError error, const std::string& word,
                            std::size_t index) {
    switch (error) {
        case protocol::TypedArgumentError::NotInt32:
            return "not a 32-bit integer: " + word;
        case protocol::TypedArgumentError::NotFloat32:
            return "not a 32-bit float: " + word;
        // Not the word itself: it would put the invalid bytes on the terminal.
        case protocol::TypedArgumentError::NotUtf8:
            return "string is not valid UTF-8: argument " + std::to_string(index);
        case protocol::TypedArgumentError::None:
        case protocol::TypedArgumentError::UnknownForm:
            break;
    }
    return "argument must be i:INT32, f:FLOAT32, s:TEXT or null, not " + word;
}

int Encode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool outIsTerminal) {
    CommandLine c;
    if (!ParseCommandLine(args, 1, {}, c, err) ||
        !OnlyKnownOptions(c, {"--frame", "--force", "--help"}, err)) {
        err << kEncodeUsage;
        return 2;
    }
    if (Has(c, "--help")) {
        out << kEncodeUsage;
        return 0;
    }
    if (c.words.empty()) {
        err << "galley-net encode: NAME missing\n" << kEncodeUsage;
        return 2;
    }
    if (!protocol::IsValidUtf8(c.words[0])) {
        err << "galley-net encode: NAME is not valid UTF-8\n";
        return 2;
    }
    std::vector<NetValue> data;
    for (std::size_t i = 1; i < c.words.size(); ++i) {
        const std::string& a = c.words[i];
        protocol::ParsedArgument parsed = protocol::ParseTypedArgument(a);
        if (!parsed.ok()) {
            err << "galley-net encode: " << ArgumentProblem(parsed.error, a, i) << "\n";
            return 2;
        }
        data.push_back(std::move(parsed.value));
    }
    if (outIsTerminal && !Has(c, "--force")) {
        err << "galley-net encode: standard output is a terminal and the payload is binary; "
               "redirect it (> file, | galley-net decode) or pass --force\n";
        return 2;
    }
    const NetEvent event(c.words[0], std::move(data));
    const auto bytes =
        Has(c, "--frame") ? protocol::EncodeFrame(event) : protocol::EncodeEvent(event);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return out ? 0 : 1;
}

// Whether the bytes read as a frame: a little-endian length prefix giving the rest's size.
bool StartsWithLengthPrefix(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4) return false;
    const std::uint32_t length = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                 (static_cast<std::uint32_t>(bytes[3]) << 24);
    return length == bytes.size() - 4;
}

bool ReadAll(std::istream& in, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > limit) return false;
    }
    return true;
}

int Decode(const std::vector<std::string>& args, std::istream& stdinStream, std::ostream& out,
           std::ostream& err) {
    CommandLine c;
    if (!ParseCommandLine(args, 1, {}, c, err) ||
        !OnlyKnownOptions(c, {"--frames", "--help"}, err)) {
        err << kDecodeUsage;
        return 2;
    }
    if (Has(c, "--help")) {
        out << kDecodeUsage;
        return 0;
    }
    if (c.words.size() > 1) {
        err << "galley-net decode: at most one FILE\n" << kDecodeUsage;
        return 2;
    }
    std::ifstream file;
    std::istream* in = &stdinStream;
    if (!c.words.empty() && c.words[0] != "-") {
        file.open(c.words[0], std::ios::binary);
        if (!file) {
            err << "galley-net decode: cannot open " << c.words[0] << "\n";
            return 1;
        }
        in = &file;
    }
    const std::size_t limit = protocol::FrameSplitter::kDefaultMaxFrameSize;
    if (!Has(c, "--frames")) {
        std::vector<std::uint8_t> payload;
        if (!ReadAll(*in, limit, payload)) {
            err << "galley-net decode: payload larger than " << limit << " bytes\n";
            return 1;
        }
        try {
            out << protocol::EventToJson(protocol::DecodeEvent(payload)) << "\n";
            return 0;
        } catch (const protocol::DecodeError& e) {
            err << "galley-net decode: decode failure in the payload (frame 1, bytes 0 to "
                << payload.size() << "): " << e.what() << "\n";
            if (StartsWithLengthPrefix(payload))
                err << "galley-net decode: the bytes start with a 4-byte length prefix that "
                       "matches the rest: they look like frames; try --frames\n";
            return 1;
        }
    }
    // Frames are decoded as they are read, so a long stream needs no more memory than a frame.
    protocol::FrameSplitter frames(limit);
    std::size_t frame = 1;   // the frame being read, counted from 1
    std::size_t offset = 0;  // where it starts in the stream
    try {
        char buffer[65536];
        while (*in) {
            in->read(buffer, sizeof buffer);
            const auto n = static_cast<std::size_t>(in->gcount());
            frames.Append(std::span(reinterpret_cast<const std::uint8_t*>(buffer), n));
            while (auto payload = frames.Next()) {
                out << protocol::EventToJson(protocol::DecodeEvent(*payload)) << "\n";
                ++frame;
                offset += 4 + payload->size();
            }
        }
        if (frames.pending() > 0) throw protocol::DecodeError("the stream ends inside the frame");
        return 0;
    } catch (const protocol::DecodeError& e) {
        out.flush();
        err << "galley-net decode: decode failure in frame " << frame << " at byte offset "
            << offset << " of the stream: " << e.what() << "\n";
        return 1;
    }
}

int Srv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine c;
    if (!ParseCommandLine(args, 1, {"--dns"}, c, err) ||
        !OnlyKnownOptions(c, {"--dns", "--help"}, err)) {
        err << kSrvUsage;
        return 2;
    }
    if (Has(c, "--help")) {
        out << kSrvUsage;
        return 0;
    }
    if (c.words.size() != 1) {
        err << "galley-net srv: one DOMAIN expected\n" << kSrvUsage;
        return 2;
    }
    std::optional<engine::sockets::IpEndpoint> server;
    for (std::size_t i = 0; i < c.options.size(); ++i) {
        if (c.options[i] != "--dns") continue;
        server = engine::sockets::IpEndpoint::Parse(c.optionValues[i], 53);
        if (!server) {
            err << "galley-net srv: --dns needs ADDR or ADDR:PORT with an IPv4 address\n";
            return 2;
        }
    }
    const std::string& domain = c.words[0];
    try {
        if (!server) server = Netwoking::DnsResolver::GetSystemDnsServer();
        const auto records = Netwoking::DnsResolver::GetSrvRecords(domain, *server);
        // Nothing to connect to is a failed lookup for whoever runs this, not an empty success.
        if (records.empty()) {
            err << "galley-net srv: the answer of DNS server " << server->ToString()
                << " holds no SRV record for " << Netwoking::DnsResolver::kServicePrefix << domain
                << "\n";
            return 1;
        }
        for (const auto& r : records)
            out << r.Priority << ' ' << r.Weight << ' ' << r.Port << ' ' << r.Target << "\n";
        return 0;
    } catch (const std::exception& e) {
        // The resolver's failures name the server already.
        err << "galley-net srv: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int GalleyNetTool::Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                       std::ostream& err) {
    return Run(args, in, out, err, false);
}

int GalleyNetTool::Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                       std::ostream& err, bool outIsTerminal) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    if (command == "encode") return Encode(args, out, err, outIsTerminal);
    if (command == "decode") return Decode(args, in, out, err);
    if (command == "srv") return Srv(args, out, err);
    err << "galley-net: unknown command " << command << "\n" << kUsage;
    return 2;
}

}  // namespace galley
