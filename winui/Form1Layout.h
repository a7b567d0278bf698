#pragma once

#include "form/FormRules.h"
#include "press/InputFields.h"

#include <array>
#include <string_view>

namespace kelvara::winui {

// The controls of the main window Form1 as laid out for 96 dots per inch, in
// the order they are made. That order is the order of the keyboard focus
// (Tab), and every caption comes just before the field it names, where
// assistive technology looks for a field's name. The identifiers are the
// controls' own (GetDlgItem), on the panel, whose identifier is kPanelId;
// they keep clear of the system's own (IDOK, the parts of a combo box).

enum class ControlKind { Label, Edit, ComboBox, Button };
enum class FontKind { Regular, Bold, Button };

struct ControlSpec {
    int id;
    std::string_view name;
    ControlKind kind;
    // A label's width and height follow its text; its place is where a
    // labelled edit's caption goes (kAttachedLabels) or the one given here.
    FormRect rect;
    FontKind font;
    std::string_view text; // caption or initial text
};

inline constexpr int kPanelId = 100;
// The panel: 425 x 337 at the window's top-left corner, inside a client area
// two pixels larger each way.
inline constexpr FormRect kPanelRect{0, 0, 425, 337};
inline constexpr FormSize kClientSize{427, 339};
inline constexpr std::string_view kCaption = "Kelvara for LED and LCD Projects";
// How many items the project list shows when it drops down.
inline constexpr int kListRows = 8;

namespace detail {
constexpr std::string_view initial(InputField field)
{
    return inputFieldFacts(field).initialText;
}
constexpr std::string_view label(InputField field)
{
    return inputFieldFacts(field).label;
}
} // namespace detail

inline constexpr std::array<ControlSpec, 32> kControls = {{
    {2001, "ledtT2Label", ControlKind::Label, {}, FontKind::Bold, "T2:"},
    {2002, "ledtT2", ControlKind::Edit, {120, 264, 65, 21}, FontKind::Bold, ""},
    {2003, "btnCalculate", ControlKind::Button, {120, 296, 105, 25}, FontKind::Button, "&Calculate"},
    {2004, "btnClose", ControlKind::Button, {232, 296, 105, 25}, FontKind::Button, "Cl&ose"},
    {2005, "lblSelect", ControlKind::Label, {8, 8, 0, 0}, FontKind::Bold, "Project / timing formula:"},
    {2006, "cmbSelect", ControlKind::ComboBox, {8, 24, 409, 21}, FontKind::Regular, ""},
    {1007,
     "lblExpected",
     ControlKind::Label,
     {232, 100, 0, 0},
     FontKind::Bold,
     detail::label(InputField::Expected)},
    {1008,
     "edtExpected",
     ControlKind::Edit,
     {232, 120, 89, 21},
     FontKind::Regular,
     detail::initial(InputField::Expected)},
    {1009,
     "Label1",
     ControlKind::Label,
     {232, 148, 0, 0},
     FontKind::Bold,
     detail::label(InputField::ExpectedU)},
    {1010,
     "edtExpectedU",
     ControlKind::Edit,
     {232, 168, 89, 21},
     FontKind::Regular,
     detail::initial(InputField::ExpectedU)},
    {2011, "lblIF", ControlKind::Label, {232, 52, 0, 0}, FontKind::Bold, detail::label(InputField::IF)},
    {2012, "edtIF", ControlKind::Edit, {232, 72, 89, 21}, FontKind::Regular, detail::initial(InputField::IF)},
    {1013,
     "lblObserved",
     ControlKind::Label,
     {128, 100, 0, 0},
     FontKind::Bold,
     detail::label(InputField::Observed)},
    {1014,
     "edtObserved",
     ControlKind::Edit,
     {128, 120, 89, 21},
     FontKind::Regular,
     detail::initial(InputField::Observed)},
    {1015,
     "Label2",
     ControlKind::Label,
     {128, 148, 0, 0},
     FontKind::Bold,
     detail::label(InputField::ObservedU)},
    {1016,
     "edtObservedU",
     ControlKind::Edit,
     {128, 168, 89, 21},
     FontKind::Regular,
     detail::initial(InputField::ObservedU)},
    {2017, "lblXtal", ControlKind::Label, {128, 52, 0, 0}, FontKind::Bold, detail::label(InputField::Xtal)},
    {1018,
     "edtXtal",
     ControlKind::Edit,
     {128, 72, 89, 21},
     FontKind::Regular,
     detail::initial(InputField::Xtal)},
    {2019, "lbledtDivideLabel", ControlKind::Label, {}, FontKind::Regular, detail::label(InputField::Divide)},
    {1020,
     "lbledtDivide",
     ControlKind::Edit,
     {232, 200, 89, 21},
     FontKind::Regular,
     detail::initial(InputField::Divide)},
    {2021, "ledtT1Label", ControlKind::Label, {}, FontKind::Bold, "T1:"},
    {2022, "ledtT1", ControlKind::Edit, {48, 264, 65, 21}, FontKind::Bold, ""},
    {2023, "ledtT3Label", ControlKind::Label, {}, FontKind::Bold, "T3:"},
    {2024, "ledtT3", ControlKind::Edit, {192, 264, 65, 21}, FontKind::Bold, ""},
    {2025, "ledtT4Label", ControlKind::Label, {}, FontKind::Bold, "T4:"},
    {2026, "ledtT4", ControlKind::Edit, {264, 264, 65, 21}, FontKind::Bold, ""},
    {2027, "ledtZLabel", ControlKind::Label, {}, FontKind::Bold, "Z:"},
    {2028, "ledtZ", ControlKind::Edit, {336, 264, 65, 21}, FontKind::Bold, ""},
    {2029, "Label5", ControlKind::Label, {328, 8, 0, 0}, FontKind::Regular, "Version 20081215"},
    {1030,
     "Label3",
     ControlKind::Label,
     {88, 124, 0, 0},
     FontKind::Bold,
     inputFieldFacts(InputField::Observed).row},
    {1031,
     "Label4",
     ControlKind::Label,
     {88, 172, 0, 0},
     FontKind::Bold,
     inputFieldFacts(InputField::ObservedU).row},
    {2032, "lblResult", ControlKind::Label, {136, 232, 0, 0}, FontKind::Bold, "Timing parameters:"},
}};

// The caption labels of the labelled edits: placed from their real size next
// to their field (attachedLabelRect), the spacing in pixels at 96 dots per inch.
struct AttachedLabel {
    std::string_view label;
    std::string_view field;
    LabelPosition position;
    int spacing;
};

inline constexpr std::array<AttachedLabel, 6> kAttachedLabels = {{
    {"lbledtDivideLabel", "lbledtDivide", LabelPosition::Left, 15},
    {"ledtT1Label", "ledtT1", LabelPosition::Above, 3},
    {"ledtT2Label", "ledtT2", LabelPosition::Above, 3},
    {"ledtT3Label", "ledtT3", LabelPosition::Above, 3},
    {"ledtT4Label", "ledtT4", LabelPosition::Above, 3},
    {"ledtZLabel", "ledtZ", LabelPosition::Above, 3},
}};

// The row of a control by its name; nullptr when there is none.
constexpr const ControlSpec* controlNamed(std::string_view name)
{
    for (const ControlSpec& spec : kControls)
        if (spec.name == name)
            return &spec;
    return nullptr;
}

// The identifier of a control by its name; 0 when there is none.
constexpr int controlId(std::string_view name)
{
    const ControlSpec* spec = controlNamed(name);
    return spec != nullptr ? spec->id : 0;
}

} // namespace kelvara::winui
