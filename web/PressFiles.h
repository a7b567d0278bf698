#pragma once

#include "output/IncludeFolder.h"
#include "output/MemoryIncludeWriter.h"

namespace kelvara::web {

// Where the include files of one press in the page go: the module's memory. The
// page saves them where the user wants them.
class PressFiles {
  public:
    PressFiles() = default;
    PressFiles(const PressFiles&) = delete;
    PressFiles& operator=(const PressFiles&) = delete;

    const IncludeFolder& folder() const { return folder_; }
    // The files the press wrote.
    const MemoryIncludeWriter& memory() const { return memory_; }

  private:
    MemoryIncludeWriter memory_;
    IncludeFolder folder_{memory_};
};

} // namespace kelvara::web
