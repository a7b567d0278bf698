#pragma once

#include "output/IncludeFolder.h"

#include <string>
#include <string_view>

namespace kelvara::web {

// Where the include files of one press in the page go: a folder of their own in
// the module's memory, empty at the start of the press and gone after it.
class PressFiles {
  public:
    PressFiles();
    ~PressFiles();
    PressFiles(const PressFiles&) = delete;
    PressFiles& operator=(const PressFiles&) = delete;

    const IncludeFolder& folder() const { return folder_; }
    // The bytes of the file the press wrote by that name.
    std::string bytesOf(std::string_view name) const;

  private:
    IncludeFolder folder_;
};

} // namespace kelvara::web
