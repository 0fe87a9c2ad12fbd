// Frame reassembly: however the bytes are cut into reads, the payloads handed out and the point
// of failure are the same as for the bytes in one piece.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "protocol/DecodeError.h"
#include "protocol/FrameSplitter.h"

namespace {

struct Outcome {
    std::vector<std::vector<std::uint8_t>> payloads;
    bool failed = false;
    std::size_t pending = 0;
};

// The first byte of the input sets the frame size limit; the next picks the read sizes.
Outcome Split(std::span<const std::uint8_t> bytes, std::size_t maxFrame, std::uint8_t cutSeed) {
    protocol::FrameSplitter splitter(maxFrame);
    Outcome out;
    std::size_t at = 0;
    std::uint32_t state = cutSeed;
    while (at < bytes.size()) {
        std::size_t chunk = bytes.size() - at;
        if (cutSeed != 0) {
            state = state * 1103515245u + 12345u;
            chunk = std::min<std::size_t>(chunk, 1 + (state >> 16) % 64);
        }
        splitter.Append(bytes.subspan(at, chunk));
        at += chunk;
        try {
            while (auto p = splitter.Next()) out.payloads.push_back(std::move(*p));
        } catch (const protocol::DecodeError&) {
            out.failed = true;
            return out;
        }
    }
    out.pending = splitter.pending();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t maxFrame = std::size_t{data[0]} * 16;
    const auto bytes = std::span(data + 2, size - 2);
    const Outcome whole = Split(bytes, maxFrame, 0);
    const Outcome cut = Split(bytes, maxFrame, data[1]);
    if (whole.payloads != cut.payloads || whole.failed != cut.failed ||
        whole.pending != cut.pending)
        std::abort();
    for (const auto& p : whole.payloads)
        if (p.size() > maxFrame) std::abort();
    return 0;
}
