#pragma once

#include "press/CalcWindow.h"

#include <string_view>

namespace kelvara {

// The input fields by the short names the browser edition's page and its
// address know them by (the companion's options carry the same names).
struct NamedInputField {
    InputField field;
    std::string_view name;
};

inline constexpr NamedInputField kInputFieldNames[] = {
    {InputField::Xtal, "xtal"},
    {InputField::IF, "if"},
    {InputField::Divide, "predivider"},
    {InputField::Observed, "observed"},
    {InputField::Expected, "expected"},
    {InputField::ObservedU, "observed-uhf"},
    {InputField::ExpectedU, "expected-uhf"},
};

// The result fields by the names the page knows them by, in ResultField order.
inline constexpr std::string_view kResultFieldNames[] = {"T1", "T2", "T3", "T4", "Z"};

} // namespace kelvara
