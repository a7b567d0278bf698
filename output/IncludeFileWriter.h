#pragma once

#include "output/IncludeFolder.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvara {

// Writes one include file by its bare name in the press's folder, through the
// folder's file system: 8-bit text, every line ending in CR LF, buffered in 128
// bytes. In a dry run (the folder's `write` is off) it touches nothing.
//
// The text goes to a temporary file beside the target, which replaces the target
// only when close() succeeds; a failure at any step, or a writer destroyed
// without close(), leaves the earlier file whole and removes the temporary one.
// Whatever the target itself forbids (a directory in its place, a file or folder
// that may not be written) is found when the writer is created. Every failure
// raises the file error of its errno.
class IncludeFileWriter {
  public:
    IncludeFileWriter(const IncludeFolder& folder, std::string_view name);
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

    const FileSystem& ops_;
    bool active_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    char buffer_[kBufferSize] = {};
    std::size_t used_ = 0;
};

} // namespace kelvara
