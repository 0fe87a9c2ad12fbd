#include "engine/content/ContentFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {

namespace {

// Links resolved as far as the path exists; a relative path is taken from the current directory.
std::filesystem::path Absolute(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(path.empty() ? "." : path, error);
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute : canonical).lexically_normal();
}

constexpr const char* kNotRegular = "not a regular file";

// Closes the descriptor however the read ends.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

ContentFolder::ContentFolder(const std::filesystem::path& root, std::uintmax_t maxFileBytes)
    : root_(Absolute(root)), maxFileBytes_(maxFileBytes) {}

bool ContentFolder::Inside(const std::filesystem::path& path) const {
    auto p = path.begin();
    for (auto r = root_.begin(); r != root_.end(); ++r, ++p) {
        // A canonical root ends in a name; "" stands for a trailing separator.
        if (r->empty()) continue;
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

std::string ContentFolder::TooLarge() const {
    constexpr std::uintmax_t kMiB = std::uintmax_t{1024} * 1024;
    const std::string bound = maxFileBytes_ % kMiB == 0
                                  ? std::to_string(maxFileBytes_ / kMiB) + " MiB"
                                  : std::to_string(maxFileBytes_) + " bytes";
    return "larger than " + bound + ", the bound for one content file";
}

ContentFolder::Resolved ContentFolder::Final(const std::filesystem::path& lexical) const {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(lexical, error);
    if (error) return {{}, "no such file"};
    // Each link on the way is followed: where it lands must still be inside.
    if (!Inside(canonical)) return {{}, "a link out of the content folder is refused"};
    const std::filesystem::file_status status = std::filesystem::status(canonical, error);
    if (error || !std::filesystem::is_regular_file(status)) return {{}, kNotRegular};
    const std::uintmax_t size = std::filesystem::file_size(canonical, error);
    if (error) return {{}, "cannot be read"};
    if (size > maxFileBytes_) return {{}, TooLarge()};
    return {canonical, {}};
}

ContentFolder::Resolved ContentFolder::Resolve(const std::filesystem::path& from,
                                               std::string_view reference) const {
    if (reference.empty()) return {{}, "an empty path"};
    if (reference.find('\0') != std::string_view::npos) return {{}, "a path holding a NUL byte"};
    const std::filesystem::path path(reference);
    if (path.has_root_directory() || path.has_root_name())
        return {{}, "an absolute path is refused"};
    // Checked on the names first, so that nothing outside is even looked at.
    const std::filesystem::path lexical = (Absolute(from).parent_path() / path).lexically_normal();
    if (!Inside(lexical)) return {{}, "a path out of the content folder is refused"};
    return Final(lexical);
}

ContentFolder::Resolved ContentFolder::Check(const std::filesystem::path& file) const {
    return Final(Absolute(file));
}

std::optional<std::string> ContentFolder::Read(const std::filesystem::path& file,
                                               std::string& refusal) const {
    // Not opened at all unless it is a regular file: opening a device or a pipe may block or
    // act. The open file is checked again, as what the name led to may have changed since.
    struct stat named {};
    if (::stat(file.c_str(), &named) != 0) {
        refusal = "cannot be read";
        return std::nullopt;
    }
    if (!S_ISREG(named.st_mode)) {
        refusal = kNotRegular;
        return std::nullopt;
    }
    const FileDescriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat opened {};
    if (in.fd < 0 || ::fstat(in.fd, &opened) != 0) {
        refusal = "cannot be read";
        return std::nullopt;
    }
    if (!S_ISREG(opened.st_mode)) {
        refusal = kNotRegular;
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(opened.st_size) > maxFileBytes_) {
        refusal = TooLarge();
        return std::nullopt;
    }
    std::string text;
    text.resize(static_cast<std::size_t>(opened.st_size));
    std::size_t done = 0;
    // A file that grows while it is read is still read no further than the bound.
    while (true) {
        if (done == text.size()) {
            if (text.size() > maxFileBytes_) {
                refusal = TooLarge();
                return std::nullopt;
            }
            text.resize(text.size() + 4096);
        }
        const ::ssize_t got = ::read(in.fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            refusal = "cannot be read";
            return std::nullopt;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    if (done > maxFileBytes_) {
        refusal = TooLarge();
        return std::nullopt;
    }
    return text;
}

std::string ContentFolder::Name(const std::filesystem::path& canonical) const {
    const std::filesystem::path relative = canonical.lexically_relative(root_);
    if (relative.empty() || *relative.begin() == "..") return canonical.string();
    return relative.generic_string();
}

}  // namespace engine
