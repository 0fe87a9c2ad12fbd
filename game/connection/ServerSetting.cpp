/*
 * Settles which relay the client connects to: a program's stored choice for one engine, a direct
 * address from the environment, or a domain to look up. Each source has its own function, and the
 * caller decides the order in which it asks. Text from the environment or the build goes through a
 * strict parser that returns a usable value or throws std::invalid_argument, so a malformed
 * setting is reported instead of falling through to another source.
 */
#include "game/connection/ServerSetting.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/Engine.h"

#ifndef GALLEY_SERVER_DOMAIN
#define GALLEY_SERVER_DOMAIN ""
#endif

namespace Networking {

namespace {

// A DNS name holds at most 253 characters in text; the service prefix takes its share.
constexpr std::size_t kMaxNameLength = 253 - 18;
constexpr std::size_t kMaxLabelLength = 63;

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// An engine's service: one program's choice, for that engine alone.
struct ChosenServer {
    std::optional<ServerSetting::Chosen> chosen;
};

// An unset variable and one set to nothing count alike, as no choice. The value is copied because
// a later change to the environment may invalidate getenv's pointer.
std::optional<std::string> FromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

std::string ServerSetting::Endpoint::ToString() const {
    // A colon in a parsed host means an IPv6 address. The brackets let ParseEndpoint read the text
    // back: host "::1" with port 3000 gives "[::1]:3000".
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string_view ServerSetting::BuildDomain() {
    return GALLEY_SERVER_DOMAIN;
}

void ServerSetting::Choose(engine::Engine& engine, Chosen chosen) {
    engine.Service<ChosenServer>().chosen = std::move(chosen);
}

std::optional<ServerSetting::Chosen> ServerSetting::ChosenFor(engine::Engine& engine) {
    return engine.Service<ChosenServer>().chosen;
}

std::string ServerSetting::ParseDomain(std::string_view text, std::string_view source) {
    const auto refuse = [&](const std::string& why) {
        return std::invalid_argument(std::string(source) + " \"" + std::string(text) +
                                     "\" is not a domain name: " + why);
    };
    if (text.empty()) throw refuse("it is empty");
    if (text.size() > kMaxNameLength)
        throw refuse("longer than " + std::to_string(kMaxNameLength) + " characters");
    std::size_t labelStart = 0;
    // Runs one step past the end so the last label is measured too, and tests for the end before
    // reading text[i]. In "a..b" the dot at i = 2 finds labelStart = 2, so the length is 0 and the
    // name is refused; a trailing dot fails the same way.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            const std::size_t length = i - labelStart;
            if (length == 0) throw refuse("a label is empty");
            if (length > kMaxLabelLength) throw refuse("a label is longer than 63 characters");
            labelStart = i + 1;
        } else if (!IsNameCharacter(text[i])) {
            throw refuse("only letters, digits, '-', '_' and dots belong in it");
        }
    }
    return std::string(text);
}

std::string ServerSetting::Domain() {
    // A malformed override throws here; the build's domain is not tried in its place.
    if (auto value = FromEnvironment(kDomainVariable)) return ParseDomain(*value);
    if (BuildDomain().empty())
        throw std::invalid_argument(std::string("no server domain: build with -D") +
                                    kDomainVariable + "=DOMAIN, set " + kDomainVariable +
                                    " or set " + kServerVariable + "=HOST:PORT");
    return ParseDomain(BuildDomain());
}

ServerSetting::Endpoint ServerSetting::ParseEndpoint(std::string_view text) {
    const auto refuse = [&] {
        return std::invalid_argument(std::string(kServerVariable) +
                                     " must be HOST:PORT (PORT 1 to 65535), not \"" +
                                     std::string(text) + "\"");
    };
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) throw refuse();
    std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        throw refuse();  // an IPv6 address goes in brackets
    }
    // Also catches "[]", which is empty once its brackets are gone. At most five digits keep the
    // value below at 99999 or less, so it cannot overflow before the range check.
    if (host.empty() || port.empty() || port.size() > 5) throw refuse();
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '[' || c == ']' || c == '/')
            throw refuse();
    unsigned value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') throw refuse();
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > 65535) throw refuse();
    return Endpoint{std::string(host), static_cast<std::uint16_t>(value)};
}

std::optional<ServerSetting::Endpoint> ServerSetting::DirectServer() {
    if (auto value = FromEnvironment(kServerVariable)) return ParseEndpoint(*value);
    return std::nullopt;
}

}  // namespace Networking
