#pragma once

// The one table of the main window as a person meets it: every control's
// place, size and font at 96 dots per inch, the labels' texts, the initial
// contents, the tab order, the caption that names each field and the project
// changes with the predivider they leave. The Qt window's tests
// (tests/ui/FormWindowTest.cpp) and the Windows window's tests under wine
// (tests/winui/) both run it. No toolkit here: the rows name controls and say
// what a person sees. Also the window's own file fault, a folder in an
// include file's place.

#include <string>
#include <vector>

namespace kelvara::test {

// A rectangle in the panel's (the window's client area's) pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The kinds of control a person tells apart; each toolkit has its class for them.
enum class ControlKind { ComboBox, Edit, Button };

// Every control that is not a label, exactly where the layout puts it: the
// window's font (11 pixels high) or, bold, the buttons' 12 pixels.
struct ControlRow {
    const char* name;
    ControlKind kind;
    PixelRect geometry;
    bool bold;
    int pixelSize;
};

inline const std::vector<ControlRow> kControlRows = {
    {"cmbSelect", ControlKind::ComboBox, {8, 24, 409, 21}, false, 11},
    {"edtXtal", ControlKind::Edit, {128, 72, 89, 21}, false, 11},
    {"edtIF", ControlKind::Edit, {232, 72, 89, 21}, false, 11},
    {"edtObserved", ControlKind::Edit, {128, 120, 89, 21}, false, 11},
    {"edtExpected", ControlKind::Edit, {232, 120, 89, 21}, false, 11},
    {"edtObservedU", ControlKind::Edit, {128, 168, 89, 21}, false, 11},
    {"edtExpectedU", ControlKind::Edit, {232, 168, 89, 21}, false, 11},
    {"lbledtDivide", ControlKind::Edit, {232, 200, 89, 21}, false, 11},
    {"ledtT1", ControlKind::Edit, {48, 264, 65, 21}, true, 11},
    {"ledtT2", ControlKind::Edit, {120, 264, 65, 21}, true, 11},
    {"ledtT3", ControlKind::Edit, {192, 264, 65, 21}, true, 11},
    {"ledtT4", ControlKind::Edit, {264, 264, 65, 21}, true, 11},
    {"ledtZ", ControlKind::Edit, {336, 264, 65, 21}, true, 11},
    {"btnCalculate", ControlKind::Button, {120, 296, 105, 25}, true, 12},
    {"btnClose", ControlKind::Button, {232, 296, 105, 25}, true, 12},
};

// Labels that stand alone: at their place, as wide as their text; `drawn` is
// the rectangle as laid out with the original face.
struct LabelRow {
    const char* name;
    const char* text;
    PixelRect drawn;
    bool bold;
};

inline const std::vector<LabelRow> kLabelRows = {
    {"lblSelect", "Project / timing formula:", {8, 8, 137, 13}, true},
    {"Label5", "Version 20081215", {328, 8, 86, 13}, false},
    {"lblXtal", "Xtal [MHz]:", {128, 52, 64, 13}, true},
    {"lblIF", "IF [MHz]:", {232, 52, 53, 13}, true},
    {"lblObserved", "Observed:", {128, 100, 59, 13}, true},
    {"lblExpected", "Expected:", {232, 100, 58, 13}, true},
    {"Label3", "VHF:", {88, 124, 29, 13}, true},
    {"Label2", "Observed:", {128, 148, 59, 13}, true},
    {"Label1", "Expected:", {232, 148, 58, 13}, true},
    {"Label4", "UHF:", {88, 172, 30, 13}, true},
    {"lblResult", "Timing parameters:", {136, 232, 108, 13}, true},
};

// The caption labels of the labelled edits, placed by the rules from their
// real size: at the left of the field or above it, `spacing` pixels away;
// `drawn` is the label's size with the original face.
struct AttachedLabelRow {
    const char* field;
    const char* label;
    const char* text;
    bool left; // else above
    int spacing;
    int drawnWidth;
    int drawnHeight;
    bool bold;
};

inline const std::vector<AttachedLabelRow> kAttachedLabelRows = {
    {"lbledtDivide", "lbledtDivideLabel", "Predivider ratio:", true, 15, 73, 13, false},
    {"ledtT1", "ledtT1Label", "T1:", false, 3, 20, 13, true},
    {"ledtT2", "ledtT2Label", "T2:", false, 3, 20, 13, true},
    {"ledtT3", "ledtT3Label", "T3:", false, 3, 20, 13, true},
    {"ledtT4", "ledtT4Label", "T4:", false, 3, 20, 13, true},
    {"ledtZ", "ledtZLabel", "Z:", false, 3, 13, 13, true},
};

// The text each field starts with.
struct InitialTextRow {
    const char* field;
    const char* text;
};

inline const std::vector<InitialTextRow> kInitialTextRows = {
    {"edtXtal", "10"},
    {"edtIF", "10"},
    {"edtObserved", "1000000"},
    {"edtExpected", "1000000"},
    {"edtObservedU", "1000000"},
    {"edtExpectedU", "1000000"},
    {"lbledtDivide", "1"},
    {"ledtT1", ""},
    {"ledtT2", ""},
    {"ledtT3", ""},
    {"ledtT4", ""},
    {"ledtZ", ""},
};

// The keyboard focus starts in the first and moves on with Tab, round to the
// first again; Shift+Tab from the first goes to the last.
inline const std::vector<std::string> kTabOrder = {
    "ledtT2",       "btnCalculate", "btnClose",    "cmbSelect",    "edtExpected",
    "edtExpectedU", "edtIF",        "edtObserved", "edtObservedU", "edtXtal",
    "lbledtDivide", "ledtT1",       "ledtT3",      "ledtT4",       "ledtZ"};

// The caption that names each field (its buddy, where assistive technology
// finds it).
struct CaptionRow {
    const char* field;
    const char* caption;
};

inline const std::vector<CaptionRow> kCaptionRows = {
    {"cmbSelect", "Project / timing formula:"},
    {"edtXtal", "Xtal [MHz]:"},
    {"edtIF", "IF [MHz]:"},
    {"edtObserved", "Observed:"},
    {"edtExpected", "Expected:"},
    {"edtObservedU", "Observed:"},
    {"edtExpectedU", "Expected:"},
    {"lbledtDivide", "Predivider ratio:"},
    {"ledtT1", "T1:"},
    {"ledtT2", "T2:"},
    {"ledtT3", "T3:"},
    {"ledtT4", "T4:"},
    {"ledtZ", "Z:"},
};

// Steps a person takes, one a string: "choose N" picks item N from the list,
// "combo TEXT" types into the combo box's text part, "enter" presses Enter
// there, "down" presses the Down key in it, "divide TEXT" types the
// predivider, "reading TEXT" types the expected VHF reading, "program N" is a
// selection made by the program, not by the user. Then the predivider text
// and the selected position (-1: none).
struct ProjectChoiceRow {
    std::string name;
    std::vector<std::string> steps;
    std::string predivider;
    int selected;
    // What the row takes from the Qt toolkit's own combo box (which the
    // program leaves to the toolkit); empty when any combo box does the same.
    const char* toolkitOwn = "";
};

// The rows after one "choose N" row per project, which the tests make from
// the project table (the predivider each choice sets).
inline std::vector<ProjectChoiceRow> projectChoiceRows(const std::string& itemText3)
{
    return {
        {"VhfUhf64 then LedN", {"choose 2", "choose 8"}, "1", 8},
        {"LedN then VhfUhf128", {"choose 8", "choose 3"}, "128", 3},
        {"typed predivider stays", {"choose 1", "divide 77", "reading 5"}, "77", 1},
        {"next choice replaces a typed predivider", {"divide 77", "choose 3"}, "128", 3},
        {"choosing the same item again replaces it", {"choose 8", "divide 42", "choose 8"}, "1", 8},
        {"typed combo text selects nothing", {"choose 2", "combo xyz"}, "1", -1},
        {"emptied combo text", {"choose 1", "combo "}, "1", -1},
        {"the item chosen again after typing", {"choose 1", "combo x", "choose 1"}, "256", 1},
        {"Enter on unknown text adds no item", {"choose 2", "combo my own project", "enter"}, "1", -1},
        {"Enter on an item's text chooses it",
         {"combo " + itemText3, "enter"},
         "128",
         3,
         "Enter in its text part chooses the item of that text"},
        {"Down key chooses the next item", {"down"}, "256", 1},
        {"Down key twice", {"down", "down"}, "64", 2},
        {"program's selection raises nothing", {"divide 77", "program 5"}, "77", 5},
    };
}

// The fields whose editing changes no other field: the four readings and a
// result field.
struct QuietFieldRow {
    const char* name;
    const char* field;
};

inline const std::vector<QuietFieldRow> kQuietFieldRows = {
    {"edtObserved", "edtObserved"},   {"edtExpected", "edtExpected"},    {"edtObservedU", "edtObservedU"},
    {"edtExpectedU", "edtExpectedU"}, {"result field ledtT1", "ledtT1"},
};

// A folder where an include file should go: the window's press with the
// initial contents (All LED at 10 MHz) ends with the error box "File access
// denied."; the result fields as the failed step left them (T1, T2, T3, T4, Z)
// and the files written before it, which the press takes back with its error.
struct BlockedFileRow {
    const char* blocked; // a folder in its place
    std::vector<std::string> results;
    std::vector<std::string> written;
};

inline const std::vector<BlockedFileRow> kBlockedFileRows = {
    {"iftable.inc", {"", "", "", "", ""}, {}},
    {"t1234led.inc", {"", "", "", "", ""}, {"iftable.inc"}},
    {"z4led.inc", {"161", "175", "49", "", "1"}, {"iftable.inc", "t1234led.inc"}},
};

} // namespace kelvara::test
