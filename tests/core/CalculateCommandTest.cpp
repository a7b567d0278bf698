#include "calc/CalculateCommand.h"
#include "calc/DecimalSeparator.h"
#include "calc/Errors.h"
#include "calc/PressEnvironment.h"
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

using test::kLedDone;
using test::RecordingWindow;
using Kind = RecordingWindow::Kind;

const std::string kRange = "Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!";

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

struct PressOutcome {
    std::string error;
    std::vector<std::string> information;
};

PressOutcome press(CalculateCommand& command, RecordingWindow& window, char32_t separator = U'.')
{
    PressOutcome outcome;
    try {
        command.btnCalculateClick(window, PressEnvironment{separator, {}});
    } catch (const KelvaraError& error) {
        outcome.error = error.what();
    }
    outcome.information = window.informationTexts();
    return outcome;
}

class PressEnds : public testing::TestWithParam<PressCase> {
  protected:
};

TEST_P(PressEnds, WithItsMessageOrErrorAndTheCursorBack)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    RecordingWindow window;
    for (const auto& f : c.fields)
        window.setField(f.field, f.text);
    window.selectProject(c.project);
    CalculateCommand command;

    const PressOutcome outcome = press(command, window);

    EXPECT_EQ(outcome.error, c.error);
    if (c.information.empty())
        EXPECT_TRUE(outcome.information.empty());
    else
        EXPECT_EQ(outcome.information, std::vector<std::string>{c.information});
    EXPECT_EQ(window.cursorDepth(), 0);
    EXPECT_EQ(window.events().back().kind, Kind::RestoreCursor);
    EXPECT_EQ(window.results(), "    ");
    EXPECT_EQ(test::directoryEntries(), c.files);
}

const std::vector<std::string> kNoFiles;
const std::vector<std::string> kIfTableOnly = {"iftable.inc"};
const std::string kConversion = " is not a valid integer value";
const std::string kLong(256, '1');
const std::string kTiny = "0." + std::string(252, '0') + "1";

INSTANTIATE_TEST_SUITE_P(
    Inputs, PressEnds,
    testing::Values(
        PressCase{"XtalEmpty", {{InputField::Xtal, ""}}, 0, "Xtal frequency cant be empty!", "", kNoFiles},
        PressCase{"XtalOnlyBlanksIsOutOfRange", {{InputField::Xtal, "   "}}, 0, kRange, "", kNoFiles},
        PressCase{"XtalTooLow", {{InputField::Xtal, "0.49"}}, 0, kRange, "", kNoFiles},
        PressCase{"XtalTooHigh", {{InputField::Xtal, "20.01"}}, 0, kRange, "", kNoFiles},
        PressCase{"DivideEmptyBeforeXtalRange",
                  {{InputField::Divide, ""}, {InputField::Xtal, "99"}},
                  0,
                  "Predivision factor cant be empty!",
                  "",
                  kNoFiles},
        PressCase{"DivideBlanks",
                  {{InputField::Divide, "  "}},
                  0,
                  "Predivision factor must be valid number!",
                  "",
                  kNoFiles},
        PressCase{"DivideComma",
                  {{InputField::Divide, "2,5"}},
                  0,
                  "Predivision factor must be valid number!",
                  "",
                  kNoFiles},
        PressCase{"DivideSign",
                  {{InputField::Divide, "-5"}},
                  0,
                  "Predivision factor must be valid number!",
                  "",
                  kNoFiles},
        PressCase{
            "DivideTrailingBlank", {{InputField::Divide, "12 "}}, 0, "", "'12 '" + kConversion, kNoFiles},
        PressCase{
            "DividePointDecimal", {{InputField::Divide, "2.5"}}, 0, "", "'2.5'" + kConversion, kNoFiles},
        PressCase{"DivideTooLarge",
                  {{InputField::Divide, "2147483648"}},
                  0,
                  "",
                  "'2147483648'" + kConversion,
                  kNoFiles},
        PressCase{"XtalTooLong", {{InputField::Xtal, kLong}}, 0, "", "Range check error", kNoFiles},
        PressCase{"IfTooLongBeforeXtalRange",
                  {{InputField::IF, std::string(300, 'x')}, {InputField::Xtal, "0"}},
                  0,
                  "",
                  "Range check error",
                  kNoFiles},
        PressCase{"ReadingTooLong", {{InputField::ObservedU, kLong}}, 0, "", "Range check error", kNoFiles},
        PressCase{"RatioOverflows",
                  {{InputField::Expected, std::string(255, '9')}, {InputField::Observed, kTiny}},
                  0,
                  "",
                  "Floating point overflow",
                  kNoFiles},
        PressCase{"NoProject", {}, -1, "Select a project / timing formula, please.", "", kNoFiles},
        PressCase{
            "NoProjectPastTheItems", {}, 11, "Select a project / timing formula, please.", "", kNoFiles},
        PressCase{
            "LedNFactorOverflows", {{InputField::Divide, "85900"}}, 8, "", "Integer overflow", kNoFiles},
        PressCase{"IfTooLarge", {{InputField::IF, "42949.673"}}, 0, "", "Range check error", kNoFiles},
        PressCase{"LedNTargetTooLarge",
                  {{InputField::Divide, "4295"},
                   {InputField::Xtal, "20"},
                   {InputField::Expected, "2"},
                   {InputField::Observed, "1"}},
                  8,
                  "",
                  "Range check error",
                  kIfTableOnly},
        PressCase{"ExpectedZeroIsImplausible",
                  {{InputField::Expected, "0"}},
                  0,
                  "Do you really have 10 MHz Xtal?\nSomething is wrong... Change your selection, please.",
                  "",
                  kIfTableOnly},
        PressCase{"ImplausibleRepeatsXtalAsTyped",
                  {{InputField::Xtal, " 1,5 MHz\xC3\xA9"},
                   {InputField::Expected, "5"},
                   {InputField::Observed, "1"}},
                  9,
                  "Do you really have  1,5 MHz\xC3\xA9 MHz Xtal?\nSomething is wrong... Change your "
                  "selection, please.",
                  "",
                  kIfTableOnly},
        PressCase{"RatioJustAboveTwo",
                  {{InputField::Expected, "2000001"}},
                  0,
                  "Do you really have 10 MHz Xtal?\nSomething is wrong... Change your selection, please.",
                  "",
                  kIfTableOnly}),
    test::RowName());

struct PassCase {
    const char* name;
    std::vector<Field> fields;
};

class PressGoesOn : public testing::TestWithParam<PassCase> {};

// These inputs pass every check: the AllLed run follows and shows its message.
TEST_P(PressGoesOn, ToTheRun)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    for (const auto& f : GetParam().fields)
        window.setField(f.field, f.text);
    CalculateCommand command;
    const PressOutcome outcome = press(command, window);
    EXPECT_EQ(outcome.error, "");
    ASSERT_EQ(outcome.information.size(), 1U);
    EXPECT_TRUE(outcome.information[0].starts_with("Calculation was completed")) << outcome.information[0];
    EXPECT_EQ(window.cursorDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PressGoesOn,
    testing::Values(PassCase{"Defaults", {}}, PassCase{"XtalLowerBound", {{InputField::Xtal, "0.5"}}},
                    PassCase{"XtalUpperBound", {{InputField::Xtal, "20"}}},
                    PassCase{"DivideLeadingBlanks", {{InputField::Divide, "  12"}}},
                    PassCase{"RatioHalf", {{InputField::Expected, "500000"}}},
                    PassCase{"RatioTwo", {{InputField::Expected, "2000000"}}},
                    PassCase{"ObservedEmptyMeansRatioOne", {{InputField::Observed, ""}}},
                    PassCase{"ObservedZeroMeansRatioOne", {{InputField::Observed, "0"}}},
                    PassCase{"UhfReadingsAreNotJudged",
                             {{InputField::ExpectedU, "0"}, {InputField::ObservedU, "1e99"}}},
                    PassCase{"IfEmpty", {{InputField::IF, ""}}},
                    PassCase{"XtalWithUnit", {{InputField::Xtal, " 10 MHz"}}}),
    test::RowName());

TEST(CalculateCommand, PressRunsItsStepsInOrder)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    CalculateCommand command;
    command.btnCalculateClick(window, PressEnvironment{});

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
    command.btnCalculateClick(window, PressEnvironment{});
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
        command.btnCalculateClick(window, PressEnvironment{});
    };
    command.btnCalculateClick(window, PressEnvironment{});
    EXPECT_EQ(nested, 2); // after clearing the fields and after showing the results
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{kLedDone});
    EXPECT_EQ(window.cursorDepth(), 0);
    EXPECT_FALSE(command.isRunning());

    // The next press after it runs normally.
    window.onProcessEvents = nullptr;
    command.btnCalculateClick(window, PressEnvironment{});
    EXPECT_EQ(window.informationTexts().size(), 2U);
}

TEST(CalculateCommand, NextPressRunsAfterAnError)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    window.setField(InputField::Divide, "12 ");
    CalculateCommand command;
    EXPECT_THROW(command.btnCalculateClick(window, PressEnvironment{}), KelvaraError);
    EXPECT_FALSE(command.isRunning());
    window.setField(InputField::Divide, "1");
    command.btnCalculateClick(window, PressEnvironment{});
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{kLedDone});
    EXPECT_EQ(window.cursorDepth(), 0);
}

TEST(CalculateCommand, FormulaKeepsItsValuesWhenAPressEndsEarly)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    window.selectProject(4);
    CalculateCommand command;
    command.btnCalculateClick(window, PressEnvironment{});
    window.selectProject(-1);
    command.btnCalculateClick(window, PressEnvironment{});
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
    command.btnCalculateClick(window, PressEnvironment{separator, {}});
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
    EXPECT_EQ(press(command, window, german.separator()).error, "'2,5' is not a valid integer value");
    RecordingWindow other;
    other.setField(InputField::Divide, "2.5");
    EXPECT_EQ(press(command, other, german.separator()).information,
              std::vector<std::string>{"Predivision factor must be valid number!"});
}

} // namespace
} // namespace kelvara
