#pragma once

// The two writers every promise of the include-file writer is tried on: the
// Linux one, and the portable POSIX one of macOS and the BSDs, switched on here
// for Linux. Both are the POSIX writer; they differ in the system calls it is
// given, and a test derives from KindFileSystem to make one of them fail.

#include "disk/LinuxFileSystem.h"
#include "disk/PosixIncludeWriter.h"

#include <string>
#include <string_view>

namespace kelvara::test {

struct WriterKind {
    const char* name;
    bool portable;
};

inline constexpr WriterKind kLinuxWriter{"Linux", false};
inline constexpr WriterKind kPortableWriter{"Portable", true};

// The calls of one kind of writer: Linux's, or the plain POSIX ones.
class KindFileSystem : public LinuxFileSystem {
  public:
    explicit KindFileSystem(const WriterKind& kind) : portable_(kind.portable) {}

    int keepAttributes(int from, int to) const override
    {
        return portable_ ? FileSystem::keepAttributes(from, to) : LinuxFileSystem::keepAttributes(from, to);
    }
    bool onlyAddsNames(int dirFd) const override
    {
        return portable_ ? FileSystem::onlyAddsNames(dirFd) : LinuxFileSystem::onlyAddsNames(dirFd);
    }

  private:
    bool portable_;
};

// Writes `bytes` as the file `name` of `folder` ("" the working directory) the
// way a press does: hold the folder, begin, commit, finish.
inline void writeInclude(const FileSystem& calls, std::string_view name, std::string_view bytes,
                         const std::string& folder = "")
{
    PosixIncludeWriter writer(calls);
    const auto hold = writer.tryHold(folder);
    if (!hold)
        throw std::runtime_error("the folder is held");
    hold->begin(name)->commit(bytes);
    hold->finish();
}

} // namespace kelvara::test
