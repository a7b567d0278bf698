#pragma once

// The system's include-file writer for the tests that press into real
// folders, handed to the core as the programs' mains hand theirs.

#include "output/IncludeFolder.h"
#include "output/IncludeWriter.h"
#include "press/PressEnvironment.h"

#include <chrono>
#include <string>

namespace kelvara::test {

// The system's writer, made once for the test program.
IncludeWriter& systemWriter();

// `folder` (the working directory when empty) through the system's writer,
// waiting at most `wait` for a busy folder.
IncludeFolder systemFolder(const std::string& folder = {},
                           std::chrono::milliseconds wait = IncludeFolder::kDefaultWait);

// A press's environment as a program started without a folder hands it in:
// the decimal separator `separator`, the working directory through the
// system's writer.
PressEnvironment pressEnvironment(char32_t separator = U'.');

} // namespace kelvara::test
