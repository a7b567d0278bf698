#pragma once

#include "disk/FileSystem.h"

namespace kelvara {

// The POSIX calls, plus what Linux keeps on a file beyond its owner, group and
// mode: extended attributes (the access control lists among them) and the
// inode flags that chattr sets; and whether a folder only adds names
// (chattr +a).
class LinuxFileSystem : public FileSystem {
  public:
    int keepAttributes(int from, int to) const override;
    bool onlyAddsNames(int dirFd) const override;
};

const FileSystem& linuxFileSystem();

} // namespace kelvara
