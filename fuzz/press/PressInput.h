#pragma once

#include "press/CalcWindow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <utility>

namespace kelvara::fuzz {

// Long enough to cross the 255-character limit of the number fields.
inline constexpr std::size_t kMaxFieldBytes = 300;

// What the bytes of one press input stand for (layout: see PressFuzzer.cpp).
struct PressInput {
    int project = -1;
    char32_t separator = U'.';
    std::array<std::pair<InputField, std::string>, 7> fields;
};

inline PressInput readPressInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider bytes(data, size);
    PressInput input;
    input.project = bytes.ConsumeIntegralInRange<int>(-1, 11);
    input.separator = bytes.ConsumeBool() ? U',' : U'.';
    std::size_t i = 0;
    for (const auto which : {InputField::Xtal, InputField::Divide, InputField::IF, InputField::Expected,
                             InputField::Observed, InputField::ExpectedU, InputField::ObservedU})
        input.fields[i++] = {which, bytes.ConsumeRandomLengthString(kMaxFieldBytes)};
    return input;
}

} // namespace kelvara::fuzz
