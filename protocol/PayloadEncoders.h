#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/NetEvent.h"

// The two writers behind EncodeEvent and EncodeFrame. Both give the same bytes for an event; the
// fixed-layout one is the fast path and takes only the events it can write in place.
namespace protocol {

// Events whose arguments are all null, strings or fixed-size primitives other than Char;
// nothing for any other event, and for lengths EncodeRecordByRecord refuses.
std::optional<std::vector<std::uint8_t>> EncodeFixedLayout(const NetEvent& event);
// Any event, record by record. Throws std::length_error when a string or the data array is longer
// than MS-NRBF can say (2^31-1).
std::vector<std::uint8_t> EncodeRecordByRecord(const NetEvent& event);

}  // namespace protocol
