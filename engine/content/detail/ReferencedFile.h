#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/gltf/FileResolver.h"

namespace engine::detail {

// The most a file that content refers to may hold.
inline constexpr std::uintmax_t kMaxReferencedFileBytes = std::uintmax_t{64} << 20;

// Reads a file that a content file refers to (a mesh's model, the files the model names):
// `reference` is relative to `referrer`, the file naming it, and must stay inside `folder` (the
// referrer's own folder when empty), through links too: no absolute path, no ".." out of it,
// a regular file of at most kMaxReferencedFileBytes. The result names the file as `referrer` is
// named, joined and made normal ("content/assets/../models/pot.glb": "content/models/pot.glb").
//
// The one place this rule is written for now: the content folder's own rule for every file
// content refers to will take its place here.
gltf::FileRead ReadReferencedFile(const std::filesystem::path& folder, const std::string& referrer,
                                  std::string_view reference);

}  // namespace engine::detail
