// Reading a folder's include files back, for the check of a press's files
// against them: through the same system calls as the writer.

#include "disk/PosixIncludeWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <string>

namespace kelvara {

namespace {

std::string readProblem(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "it may not be read";
    case ELOOP:
        return "its links lead round in a circle";
    case ENOTDIR:
        return "a part of its path is not a folder";
    default:
        return "it cannot be read (I/O error " + std::to_string(error) + ")";
    }
}

PresentFile problem(std::string why)
{
    PresentFile file;
    file.kind = PresentFile::Kind::Problem;
    file.problem = std::move(why);
    return file;
}

} // namespace

PresentFile PosixIncludeWriter::readFile(const std::string& folder, std::string_view name) const
{
    std::string path = folder.empty() ? std::string() : folder + "/";
    path += name;

    PresentFile file;
    struct stat own {};
    if (ops_.fstatat(AT_FDCWD, path.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
        // Missing, also where a part of the path is a plain file.
        if (errno == ENOENT || errno == ENOTDIR)
            return file;
        return problem(readProblem(errno));
    }
    if (S_ISLNK(own.st_mode)) {
        std::string target;
        file.link = ops_.readlinkat(AT_FDCWD, path.c_str(), target) == 0 ? target : std::string();
    }

    // An open that never waits (a FIFO would), checked to be a plain file
    // before anything is read.
    const int fd = ops_.openat(AT_FDCWD, path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0) {
        if (errno == ENOENT)
            return PresentFile{PresentFile::Kind::Missing, {}, file.link, {}}; // a link that leads nowhere
        PresentFile failed = problem(readProblem(errno));
        failed.link = file.link;
        return failed;
    }
    struct stat info {};
    if (ops_.fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool isFolder = S_ISDIR(info.st_mode);
        ops_.close(fd);
        PresentFile failed = problem(isFolder ? "it is a folder" : "it is not a plain file");
        failed.link = file.link;
        return failed;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ops_.read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ops_.close(fd);
            PresentFile failed = problem(readProblem(error));
            failed.link = file.link;
            return failed;
        }
        if (got == 0)
            break;
        file.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ops_.close(fd);
    file.kind = PresentFile::Kind::Plain;
    return file;
}

} // namespace kelvara
