#pragma once

#include "errors/KelvaraError.h"
#include "output/PressFolder.h"
#include "press/CalcWindow.h"
#include "projects/LoopConstants.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvara {

// Pieces both runs are made of.

// Runs `write`, which writes the include file `name`; an error it raises is
// marked with the file's name before it goes on.
template <class Write> void writingFile(std::string_view name, Write&& write)
{
    try {
        write();
    } catch (KelvaraError& error) {
        error.setFileName(name);
        throw;
    }
}

// Writes the Z file (nopFile) into `folder`. Tells the window once it is
// written.
void writeNopFile(PressFolder& folder, const char* name, std::uint8_t z, CalcWindow& window);

// Shows the constants in the result fields (T4 only when `withT4`).
void showConstants(CalcWindow& window, const LoopConstants& constants, bool withT4);

// Writes a constants file into `folder`: begins it, shows the constants, lets
// the fields repaint, then commits its bytes (constantsFile: the value lines
// T1, T2, T3, and T4 when `withT4`, each name after `prefix`). A file that
// cannot be begun leaves the fields as they were. Tells the window once it is
// written.
void writeConstantsFile(PressFolder& folder, const char* name, std::string_view prefix,
                        const LoopConstants& constants, bool withT4, CalcWindow& window);

} // namespace kelvara
