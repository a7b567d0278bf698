#pragma once

#include "output/IncludeFolder.h"
#include "output/MemoryIncludeWriter.h"

#include <string>
#include <string_view>

namespace kelvara::web {

// Where the include files of one press in the page go: the module's memory. The
// page saves them where the user wants them.
class PressFiles {
  public:
    PressFiles() = default;
    PressFiles(const PressFiles&) = delete;
    PressFiles& operator=(const PressFiles&) = delete;

    const IncludeFolder& folder() const { return folder_; }
    // The bytes of the file the press wrote by that name.
    std::string bytesOf(std::string_view name) const
    {
        const std::string* bytes = memory_.find(name);
        return bytes != nullptr ? *bytes : std::string();
    }

  private:
    MemoryIncludeWriter memory_;
    IncludeFolder folder_{memory_};
};

} // namespace kelvara::web
