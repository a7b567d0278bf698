#pragma once

#include "output/FileSystem.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace kelvara {

// Writes one include file at `path` through the file system `ops`: 8-bit text,
// every line ending in CR LF, buffered in 128 bytes.
//
// A regular file with one name, in a folder that may be written (or a file not
// there yet), is replaced as a whole: the text goes to a temporary file beside
// it, which takes the file's name only when close() succeeds. A failure at any
// step, a writer destroyed without close(), or a process killed at any moment
// leaves the earlier file whole. Anything else (a device, a FIFO, a file with
// several names, a file of a folder that may not be written, a link to nothing
// yet) is written in place, as creating or emptying it would, and only then
// can a failure leave the file incomplete.
//
// Whatever the target itself forbids (a directory in its place, a file that may
// not be written, a FIFO without reader) is found when the writer is created.
// Every failure raises the file error of its errno.
class IncludeFileWriter {
  public:
    IncludeFileWriter(const FileSystem& ops, const std::string& path);
    ~IncludeFileWriter();
    IncludeFileWriter(const IncludeFileWriter&) = delete;
    IncludeFileWriter& operator=(const IncludeFileWriter&) = delete;

    void write(std::string_view text);
    // The text, then CR LF.
    void writeLine(std::string_view text);
    void close();

    static constexpr std::size_t kBufferSize = 128;

  private:
    bool openReplacement(const std::string& path, const struct stat* target);
    void removeStaleTemporaries();
    void createTemporary(mode_t mode);
    void keepOwnerAndMode(const struct stat& target);
    void nameTemporary();
    void openInPlace(const std::string& path);
    void flush();
    [[noreturn]] void fail(int errnoValue);
    void discard() noexcept;

    const FileSystem& ops_;
    int fd_ = -1;
    bool syncFile_ = true;  // fsync before close (not for devices and FIFOs)
    int folderFd_ = -1;     // when replacing: the folder of the replaced file
    std::string name_;      // ... its name there
    std::string temporary_; // ... and the temporary file's name there, while it has one
    char buffer_[kBufferSize] = {};
    std::size_t used_ = 0;
};

} // namespace kelvara
