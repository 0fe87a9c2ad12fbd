#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The files one content folder may read. What a file of the folder names (an asset file's
// `uses`, a model's mesh and image files) is relative to that file and resolves inside the
// folder: an absolute path, a path that climbs out of it (by ".." or through a link), anything
// but a regular file and a file past the size bound are refused, with the reason.
class ContentFolder {
public:
    // Generous for JSON and for the buffers and images a model brings; a bound all the same, so
    // that no file is read without end.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} * 1024 * 1024;

    // `root` is the folder; "" is the current directory.
    explicit ContentFolder(const std::filesystem::path& root,
                           std::uintmax_t maxFileBytes = kMaxFileBytes);

    // A file of the folder (its canonical path), or why it is refused.
    struct Resolved {
        std::filesystem::path file;
        std::string refusal;  // "" when `file` may be read
        explicit operator bool() const { return refusal.empty(); }
    };

    // `reference` as written in the file `from`, relative to that file's directory.
    Resolved Resolve(const std::filesystem::path& from, std::string_view reference) const;
    // A file the folder holds by its own path (as a listing of the folder finds it): inside the
    // folder once its links are followed, a regular file, within the bound.
    Resolved Check(const std::filesystem::path& file) const;
    // The bytes of a file, which must be a regular file within the bound (checked on the open
    // file, and never more than the bound is read); nullopt with the reason otherwise.
    std::optional<std::string> Read(const std::filesystem::path& file, std::string& refusal) const;

    // A file of the folder as messages name it: relative to the folder.
    std::string Name(const std::filesystem::path& canonical) const;

    const std::filesystem::path& root() const { return root_; }  // canonical
    std::uintmax_t maxFileBytes() const { return maxFileBytes_; }

private:
    bool Inside(const std::filesystem::path& path) const;
    Resolved Final(const std::filesystem::path& lexical) const;
    std::string TooLarge() const;

    std::filesystem::path root_;
    std::uintmax_t maxFileBytes_;
};

}  // namespace engine
