/*
 * Resolves a path against the file that names it, confines it to a folder and reads the bytes. The
 * confinement is checked twice, first on the path's text and then with links resolved, and the
 * size is checked before memory is taken. Each failed check returns at once with its reason in
 * `refusal`.
 */
#include "engine/content/detail/ReferencedFile.h"

#include <fstream>
#include <system_error>

namespace engine::detail {

namespace {

// Whether `path` is `folder` or lies below it; both absolute and normal.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compared by whole components: from /content, /content2/a is "../content2/a" and so outside,
    // while the folder itself gives "." and counts as inside. Paths with no relation give an empty
    // result.
    const std::filesystem::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

std::filesystem::path AbsoluteNormal(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

}  // namespace

gltf::FileRead ReadReferencedFile(const std::filesystem::path& folder, const std::string& referrer,
                                  std::string_view reference) {
    gltf::FileRead read;
    const std::filesystem::path base = std::filesystem::path(referrer).parent_path();
    const std::filesystem::path named(reference);
    // Set before the checks, so that a refusal carries the name too.
    read.path = (base / named).lexically_normal().generic_string();
    if (reference.empty()) {
        read.refusal = "an empty path";
        return read;
    }
    // System calls end a path at the NUL, so the file opened would not be the one checked.
    if (reference.find('\0') != std::string_view::npos) {
        read.refusal = "a path with a NUL in it";
        return read;
    }
    // Joining would drop `base` for such a path. Both parts are asked for because on Windows "C:x"
    // and "/x" each have only one of them.
    if (named.has_root_name() || named.has_root_directory()) {
        read.refusal = "an absolute path; files are named relative to the file that names them";
        return read;
    }
    const std::filesystem::path root = AbsoluteNormal(folder.empty() ? base : folder);
    const std::filesystem::path target = AbsoluteNormal(base / named);
    if (!Inside(target, root)) {
        read.refusal = "leaves the content folder";
        return read;
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    if (error || !std::filesystem::exists(status)) {
        read.refusal = "no such file";
        return read;
    }
    // A link inside the folder may lead out of it.
    const std::filesystem::path real = std::filesystem::canonical(target, error);
    // The root is resolved as well, or a content folder reached through a link would not match.
    // This call resets `error`, but a failed `canonical` leaves `real` empty, which Inside turns
    // down.
    const std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, error);
    if (error || !Inside(real, realRoot)) {
        read.refusal = "leads out of the content folder through a link";
        return read;
    }
    if (!std::filesystem::is_regular_file(status)) {
        read.refusal = "not a regular file";
        return read;
    }
    const std::uintmax_t size = std::filesystem::file_size(real, error);
    if (error || size > kMaxReferencedFileBytes) {
        read.refusal =
            error ? "cannot be read" : "more than the 64 MiB a file content refers to may hold";
        return read;
    }
    std::ifstream in(real, std::ios::binary);
    // The size is at most 64 MiB here. A file that shrank fails the read, one that grew still has
    // a byte to peek at, and an empty one passes with no bytes.
    read.bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(read.bytes.data()), static_cast<std::streamsize>(size)) ||
        in.peek() != std::char_traits<char>::eof()) {
        // Changed while it was read: neither the old nor the new size is to be trusted.
        read.bytes.clear();
        read.refusal = "cannot be read";
    }
    return read;
}

}  // namespace engine::detail
