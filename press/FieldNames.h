#pragma once

#include "press/CalcWindow.h"
#include "press/InputFields.h"

#include <array>
#include <string_view>

namespace kelvara {

// The input fields by their short names (taken from kInputFields), for the
// browser edition's page and its address.
struct NamedInputField {
    InputField field;
    std::string_view name;
};

inline constexpr std::array<NamedInputField, kInputFields.size()> kInputFieldNames = [] {
    std::array<NamedInputField, kInputFields.size()> names{};
    for (std::size_t i = 0; i < kInputFields.size(); ++i)
        names[i] = {kInputFields[i].field, kInputFields[i].name};
    return names;
}();

// The result fields by the names the page knows them by, in ResultField order.
inline constexpr std::string_view kResultFieldNames[] = {"T1", "T2", "T3", "T4", "Z"};

} // namespace kelvara
