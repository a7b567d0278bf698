#pragma once

// The one table of the input checks (PressEnds: the box or the error each kind
// of field text ends a press with, before any run, and the files left) and the
// inputs that pass them (PressGoesOn). CalculateCommandTest runs them on the
// recording window; the press-table export hands them to the browser edition's
// tests.

#include "press/CalcWindow.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"

#include <string>
#include <vector>

namespace kelvara::test {

// One changed field of a row. Fields that a row doesn't list keep the window's initial contents,
// so each row shows just what matters to its outcome.
struct Field {
    InputField field;
    // The text exactly as typed, blanks and control characters included. Characters outside ASCII
    // are written as UTF-8 bytes, for example \xC3\xA9 for one accented letter.
    std::string text;
};

// One press from the window's initial contents with some fields changed.
struct PressCase {
    // Not owned: the rows point it at string literals, which live as long as the program.
    const char* name;
    // Applied in list order. An empty list presses with the initial contents, as NoProject does to
    // show that the project alone ends the press.
    std::vector<Field> fields;
    // Zero-based index of the selected project. Both -1 (nothing selected) and 11 (past the last
    // item) end in kNoProject. The index also decides the IF limit: 167.77216 is too large for
    // project 0 but passes for project 7.
    int project;
    // The one information box the press ends with, or empty when an error ends it.
    std::string information;
    // The error's text, or empty.
    std::string error;
    // The include files present afterwards.
    std::vector<std::string> files;
    // The decimal separator of the user's locale.
    char32_t separator = U'.';
};

// For presses that end before iftable.inc is written.
inline const std::vector<std::string> kNoFiles;
// For presses that get past the IF limit and fail later, on the reading ratio or the LedN target:
// by then the IF table is already on disk and it stays there.
inline const std::vector<std::string> kIfTableOnly = {"iftable.inc"};
// One character over the longest text accepted, which is 255. Its digits are valid, so only the
// length can cause the error.
inline const std::string kLong(256, '1');
// Exactly 255 characters (2 + 252 + 1), so it passes the length check while its value is only
// 1e-253. Dividing 255 nines by it gives about 1e508, far beyond the 1.8e308 or so that a double
// can hold.
inline const std::string kTiny = "0." + std::string(252, '0') + "1";
// Far beyond the length limit. The same text gives kRangeCheck in Xtal but a conversion error in
// Divide, which quotes all of it.
inline const std::string kTenThousandDigits(10000, '7');

// Repeats whole pieces, not bytes: 255 times a two-byte letter is 510 bytes but still 255
// characters. The accented Xtal rows depend on this to show that the length limit counts
// characters. Zero or negative times gives an empty string.
inline std::string repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

inline const std::vector<PressCase> kInputCases = {
    PressCase{"XtalEmpty", {{InputField::Xtal, ""}}, 0, kXtalEmpty, "", kNoFiles},
    PressCase{"XtalOnlyBlanksIsOutOfRange", {{InputField::Xtal, "   "}}, 0, kXtalRange, "", kNoFiles},
    PressCase{"XtalTooLow", {{InputField::Xtal, "0.49"}}, 0, kXtalRange, "", kNoFiles},
    PressCase{"XtalTooHigh", {{InputField::Xtal, "20.01"}}, 0, kXtalRange, "", kNoFiles},
    PressCase{"DivideEmptyBeforeXtalRange",
              {{InputField::Divide, ""}, {InputField::Xtal, "99"}},
              0,
              kDivideEmpty,
              "",
              kNoFiles},
    PressCase{"DivideBlanks", {{InputField::Divide, "  "}}, 0, kDivideInvalid, "", kNoFiles},
    PressCase{"DivideComma", {{InputField::Divide, "2,5"}}, 0, kDivideInvalid, "", kNoFiles},
    PressCase{"DivideSign", {{InputField::Divide, "-5"}}, 0, kDivideInvalid, "", kNoFiles},
    PressCase{"DivideTrailingBlank", {{InputField::Divide, "12 "}}, 0, "", conversionError("12 "), kNoFiles},
    PressCase{"DividePointDecimal", {{InputField::Divide, "2.5"}}, 0, "", conversionError("2.5"), kNoFiles},
    PressCase{"DivideTooLarge",
              {{InputField::Divide, "2147483648"}},
              0,
              "",
              conversionError("2147483648"),
              kNoFiles},
    PressCase{"XtalTooLong", {{InputField::Xtal, kLong}}, 0, "", kRangeCheck, kNoFiles},
    PressCase{"IfTooLongBeforeXtalRange",
              {{InputField::IF, std::string(300, 'x')}, {InputField::Xtal, "0"}},
              0,
              "",
              kRangeCheck,
              kNoFiles},
    PressCase{"ReadingTooLong", {{InputField::ObservedU, kLong}}, 0, "", kRangeCheck, kNoFiles},
    PressCase{"RatioOverflows",
              {{InputField::Expected, std::string(255, '9')}, {InputField::Observed, kTiny}},
              0,
              "",
              kFloatOverflow,
              kNoFiles},
    PressCase{"NoProject", {}, -1, kNoProject, "", kNoFiles},
    PressCase{"NoProjectPastTheItems", {}, 11, kNoProject, "", kNoFiles},
    PressCase{"LedNFactorOverflows", {{InputField::Divide, "85900"}}, 8, "", kIntegerOverflow, kNoFiles},
    PressCase{"IfJustAboveTheTable", {{InputField::IF, "167.77216"}}, 0, kIfTooLarge, "", kNoFiles},
    PressCase{"IfAboveTheTableRoundsUp", {{InputField::IF, "167.772156"}}, 4, kIfTooLarge, "", kNoFiles},
    PressCase{"IfBeyondThirtyTwoBits", {{InputField::IF, "42949.673"}}, 0, kIfTooLarge, "", kNoFiles},
    PressCase{
        "IfBeyondSixtyFourBits", {{InputField::IF, std::string(255, '9')}}, 9, kIfTooLarge, "", kNoFiles},
    PressCase{"AtvIfJustAboveTheTable", {{InputField::IF, "16777.216"}}, 6, kAtvIfTooLarge, "", kNoFiles},
    PressCase{
        "AtvIfBeyondThirtyTwoBits", {{InputField::IF, "4294967.2955"}}, 7, kAtvIfTooLarge, "", kNoFiles},
    PressCase{"IfMessageBeforeLedNOverflow",
              {{InputField::IF, "200"}, {InputField::Divide, "85900"}},
              8,
              kIfTooLarge,
              "",
              kNoFiles},
    PressCase{"IfMessageAfterXtalRange",
              {{InputField::IF, "200"}, {InputField::Xtal, "25"}},
              0,
              kXtalRange,
              "",
              kNoFiles},
    PressCase{"IfMessageBeforePlausibility",
              {{InputField::IF, "200"}, {InputField::Expected, "1"}},
              0,
              kIfTooLarge,
              "",
              kNoFiles},
    // The target one past the largest unsigned 32-bit count, 4294967296: the
    // error comes after "iftable.inc" was written, which goes again with it.
    PressCase{"LedNTargetJustPastThe32BitLimit",
              {{InputField::Divide, "4295"},
               {InputField::Xtal, "19.9998477113"},
               {InputField::Expected, "2"},
               {InputField::Observed, "1"}},
              8,
              "",
              kRangeCheck,
              kNoFiles},
    // The error comes after "iftable.inc" was written, which goes again with
    // it: the folder keeps what it held.
    PressCase{"LedNTargetTooLarge",
              {{InputField::Divide, "4295"},
               {InputField::Xtal, "20"},
               {InputField::Expected, "2"},
               {InputField::Observed, "1"}},
              8,
              "",
              kRangeCheck,
              kNoFiles},
    PressCase{
        "ExpectedZeroIsImplausible", {{InputField::Expected, "0"}}, 0, implausible("10"), "", kIfTableOnly},
    PressCase{
        "ImplausibleRepeatsXtalAsTyped",
        {{InputField::Xtal, " 1,5 MHz\xC3\xA9"}, {InputField::Expected, "5"}, {InputField::Observed, "1"}},
        9,
        implausible(" 1,5 MHz\xC3\xA9"),
        "",
        kIfTableOnly},
    PressCase{
        "RatioJustAboveTwo", {{InputField::Expected, "2000001"}}, 0, implausible("10"), "", kIfTableOnly},
    // Expected over observed is 0.49999999999999994 in extended precision,
    // stored as a double: just below one half. (The "e" of the expected
    // reading goes, its "0" stays.)
    PressCase{"RatioJustBelowHalf",
              {{InputField::Xtal, "6.5625"},
               {InputField::Expected, "111763383.5970499888236616402950000e0"},
               {InputField::Observed, "223526767.1941"}},
              10,
              implausible("6.5625"),
              "",
              kIfTableOnly},
    PressCase{"ImplausibleKeepsBlanksAroundXtal",
              {{InputField::Xtal, " 10 "}, {InputField::Observed, "3000000"}},
              0,
              implausible(" 10 "),
              "",
              kIfTableOnly},
    PressCase{"ImplausibleShowsMarkupAsTyped",
              {{InputField::Xtal, "<b>10</b>"}, {InputField::Expected, "5000000"}},
              0,
              implausible("<b>10</b>"),
              "",
              kIfTableOnly},
    PressCase{
        "XtalTenThousandDigits", {{InputField::Xtal, kTenThousandDigits}}, 0, "", kRangeCheck, kNoFiles},
    PressCase{
        "IfTenThousandLetters", {{InputField::IF, std::string(10000, 'x')}}, 0, "", kRangeCheck, kNoFiles},
    PressCase{"ReadingTenThousandBlanks",
              {{InputField::ObservedU, std::string(10000, ' ')}},
              0,
              "",
              kRangeCheck,
              kNoFiles},
    PressCase{"Xtal255AccentedLettersOutOfRange",
              {{InputField::Xtal, repeat("\xC3\xA9", 255)}},
              0,
              kXtalRange,
              "",
              kNoFiles},
    PressCase{"Xtal256AccentedLettersTooLong",
              {{InputField::Xtal, repeat("\xC3\xA9", 256)}},
              0,
              "",
              kRangeCheck,
              kNoFiles},
    PressCase{"XtalFullwidthDigitsAreNoDigits",
              {{InputField::Xtal, "\xEF\xBC\x91\xEF\xBC\x90"}},
              0,
              kXtalRange,
              "",
              kNoFiles},
    PressCase{"DivideArabicIndicDigit", {{InputField::Divide, "\xD9\xA3"}}, 0, kDivideInvalid, "", kNoFiles},
    PressCase{
        "DivideFullwidthDigit", {{InputField::Divide, "\xEF\xBC\x91"}}, 0, kDivideInvalid, "", kNoFiles},
    PressCase{"DivideRightToLeftMark",
              {{InputField::Divide, "\xE2\x80\x8F"
                                    "1"}},
              0,
              kDivideInvalid,
              "",
              kNoFiles},
    PressCase{"DivideLeadingTab", {{InputField::Divide, "\t12"}}, 0, "", conversionError("\t12"), kNoFiles},
    PressCase{"DivideTenThousandDigits",
              {{InputField::Divide, kTenThousandDigits}},
              0,
              "",
              conversionError(kTenThousandDigits),
              kNoFiles},
    PressCase{"DivideCommaInCommaLocale",
              {{InputField::Divide, "2,5"}},
              0,
              "",
              conversionError("2,5"),
              kNoFiles,
              U','},
    PressCase{
        "DividePointInCommaLocale", {{InputField::Divide, "2.5"}}, 0, kDivideInvalid, "", kNoFiles, U','}};

// The window of a row: the initial contents with the row's fields changed and
// its project selected.
inline RecordingWindow windowFor(const PressCase& c)
{
    // A new window for each call, so nothing typed or recorded for one row can reach the next.
    RecordingWindow window;
    // Only the fields and the project go into the window. The row's separator does not, so a
    // caller running the comma-locale rows has to supply c.separator itself.
    for (const auto& f : c.fields)
        window.setField(f.field, f.text);
    // Passed on unchecked, because the rows with -1 and 11 need the invalid selection to reach the
    // press.
    window.selectProject(c.project);
    // Returned by value, so the caller owns the window and RecordingWindow has to stay movable or
    // copyable.
    return window;
}

// These inputs pass every check: the run follows and shows its message
// (whether it found a solution is the runs' table, RunTable.h).
struct PassCase {
    const char* name;
    // May be empty: the Defaults row presses with the initial contents untouched and so shows that
    // they pass by themselves.
    std::vector<Field> fields;
    // The members from here on have defaults, so a short row means kLedDone with project 0.
    // Initialization goes by position: a row that sets the project or the table has to spell out
    // the message as well.
    std::string message = kLedDone; // the run's message
    int project = 0;
    // Holds the IF as text and as six hex digits. Project 7 scales by 1000, so 167.77216 becomes
    // 167772, or 028F5C; project 0 scales by 100000, so 167.77215 becomes 16777215, or FFFFFF, the
    // largest value that fits.
    std::string ifTable = {}; // the bytes of iftable.inc; empty: not checked
};

inline const std::vector<PassCase> kGoesOnCases = {
    PassCase{"Defaults", {}}, PassCase{"XtalLowerBound", {{InputField::Xtal, "0.5"}}, kLedNone},
    PassCase{"XtalUpperBound", {{InputField::Xtal, "20"}}, kLedNone},
    PassCase{"DivideLeadingBlanks", {{InputField::Divide, "  12"}}},
    PassCase{"DivideLargest", {{InputField::Divide, "2147483647"}}},
    // The target 4294967295, the largest unsigned 32-bit count: searched (and
    // not found), no range error.
    PassCase{"LedNTargetAtThe32BitLimit",
             {{InputField::Divide, "4295"},
              {InputField::Xtal, "19.9998477066"},
              {InputField::Expected, "2"},
              {InputField::Observed, "1"}},
             kLedNone,
             8},
    PassCase{"RatioHalf", {{InputField::Expected, "500000"}}},
    PassCase{"RatioTwo", {{InputField::Expected, "2000000"}}, kLedNone},
    PassCase{"ObservedEmptyMeansRatioOne", {{InputField::Observed, ""}}},
    PassCase{"ObservedZeroMeansRatioOne", {{InputField::Observed, "0"}}},
    PassCase{"UhfReadingsAreNotJudged", {{InputField::ExpectedU, "0"}, {InputField::ObservedU, "1e99"}}},
    PassCase{"IfEmpty", {{InputField::IF, ""}}},
    PassCase{"IfAtTheTableLimit",
             {{InputField::IF, "167.77215"}},
             kLedDone,
             0,
             ifTableLines("167.772150", "FFFFFF")},
    PassCase{"IfRoundsDownToTheTableLimit",
             {{InputField::IF, "167.772154"}},
             kLedDone,
             0,
             ifTableLines("167.772154", "FFFFFF")},
    PassCase{"AtvIfAtTheTableLimit",
             {{InputField::IF, "16777.215"}},
             kLedDone,
             6,
             ifTableLines("16777.215000", "FFFFFF")},
    PassCase{"AtvTakesAnIfAboveTheOthersLimit",
             {{InputField::IF, "167.77216"}},
             kLedNone,
             7,
             ifTableLines("167.772160", "028F5C")},
    PassCase{"XtalWithUnit", {{InputField::Xtal, " 10 MHz"}}},
    PassCase{"XtalWithCyrillicUnit", {{InputField::Xtal, "10 \xD0\x9C\xD0\x93\xD1\x86"}}},
    PassCase{"XtalBetweenEmoji",
             {{InputField::Xtal, "\xF0\x9F\x98\x80"
                                 "10\xF0\x9F\x98\x80"}}},
    PassCase{"XtalBetweenControlCharacters",
             {{InputField::Xtal, "\x01"
                                 "10\x1F"}}}};

// Overload for the passing rows, building the window in the same way. The expected message and IF
// table stay in the row for the caller to compare after the press.
inline RecordingWindow windowFor(const PassCase& c)
{
    RecordingWindow window;
    for (const auto& f : c.fields)
        window.setField(f.field, f.text);
    // Matters even for rows that pass: projects 6 and 7 accept an IF up to 16777.215, a hundred
    // times the limit of project 0.
    window.selectProject(c.project);
    return window;
}

} // namespace kelvara::test
