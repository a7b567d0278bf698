#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kelvara {

// The system calls the writer makes. Tests replace one of them to make a step
// fail; the program always uses the real ones.
struct FileOps {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
};
const FileOps& realFileOps();
// Installs `ops` for every writer created afterwards (nullptr: the real ones).
void setFileOpsForTesting(const FileOps* ops);

// Writes one include file by its bare name in the working directory: 8-bit
// text, every line ending in CR LF, buffered in 128 bytes.
//
// The text goes to a temporary file beside the target, which replaces the target
// only when close() succeeds; a failure at any step, or a writer destroyed
// without close(), leaves the earlier file whole and removes the temporary one.
// Whatever the target itself forbids (a directory in its place, a file or folder
// that may not be written) is found when the writer is created. Every failure
// raises the file error of its errno.
class IncludeFileWriter {
  public:
    explicit IncludeFileWriter(std::string name);
    ~IncludeFileWriter();
    IncludeFileWriter(const IncludeFileWriter&) = delete;
    IncludeFileWriter& operator=(const IncludeFileWriter&) = delete;

    void write(std::string_view text);
    // The text, then CR LF.
    void writeLine(std::string_view text);
    void close();

    static constexpr std::size_t kBufferSize = 128;

  private:
    void flush();
    [[noreturn]] void fail(int errnoValue);
    void discard() noexcept;

    const FileOps& ops_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    char buffer_[kBufferSize] = {};
    std::size_t used_ = 0;
};

} // namespace kelvara
