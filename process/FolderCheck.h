#pragma once

#include <string>

namespace kelvara {

// The folder a front end was given for the include files, or why it cannot be
// used. A regular file stands for its folder (a file manager hands over the
// firmware's source file); any other path must be a folder that exists and may
// be written.
struct FolderChoice {
    std::string folder;  // absolute, without a trailing "/" (but "/" itself; Windows: "C:\")
    std::string problem; // empty when the folder can be used
};

// `given` relative to the working directory unless it is absolute.
FolderChoice chooseIncludeFolder(const std::string& given);

} // namespace kelvara
