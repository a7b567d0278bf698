#include "output/IncludeFileWriter.h"

#include "calc/Errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvara {

namespace {

// The file the text finally replaces: the name itself, or where it leads when
// it is a symbolic link, so that writing through a link keeps working.
std::string resolveTarget(const std::string& name)
{
    struct stat link {};
    if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return name;
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) == nullptr)
        raiseFileError(errno);
    return resolved;
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

IncludeFileWriter::IncludeFileWriter(const IncludeFolder& folder, std::string_view name)
    : ops_(*folder.files), active_(folder.write)
{
    if (!active_)
        return;
    target_ = resolveTarget(folder.pathOf(name));
    // Find now what the target forbids: opening it for writing, without
    // truncating it, fails for a directory or a file that may not be written.
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists) {
        const int probe = ops_.open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0);
        if (probe < 0)
            raiseFileError(errno);
        ops_.close(probe);
    }

    // The temporary file, in the target's folder so that the rename stays on one
    // file system; a folder that may not be written fails here.
    static std::atomic<unsigned> serial{0};
    const std::string stem = directoryOf(target_) + "." + fileNameOf(target_) + ".";
    const mode_t mode = exists ? (existing.st_mode & 07777) : 0666;
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = stem + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
        fd_ = ops_.open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0 && (errno != EEXIST || attempt > 100)) {
            const int error = errno;
            temporary_.clear();
            raiseFileError(error);
        }
    }
    if (exists) {
        // Keep the replaced file's permissions (the umask narrowed them at creation)
        // and, where allowed, its owner.
        ::fchmod(fd_, existing.st_mode & 07777);
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            if (::fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
                // Only the owner's rights are lost; the file itself is whole.
            }
        }
    }
}

IncludeFileWriter::~IncludeFileWriter()
{
    discard();
}

void IncludeFileWriter::write(std::string_view text)
{
    if (!active_)
        return;
    while (!text.empty()) {
        if (used_ == kBufferSize)
            flush();
        const std::size_t part = std::min(text.size(), kBufferSize - used_);
        std::memcpy(buffer_ + used_, text.data(), part);
        used_ += part;
        text.remove_prefix(part);
    }
}

void IncludeFileWriter::writeLine(std::string_view text)
{
    write(text);
    write("\r\n");
}

void IncludeFileWriter::flush()
{
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t written = ops_.write(fd_, buffer_ + done, used_ - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (written == 0)
            fail(ENOSPC);
        done += static_cast<std::size_t>(written);
    }
    used_ = 0;
}

void IncludeFileWriter::close()
{
    if (!active_)
        return;
    flush();
    if (ops_.fsync(fd_) != 0)
        fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (ops_.close(fd) != 0)
        fail(errno);
    if (ops_.rename(temporary_.c_str(), target_.c_str()) != 0)
        fail(errno);
    temporary_.clear();
}

void IncludeFileWriter::fail(int errnoValue)
{
    discard();
    raiseFileError(errnoValue);
}

void IncludeFileWriter::discard() noexcept
{
    if (fd_ >= 0) {
        ops_.close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    used_ = 0;
}

} // namespace kelvara
