#pragma once

#include "output/FileSystem.h"
#include "output/IncludeWriter.h"

namespace kelvara {

// The include-file writer of POSIX systems, through the system calls of `ops`.
class PosixIncludeWriter : public IncludeWriter {
  public:
    explicit PosixIncludeWriter(const FileSystem& ops = posixFileSystem()) : ops_(ops) {}

    std::unique_ptr<IncludeFolderHold> tryHold(const std::string& folder) override;
    std::string folderName(const std::string& folder) const override;

  private:
    const FileSystem& ops_;
};

} // namespace kelvara
