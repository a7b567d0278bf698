#include "press/CalculateCommand.h"
#include "calc/DecimalSeparator.h"
#include "calc/Errors.h"
#include "press/PressEnvironment.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;

using namespace test; // the expected texts
using test::RecordingWindow;
using Kind = RecordingWindow::Kind;

struct Field {
    InputField field;
    std::string text;
};

// One press from the window's initial contents with some fields changed.
struct PressCase {
    const char* name;
    std::vector<Field> fields;
    int project;
    // The one information box the press ends with, or empty when an error ends it.
    std::string information;
    // The error's text, or empty.
    std::string error;
    // The include files present afterwards.
    std::vector<std::string> files;
};

// One press; when `error` is not empty it must end with that error, else with none.
void press(CalculateCommand& command, RecordingWindow& window, const std::string& error,
           char32_t separator = U'.')
{
    const auto action = [&] { command.press(window, PressEnvironment{separator, {}}); };
    if (error.empty())
        EXPECT_NO_THROW(action());
    else
        test::expectError(action, error);
}

// The one table of the input checks: the box or the error each kind of field
// text ends a press with, before any run.
class PressEnds : public testing::TestWithParam<PressCase> {};

TEST_P(PressEnds, WithItsMessageOrErrorAndTheCursorBack)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    RecordingWindow window;
    for (const auto& f : c.fields)
        window.setField(f.field, f.text);
    window.selectProject(c.project);
    CalculateCommand command;

    press(command, window, c.error);

    if (c.information.empty())
        EXPECT_TRUE(window.informationTexts().empty());
    else
        EXPECT_EQ(window.informationTexts(), std::vector<std::string>{c.information});
    EXPECT_EQ(window.cursorDepth(), 0);
    EXPECT_EQ(window.events().back().kind, Kind::RestoreCursor);
    EXPECT_EQ(window.results(), "    ");
    EXPECT_EQ(test::directoryEntries(), c.files);
}

const std::vector<std::string> kNoFiles;
const std::vector<std::string> kIfTableOnly = {"iftable.inc"};
const std::string kLong(256, '1');
const std::string kTiny = "0." + std::string(252, '0') + "1";
const std::string kTenThousandDigits(10000, '7');

std::string repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PressEnds,
    testing::Values(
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
        PressCase{
            "DivideTrailingBlank", {{InputField::Divide, "12 "}}, 0, "", conversionError("12 "), kNoFiles},
        PressCase{
            "DividePointDecimal", {{InputField::Divide, "2.5"}}, 0, "", conversionError("2.5"), kNoFiles},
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
        PressCase{"LedNTargetTooLarge",
                  {{InputField::Divide, "4295"},
                   {InputField::Xtal, "20"},
                   {InputField::Expected, "2"},
                   {InputField::Observed, "1"}},
                  8,
                  "",
                  kRangeCheck,
                  kIfTableOnly},
        PressCase{"ExpectedZeroIsImplausible",
                  {{InputField::Expected, "0"}},
                  0,
                  implausible("10"),
                  "",
                  kIfTableOnly},
        PressCase{"ImplausibleRepeatsXtalAsTyped",
                  {{InputField::Xtal, " 1,5 MHz\xC3\xA9"},
                   {InputField::Expected, "5"},
                   {InputField::Observed, "1"}},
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
        PressCase{"IfTenThousandLetters",
                  {{InputField::IF, std::string(10000, 'x')}},
                  0,
                  "",
                  kRangeCheck,
                  kNoFiles},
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
        PressCase{
            "DivideArabicIndicDigit", {{InputField::Divide, "\xD9\xA3"}}, 0, kDivideInvalid, "", kNoFiles},
        PressCase{
            "DivideFullwidthDigit", {{InputField::Divide, "\xEF\xBC\x91"}}, 0, kDivideInvalid, "", kNoFiles},
        PressCase{"DivideRightToLeftMark",
                  {{InputField::Divide, "\xE2\x80\x8F"
                                        "1"}},
                  0,
                  kDivideInvalid,
                  "",
                  kNoFiles},
        PressCase{
            "DivideLeadingTab", {{InputField::Divide, "\t12"}}, 0, "", conversionError("\t12"), kNoFiles},
        PressCase{"DivideTenThousandDigits",
                  {{InputField::Divide, kTenThousandDigits}},
                  0,
                  "",
                  conversionError(kTenThousandDigits),
                  kNoFiles}),
    test::RowName());

struct PassCase {
    const char* name;
    std::vector<Field> fields;
    std::string message = kLedDone; // the run's message
    int project = 0;
    std::string ifTable = {}; // the bytes of iftable.inc; empty: not checked
};

class PressGoesOn : public testing::TestWithParam<PassCase> {};

// These inputs pass every check: the run follows and shows its message
// (whether it found a solution is the runs' table, RunsTest).
TEST_P(PressGoesOn, ToTheRun)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    for (const auto& f : GetParam().fields)
        window.setField(f.field, f.text);
    window.selectProject(GetParam().project);
    CalculateCommand command;
    press(command, window, "");
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{GetParam().message});
    EXPECT_EQ(window.cursorDepth(), 0);
    if (!GetParam().ifTable.empty()) {
        EXPECT_EQ(test::readFile("iftable.inc"), GetParam().ifTable);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PressGoesOn,
    testing::Values(PassCase{"Defaults", {}},
                    PassCase{"XtalLowerBound", {{InputField::Xtal, "0.5"}}, kLedNone},
                    PassCase{"XtalUpperBound", {{InputField::Xtal, "20"}}, kLedNone},
                    PassCase{"DivideLeadingBlanks", {{InputField::Divide, "  12"}}},
                    PassCase{"RatioHalf", {{InputField::Expected, "500000"}}},
                    PassCase{"RatioTwo", {{InputField::Expected, "2000000"}}, kLedNone},
                    PassCase{"ObservedEmptyMeansRatioOne", {{InputField::Observed, ""}}},
                    PassCase{"ObservedZeroMeansRatioOne", {{InputField::Observed, "0"}}},
                    PassCase{"UhfReadingsAreNotJudged",
                             {{InputField::ExpectedU, "0"}, {InputField::ObservedU, "1e99"}}},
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
                                                 "10\x1F"}}}),
    test::RowName());

TEST(CalculateCommand, PressRunsItsStepsInOrder)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    CalculateCommand command;
    command.press(window, PressEnvironment{});

    std::vector<std::string> trace;
    for (const auto& e : window.events()) {
        switch (e.kind) {
        case Kind::WaitCursor:
            trace.push_back("wait");
            break;
        case Kind::RestoreCursor:
            trace.push_back("restore");
            break;
        case Kind::ProcessEvents:
            trace.push_back("events");
            break;
        case Kind::SetResult:
            trace.push_back("field " + std::to_string(static_cast<int>(e.field)) + "=" + e.text);
            break;
        case Kind::Information:
            trace.push_back("box");
            EXPECT_EQ(e.text, kLedDone);
            EXPECT_EQ(e.files.size(), 3U)
                << "iftable.inc, t1234led.inc and z4led.inc are written before the box";
            break;
        }
    }
    const std::vector<std::string> expected = {
        "wait",        "field 0=",    "field 1=",   "field 2=",  "field 3=", "field 4=", "events",
        "field 0=161", "field 1=175", "field 2=49", "field 4=1", "events",   "box",      "restore"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(command.inputs().ratioVhf, 1.0);
    EXPECT_EQ(command.inputs().project, ProjectKind::AllLed);
}

TEST(CalculateCommand, ClearsEarlierResultsFirst)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    window.setResultText(ResultField::T4, "typed by the user");
    window.setField(InputField::Xtal, "");
    CalculateCommand command;
    command.press(window, PressEnvironment{});
    EXPECT_EQ(window.results(), "    ");
}

TEST(CalculateCommand, PressDuringAPressIsDropped)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    CalculateCommand command;
    int nested = 0;
    window.onProcessEvents = [&] {
        ++nested;
        command.press(window, PressEnvironment{});
    };
    command.press(window, PressEnvironment{});
    EXPECT_EQ(nested, 2); // after clearing the fields and after showing the results
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{kLedDone});
    EXPECT_EQ(window.cursorDepth(), 0);
    EXPECT_FALSE(command.isRunning());

    // The next press after it runs normally.
    window.onProcessEvents = nullptr;
    command.press(window, PressEnvironment{});
    EXPECT_EQ(window.informationTexts().size(), 2U);
}

TEST(CalculateCommand, NextPressRunsAfterAnError)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    window.setField(InputField::Divide, "12 ");
    CalculateCommand command;
    test::expectError([&] { command.press(window, PressEnvironment{}); }, conversionError("12 "));
    EXPECT_FALSE(command.isRunning());
    window.setField(InputField::Divide, "1");
    command.press(window, PressEnvironment{});
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{kLedDone});
    EXPECT_EQ(window.cursorDepth(), 0);
}

TEST(CalculateCommand, FormulaKeepsItsValuesWhenAPressEndsEarly)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    window.selectProject(4);
    CalculateCommand command;
    command.press(window, PressEnvironment{});
    window.selectProject(-1);
    command.press(window, PressEnvironment{});
    EXPECT_EQ(command.formula(), formulaFor(ProjectKind::EightDigitLed, 1));
}

// Sets the whole process to a locale for the test's lifetime, as the window's
// toolkit does at start, and reads the separator from it.
class LocaleScope {
  public:
    explicit LocaleScope(const char* name) : previous_(std::setlocale(LC_ALL, nullptr))
    {
        ::setenv("LC_ALL", name, 1);
        available_ = std::setlocale(LC_ALL, "") != nullptr;
        separator_ = readUserDecimalSeparator();
    }
    ~LocaleScope()
    {
        ::unsetenv("LC_ALL");
        std::setlocale(LC_ALL, previous_.c_str());
    }
    bool available() const { return available_; }
    char32_t separator() const { return separator_; }

  private:
    std::string previous_;
    bool available_ = false;
    char32_t separator_ = U'.';
};

std::map<std::string, std::string> filesAfterPress(int project, const std::string& ifText, char32_t separator)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    window.selectProject(project);
    window.setField(InputField::IF, ifText);
    window.setField(InputField::Xtal, "10,0625");
    CalculateCommand command;
    command.press(window, PressEnvironment{separator, {}});
    std::map<std::string, std::string> files;
    for (const auto& name : test::kIncludeFiles)
        if (auto bytes = test::readFile(name))
            files[name] = *bytes;
    return files;
}

TEST(CalculateCommand, CommaLocaleChangesOnlyThePredividerCheck)
{
    std::map<std::string, std::string> plain[2];
    {
        const LocaleScope c("C");
        plain[0] = filesAfterPress(1, "10,7", c.separator());
        plain[1] = filesAfterPress(9, "4.5", c.separator());
    }
    const LocaleScope german("de_DE.UTF-8");
    ASSERT_TRUE(german.available()) << "the de_DE.UTF-8 locale is missing";
    ASSERT_EQ(german.separator(), U',');
    EXPECT_EQ(filesAfterPress(1, "10,7", german.separator()), plain[0]);
    EXPECT_EQ(filesAfterPress(9, "4.5", german.separator()), plain[1]);
    EXPECT_EQ(plain[0].at("iftable.inc").substr(0, 17), "; IF: 10.700000\r\n");

    const test::ScratchDir dir;
    RecordingWindow window;
    CalculateCommand command;
    window.setField(InputField::Divide, "2,5");
    press(command, window, conversionError("2,5"), german.separator());
    RecordingWindow other;
    other.setField(InputField::Divide, "2.5");
    press(command, other, "", german.separator());
    EXPECT_EQ(other.informationTexts(), std::vector<std::string>{kDivideInvalid});
}

} // namespace
} // namespace kelvara
