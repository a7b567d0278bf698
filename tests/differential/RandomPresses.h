#pragma once

#include "press/CalcWindow.h"

#include <array>
#include <cstdint>
#include <string>

namespace kelvara::test {

// The inputs of one press: the project position (-1 for none), the locale's
// decimal separator and the seven field texts in the order of InputField.
struct PressInputs {
    int project = 0;
    char32_t separator = U'.';
    std::array<std::string, 7> fields;

    std::string& operator[](InputField field) { return fields[static_cast<std::size_t>(field)]; }
    const std::string& operator[](InputField field) const { return fields[static_cast<std::size_t>(field)]; }
};

// How many presses come first from the fixed table, before the random ones.
std::uint64_t fixedPressCount();

// Press `index` of the series `seed`: one of the fixed presses, or a random one
// drawn from integers only, so that every machine draws the same texts. Each
// press is drawn on its own, so any one can be made again by its index.
PressInputs pressInputs(std::uint64_t seed, std::uint64_t index);

} // namespace kelvara::test
