#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentFault.h"
#include "engine/core/DataNode.h"

namespace engine::detail {

// JSON text to DataNode and back; nlohmann-json stays behind these two functions.
// Bad JSON, a key given twice in one object and nesting deeper than kMaxJsonDepth are faults of
// `file`; the text is then not read at all.
inline constexpr int kMaxJsonDepth = 64;
std::optional<DataNode> ParseJson(std::string_view text, const std::string& file,
                                  std::vector<ContentFault>& faults);
// Indented by two spaces, members in their order, ending in a newline.
std::string PrintJson(const DataNode& node);

// The JSON library's message of a fault, without its tag and with the token it quotes cut short.
std::string JsonErrorText(std::string_view what, std::string_view token);

// A JSON pointer token: "~" and "/" escaped.
std::string PointerToken(std::string_view key);

}  // namespace engine::detail
