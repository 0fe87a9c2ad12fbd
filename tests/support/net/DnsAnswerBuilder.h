#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace galley_test {

// Writes DNS answers by hand, field by field, for the resolver's tests and fuzz seeds.
class DnsAnswerBuilder {
public:
    DnsAnswerBuilder& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    DnsAnswerBuilder& U16(std::uint16_t v) {
        return U8(static_cast<std::uint8_t>(v >> 8)).U8(static_cast<std::uint8_t>(v));
    }
    DnsAnswerBuilder& U32(std::uint32_t v) {
        return U16(static_cast<std::uint16_t>(v >> 16)).U16(static_cast<std::uint16_t>(v));
    }
    DnsAnswerBuilder& Raw(std::initializer_list<std::uint8_t> raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    // Labels of a dotted name, then the zero byte (none when `terminate` is false, for a name that
    // goes on with a pointer).
    DnsAnswerBuilder& Name(std::string_view dotted, bool terminate = true) {
        std::size_t start = 0;
        while (start <= dotted.size() && !dotted.empty()) {
            const std::size_t dot = dotted.find('.', start);
            const std::size_t end = dot == std::string_view::npos ? dotted.size() : dot;
            U8(static_cast<std::uint8_t>(end - start));
            bytes.insert(bytes.end(), dotted.begin() + static_cast<std::ptrdiff_t>(start),
                         dotted.begin() + static_cast<std::ptrdiff_t>(end));
            if (dot == std::string_view::npos) break;
            start = dot + 1;
        }
        if (terminate) U8(0);
        return *this;
    }
    DnsAnswerBuilder& Pointer(std::uint16_t offset) {
        return U16(static_cast<std::uint16_t>(0xC000 | offset));
    }

    // Header: ID, flags (a response with RD and RA), the four counts.
    DnsAnswerBuilder& Header(std::uint16_t id, std::uint16_t an = 1, std::uint16_t ns = 0,
                             std::uint16_t ar = 0, std::uint16_t flags = 0x8180) {
        return U16(id).U16(flags).U16(1).U16(an).U16(ns).U16(ar);
    }
    // The question, at offset 12.
    DnsAnswerBuilder& Question(std::string_view name, std::uint16_t type = 33) {
        return Name(name).U16(type).U16(1);
    }
    // A record's fixed part: TYPE, CLASS IN, TTL, RDLENGTH (the owner name comes before).
    DnsAnswerBuilder& Fixed(std::uint16_t type, std::uint16_t rdLength) {
        return U16(type).U16(1).U32(300).U16(rdLength);
    }
    // SRV data with a target written as plain labels.
    DnsAnswerBuilder& SrvData(std::uint16_t priority, std::uint16_t weight, std::uint16_t port,
                              std::string_view target) {
        return U16(priority).U16(weight).U16(port).Name(target);
    }
    static std::uint16_t NameLength(std::string_view dotted) {
        return static_cast<std::uint16_t>(dotted.size() + 2);
    }

    std::vector<std::uint8_t> bytes;
};

}  // namespace galley_test
