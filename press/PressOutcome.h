#pragma once

#include "output/IncludeWriter.h"
#include "press/CalcInputs.h"
#include "press/PassOutcome.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvara {

// One thing a press does, in its order.
struct PressStep {
    enum class Kind {
        ReachPass,   // the press reaches passes[index]
        Constants,   // the result fields show the constants of passes[index]
        Information, // the information box messages[index] is shown
        File,        // the include file files[index] is written whole
    };
    Kind kind = Kind::ReachPass;
    std::size_t index = 0;
};

// The error that ended a press: the user's exact text, and for a file error
// the bare name of the include file it came from.
struct PressError {
    std::string message;
    std::optional<std::string> file;
    bool inFolder = false; // the include folder itself could not be opened or held
};

// What one press of Calculate did, as data: what it read, the passes it
// reached, the boxes it showed, the files it wrote with their bytes, what it
// did in its order, and the error that ended it. The companion prints it, the
// page shows it, the tests compare it.
struct PressOutcome {
    std::optional<CalcInputs> inputs; // none when the press ended before its first file
    std::vector<PassOutcome> passes;
    std::vector<std::string> messages;
    std::vector<IncludeFile> files;
    std::vector<PressStep> steps;
    std::optional<PressError> error;

    // The pass whose constants the result fields show at the end of the
    // press; null when they are empty.
    const PassOutcome* shown() const;
    // The bare names of the files written, in order.
    std::vector<std::string> fileNames() const;
    // Whether every pass the press reached found its constants, with no error.
    bool everyPassFound() const;
};

// The result fields, T1, T2, T3, T4 and Z, by the names the page and the JSON
// know them by.
inline constexpr const char* kResultFieldNames[] = {"T1", "T2", "T3", "T4", "Z"};

// The result fields' values at the end of a press, in that order: none where
// a field is empty (all of them without constants, T4 after an LED pass).
std::array<std::optional<std::uint8_t>, 5> resultValues(const PressOutcome& outcome);

} // namespace kelvara
