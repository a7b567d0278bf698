#include "process/StandardOutput.h"

#include "errors/SystemErrorText.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelvara {

namespace {

// The errno of an output call that failed, EIO when it set none. Windows' C
// library reports a pipe whose reader has gone as an invalid argument; it is
// a broken pipe, as elsewhere.
int outputErrno()
{
    const int error = errno != 0 ? errno : EIO;
#ifdef _WIN32
    const DWORD code = ::GetLastError();
    if (error == EINVAL &&
        (code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED))
        return EPIPE;
#endif
    return error;
}

} // namespace

void keepStandardDescriptors()
{
#ifndef _WIN32
    // Descriptors are taken lowest first, and those below `fd` are open by
    // now: a closed `fd` is the one that open() returns.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
#endif
}

bool CheckedOutput::write(std::string_view text)
{
    if (error_ != 0 || closed_)
        return false;
    if (text.empty())
        return true;
    errno = 0;
    if (!writer_(stream_, text)) {
        error_ = outputErrno();
        return false;
    }
    return true;
}

bool CheckedOutput::writeBytes(std::FILE* stream, std::string_view piece)
{
    return std::fwrite(piece.data(), 1, piece.size(), stream) == piece.size();
}

int CheckedOutput::close()
{
    if (closed_)
        return error_;
    closed_ = true;
    errno = 0;
    if (std::fflush(stream_) != 0 && error_ == 0)
        error_ = outputErrno();
    if (std::ferror(stream_) != 0 && error_ == 0)
        error_ = EIO;
    errno = 0;
    if (std::fclose(stream_) != 0 && error_ == 0)
        error_ = outputErrno();
    return error_;
}

std::string outputErrorLine(std::string_view program, int error)
{
    std::string line(program);
    line += ": cannot write the output: ";
    line += systemErrorText(error);
    return line;
}

int finishOutput(CheckedOutput& out, std::string_view program, int status, std::FILE* err)
{
    const int error = out.close();
    if (error == 0)
        return status;
    if (error == EPIPE) {
#ifdef SIGPIPE
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
#endif
        return 2; // SIGPIPE is blocked, or there is none: end as quietly
    }
    const std::string line = outputErrorLine(program, error) + "\n";
    std::fputs(line.c_str(), err);
    std::fflush(err);
    return 2;
}

} // namespace kelvara
