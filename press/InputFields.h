#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kelvara {

// The input fields the Calculate command reads.
enum class InputField { Xtal, Divide, IF, Expected, Observed, ExpectedU, ObservedU };

inline constexpr std::size_t kInputFieldCount = 7;

// The texts of the input fields (UTF-8), as a press reads them: each once.
struct FieldTexts {
    std::array<std::string, kInputFieldCount> texts;

    std::string& operator[](InputField field) { return texts[static_cast<std::size_t>(field)]; }
    const std::string& operator[](InputField field) const { return texts[static_cast<std::size_t>(field)]; }
};

// The seven input fields, each once: the short name the companion's options,
// the browser edition's page and its address know it by, the window's caption
// (and the row caption of the reading fields), its initial text, a line of
// help, and the window's edit and caption controls. Every front end and test
// takes its fields from here; `kelvara_press_table --fields` prints the table
// as JSON.
struct InputFieldFacts {
    InputField field;
    std::string_view name;        // "xtal": the option --xtal, the address key xtal=
    std::string_view label;       // the window's caption, "Xtal [MHz]:"
    std::string_view row;         // the row caption of a reading ("VHF:", "UHF:"), else ""
    std::string_view initialText; // the text the window starts with
    std::string_view help;        // what the value is, one line
    std::string_view edit;        // the window's edit control
    std::string_view caption;     // the window's caption control
};

inline constexpr std::array<InputFieldFacts, kInputFieldCount> kInputFields = {{
    {InputField::Xtal, "xtal", "Xtal [MHz]:", "", "10", "crystal frequency in MHz", "edtXtal", "lblXtal"},
    {InputField::IF, "if", "IF [MHz]:", "", "10", "intermediate frequency in MHz", "edtIF", "lblIF"},
    {InputField::Divide, "predivider", "Predivider ratio:", "", "1", "predivider ratio N", "lbledtDivide",
     "lbledtDivideLabel"},
    {InputField::Observed, "observed", "Observed:", "VHF:", "1000000", "observed VHF reading", "edtObserved",
     "lblObserved"},
    {InputField::Expected, "expected", "Expected:", "VHF:", "1000000", "expected VHF reading", "edtExpected",
     "lblExpected"},
    {InputField::ObservedU, "observed-uhf", "Observed:", "UHF:", "1000000", "observed UHF reading",
     "edtObservedU", "Label2"},
    {InputField::ExpectedU, "expected-uhf", "Expected:", "UHF:", "1000000", "expected UHF reading",
     "edtExpectedU", "Label1"},
}};

// The row of a field.
constexpr const InputFieldFacts& inputFieldFacts(InputField field)
{
    for (const InputFieldFacts& facts : kInputFields)
        if (facts.field == field)
            return facts;
    return kInputFields[0]; // every field has its row
}

// The texts the window starts with.
inline FieldTexts initialFieldTexts()
{
    FieldTexts texts;
    for (const InputFieldFacts& facts : kInputFields)
        texts[facts.field] = std::string(facts.initialText);
    return texts;
}

} // namespace kelvara
