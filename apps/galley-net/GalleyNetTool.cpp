/*
 * Turns a command line into an encoding, a decoding or a DNS lookup and reports the outcome as an
 * exit status. Run picks the command by its first word and passes the whole argument list on. Each
 * command first calls ScanCommand, which settles help requests and malformed options before any
 * work starts. Payloads, JSON lines and records go to out while diagnostics go to err, so the
 * output can be piped into another program. Nothing is remembered between calls, and the streams
 * belong to the caller.
 */
#include "apps/galley-net/GalleyNetTool.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "apps/common/OptionScanner.h"
#include "apps/common/ProgramUsage.h"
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

// The usage texts are plain strings that the scanner never sees. A new option has to be added both
// to its command's text and to that command's kOptions, or it is either undocumented or rejected.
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

using Scan = app::OptionScanner::Result;

// galley-net's own wording of a command line's shape.
std::string Describe(app::OptionScanner::Problem problem, const std::string& subject) {
    using Problem = app::OptionScanner::Problem;
    // The cases that break share the return after the switch. With no default label, a compiler
    // that checks enum coverage can point out a Problem value added later.
    switch (problem) {
        case Problem::MissingValue:
            return "missing value for " + subject;
        case Problem::UnwantedValue:
            return subject + " takes no value";
        case Problem::UnknownOption:
        case Problem::StrayWord:  // words are the command's operands: never a stray one
            break;
    }
    return "unknown option " + subject;
}

// Reads a command's options and words after its name; "--" ends the options. The status to exit
// with instead when it asks for help (its usage on out) or its shape is wrong (on err).
std::optional<int> ScanCommand(const std::vector<std::string>& args,
                               std::span<const app::OptionScanner::Option> options,
                               const char* usage, Scan& scan, std::ostream& out,
                               std::ostream& err) {
    // The scan starts at index 1 because args[0] is the command's own name. In "encode -- --frame"
    // the word after the double dash is therefore the event's name and not an option.
    scan = app::OptionScanner(options, {.takesWords = true, .doubleDashEndsOptions = true})
               .Scan(args, 1);
    const app::ProgramUsage answer{"galley-net", usage, usage};
    // Help is tested before the problem, so if a scan reports both, the user gets the usage and
    // not the complaint.
    if (scan.help) return answer.Answer(app::ParseOutcome::Help, {}, out, err);
    if (scan.problem)
        return answer.Answer(app::ParseOutcome::Error, Describe(*scan.problem, scan.subject), out,
                             err);
    return std::nullopt;
}

// Looks for the option among those the scan recorded. Giving a flag twice is the same as giving it
// once.
bool Has(const Scan& scan, std::string_view option) {
    return std::any_of(scan.uses.begin(), scan.uses.end(),
                       [option](const app::OptionScanner::Use& use) { return use.name == option; });
}

// What is wrong with the index-th argument, word.
std::string ArgumentProblem(protocol::TypedArgumentError error, const std::string& word,
                            std::size_t index) {
    // The number and form errors quote the word so the user can find it. The UTF-8 error gives its
    // position instead.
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

// Checks the name, the arguments and the terminal before the first byte is written, so a rejected
// command leaves out untouched and a redirected file never holds part of a payload.
int Encode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool outIsTerminal) {
    static constexpr app::OptionScanner::Option kOptions[] = {{"--frame"}, {"--force"}};
    Scan c;
    if (const auto status = ScanCommand(args, kOptions, kEncodeUsage, c, out, err)) return *status;
    if (c.words.empty()) {
        err << "galley-net encode: NAME missing\n" << kEncodeUsage;
        return 2;
    }
    // The name does not pass through ParseTypedArgument, so its encoding is checked here. The
    // message leaves the name out, as ArgumentProblem does with invalid text.
    if (!protocol::IsValidUtf8(c.words[0])) {
        err << "galley-net encode: NAME is not valid UTF-8\n";
        return 2;
    }
    std::vector<NetValue> data;
    // words[0] is the event's name, so the arguments start at 1 and i doubles as the number shown
    // in messages: in "encode NAME i:3 s:x" the string is argument 2.
    for (std::size_t i = 1; i < c.words.size(); ++i) {
        const std::string& a = c.words[i];
        protocol::ParsedArgument parsed = protocol::ParseTypedArgument(a);
        if (!parsed.ok()) {
            err << "galley-net encode: " << ArgumentProblem(parsed.error, a, i) << "\n";
            return 2;
        }
        data.push_back(std::move(parsed.value));
    }
    // This comes after the arguments are parsed, so a mistyped argument is reported before the
    // advice to redirect.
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
    // The flush pushes buffered bytes out before the stream is tested. Without it a write that
    // fails late, on a full disk for example, could go unnoticed and the status would still be 0.
    out.flush();
    return out ? 0 : 1;
}

// Whether the bytes read as a frame: a little-endian length prefix giving the rest's size.
bool StartsWithLengthPrefix(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 4) return false;
    // The bytes 5, 0, 0, 0 followed by five more give length 5, and 9 - 4 = 5 matches. The top
    // byte is cast before its shift because a value of 128 or more would reach the sign bit of an
    // int.
    const std::uint32_t length = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                 (static_cast<std::uint32_t>(bytes[3]) << 24);
    return length == bytes.size() - 4;
}

// Appends the stream to bytes and gives up with false once more than limit bytes are held; exactly
// limit still passes. The check follows each piece, so an endless input costs at most one buffer
// beyond the limit.
bool ReadAll(std::istream& in, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    char buffer[65536];
    while (in) {
        // A short last piece puts the stream into a failed state, yet gcount still tells how many
        // bytes arrived. They are appended before the loop condition is tested again, so the tail
        // is not lost.
        in.read(buffer, sizeof buffer);
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > limit) return false;
    }
    return true;
}

// Without --frames the whole input is one payload, read completely and then decoded. With it the
// input goes through a FrameSplitter piece by piece. Both ways work from the same size limit.
int Decode(const std::vector<std::string>& args, std::istream& stdinStream, std::ostream& out,
           std::ostream& err) {
    static constexpr app::OptionScanner::Option kOptions[] = {{"--frames"}};
    Scan c;
    if (const auto status = ScanCommand(args, kOptions, kDecodeUsage, c, out, err)) return *status;
    if (c.words.size() > 1) {
        err << "galley-net decode: at most one FILE\n" << kDecodeUsage;
        return 2;
    }
    // Declared outside the branch that opens it because in may point to it until the function
    // returns. With no FILE, or with "-", it stays closed and in keeps pointing to stdinStream.
    std::ifstream file;
    std::istream* in = &stdinStream;
    if (!c.words.empty() && c.words[0] != "-") {
        // Binary mode keeps the platform from translating line endings, which would alter the
        // payload. A file that does not open gives status 1, since the command line itself was
        // well formed.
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
        // The JSON text is complete before it is written, so a failed decode prints no partial
        // line. Exceptions other than DecodeError pass through to the caller.
        try {
            out << protocol::EventToJson(protocol::DecodeEvent(payload)) << "\n";
            return 0;
        } catch (const protocol::DecodeError& e) {
            err << "galley-net decode: decode failure in the payload (frame 1, bytes 0 to "
                << payload.size() << "): " << e.what() << "\n";
            // Output of "encode --frame" has this shape, so the hint helps someone who left out
            // --frames. It is tried after decoding has failed, so a payload that decodes is never
            // questioned.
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
            // One read can complete several frames or none. This loop takes out those that are
            // complete, and the splitter keeps the remainder until the next read adds to it.
            while (auto payload = frames.Next()) {
                out << protocol::EventToJson(protocol::DecodeEvent(*payload)) << "\n";
                ++frame;
                // The 4 is the length prefix, which payload does not include. After payloads of 20
                // and 30 bytes, frame is 3 and offset is 24 + 34 = 58. Both move on only after the
                // event is printed, so an exception finds them still describing the frame that
                // failed.
                offset += 4 + payload->size();
            }
        }
        // Leftover bytes mean the last frame was cut short. The counters already point at it, and
        // throwing inside the try gives it the same report as a frame that does not decode.
        if (frames.pending() > 0) throw protocol::DecodeError("the stream ends inside the frame");
        return 0;
    } catch (const protocol::DecodeError& e) {
        // Sends out the events already printed before the error is written, so on a shared
        // terminal the message follows the last good line.
        out.flush();
        err << "galley-net decode: decode failure in frame " << frame << " at byte offset "
            << offset << " of the stream: " << e.what() << "\n";
        return 1;
    }
}

int Srv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static constexpr app::OptionScanner::Option kOptions[] = {{"--dns", true}};
    Scan c;
    if (const auto status = ScanCommand(args, kOptions, kSrvUsage, c, out, err)) return *status;
    if (c.words.size() != 1) {
        err << "galley-net srv: one DOMAIN expected\n" << kSrvUsage;
        return 2;
    }
    std::optional<engine::sockets::IpEndpoint> server;
    // --dns is the one option in kOptions, so the uses need no check by name. When it is repeated
    // the last address wins, but an earlier one that does not parse still ends the command.
    for (const auto& use : c.uses) {
        server = engine::sockets::IpEndpoint::Parse(use.value, 53);
        if (!server) {
            err << "galley-net srv: --dns needs ADDR or ADDR:PORT with an IPv4 address\n";
            return 2;
        }
    }
    const std::string& domain = c.words[0];
    try {
        // The system's server is asked for only when --dns gave none. The call sits inside the try
        // so that a failure to find one also becomes a message and status 1.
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
    // Callers that say nothing about a terminal are treated as writing to a file or pipe, so
    // encode does not ask for --force.
    return Run(args, in, out, err, false);
}

int GalleyNetTool::Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                       std::ostream& err, bool outIsTerminal) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& command = args[0];
    // Asked-for help goes to out with status 0, so it can be piped. The same text after a missing
    // or unknown command goes to err with status 2.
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
