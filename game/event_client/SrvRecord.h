#pragma once

#include <cstdint>
#include <string>

namespace Netwoking {

// One SRV answer.
struct SrvRecord {
    std::uint16_t Priority = 0;
    std::uint16_t Weight = 0;
    std::uint16_t Port = 0;
    std::string Target;  // labels joined by ".", no trailing dot

    bool operator==(const SrvRecord&) const = default;
};

}  // namespace Netwoking
