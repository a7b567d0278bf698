#pragma once

#include "output/FileSystem.h"

#include <string>
#include <string_view>

namespace kelvara {

// Where the include files of a press go, and how: the folder (empty for the
// working directory), the file system they are written through, and whether
// they are written at all (a dry run searches and reports, but creates nothing).
struct IncludeFolder {
    std::string path;
    const FileSystem* files = &posixFileSystem();
    bool write = true;

    // The path of the file `name` in this folder.
    std::string pathOf(std::string_view name) const
    {
        if (path.empty())
            return std::string(name);
        std::string full = path;
        if (full.back() != '/')
            full += '/';
        full += name;
        return full;
    }
};

} // namespace kelvara
