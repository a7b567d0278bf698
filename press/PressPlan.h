#pragma once

#include "errors/KelvaraError.h"
#include "output/IncludeWriter.h"
#include "press/CalcInputs.h"
#include "press/InputReading.h"
#include "press/PassOutcome.h"
#include "press/PressOutcome.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvara {

// What a press does once its inputs are read, worked out before any of it is
// shown or written: its steps in order, which a front end carries out (see
// press/CarryOut.h). The searches are done by then; only the files can still
// fail. A press that is carried out to its end did all of its plan, one that
// a file error ended a first part of it: its outcome is the plan's, cut there.
struct PressPlan {
    // What the press read; none when it ends before its first file.
    std::optional<CalcInputs> inputs;
    // The passes searched, in order; a pass whose target count raised is not
    // among them (its error is the plan's).
    std::vector<PassOutcome> passes;
    // The include files in the order they are written, the boxes' texts in
    // the order they are shown.
    std::vector<IncludeFile> files;
    std::vector<std::string> messages;
    // What the press does with them, in order. A Constants step comes right
    // before the File step of its constants file: the result fields show the
    // constants once that file has been begun, before its bytes are committed.
    std::vector<PressStep> steps;
    // The error the press ends with after its steps (a target count out of
    // range, a conversion), or none.
    std::optional<KelvaraError> error;

    void reach(PassOutcome pass);
    void write(IncludeFile file);
    void show(std::string message);
    // Writes the constants file of the pass reached last, its constants shown
    // once it is begun.
    void writeConstants(IncludeFile file);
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
