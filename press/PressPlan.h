#pragma once

#include "errors/KelvaraError.h"
#include "output/IncludeWriter.h"
#include "press/CalcInputs.h"
#include "press/InputReading.h"
#include "press/PassOutcome.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvara {

// What a press does once its inputs are read, worked out before any of it is
// shown or written: its steps in order, which a front end carries out (see
// press/CarryOut.h). The searches are done by then; only the files can still
// fail.

// The press reaches the pass `pass` (an index into PressPlan::passes).
struct ReachPass {
    std::size_t pass = 0;
};

// Write an include file. `shows`: the pass whose constants the result fields
// show once the file has been begun, before its bytes are committed (a
// constants file); none for the IF table and the nop files.
struct WriteFile {
    IncludeFile file;
    std::optional<std::size_t> shows;
};

// Show the information box with `text`; the press goes on when it is closed.
struct ShowBox {
    std::string text;
};

// The press ends with this error (a target count out of range, a conversion).
struct EndWithError {
    KelvaraError error;
};

using PlanStep = std::variant<ReachPass, WriteFile, ShowBox, EndWithError>;

struct PressPlan {
    // What the press read; none when it ends before its first file.
    std::optional<CalcInputs> inputs;
    // The passes searched, in order; a pass whose target count raised is not
    // among them (its EndWithError is).
    std::vector<PassOutcome> passes;
    std::vector<PlanStep> steps;
};

// The plan of a press whose inputs were read so.
PressPlan planPress(const InputReading& reading);

// The plan of a press of these field texts, project position (-1 for none)
// and decimal separator.
PressPlan planPress(const FieldTexts& texts, int position, char32_t decimalSeparator);

// The runs' parts of a plan, after the IF table: the LED run (the first pass
// and, for the VHF/UHF projects, the UHF pass) and the LCD run.
void planLedRun(const CalcInputs& inputs, PressPlan& plan);
void planLcdRun(const CalcInputs& inputs, PressPlan& plan);

} // namespace kelvara
