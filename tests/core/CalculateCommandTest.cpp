#include "press/CalculateCommand.h"
#include "errors/KelvaraError.h"
#include "press/PressEnvironment.h"
#include "tests/core/InputTable.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SystemWriter.h"
#include "tests/support/TestNames.h"
#include "text/DecimalSeparator.h"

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
using test::PassCase;
using test::PressCase;

// One press; when `error` is not empty it must end with that error, else with none.
void press(CalculateCommand& command, RecordingWindow& window, const std::string& error,
           char32_t separator = U'.')
{
    test::expectPressError(window.press(command, test::pressEnvironment(separator)), error);
}

// The one table of the input checks: the box or the error each kind of field
// text ends a press with, before any run.
class PressEnds : public testing::TestWithParam<PressCase> {};

TEST_P(PressEnds, WithItsMessageOrErrorAndTheCursorBack)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    RecordingWindow window = test::windowFor(c);
    CalculateCommand command;

    press(command, window, c.error, c.separator);

    if (c.information.empty())
        EXPECT_TRUE(window.informationTexts().empty());
    else
        EXPECT_EQ(window.informationTexts(), std::vector<std::string>{c.information});
    // Every wait cursor has to be matched by a restore, also when the press was left by an
    // exception.
    EXPECT_EQ(window.cursorDepth(), 0);
    // The restore must be the last event, so a box appears while the wait cursor is still set.
    EXPECT_EQ(window.events().back().kind, Kind::RestoreCursor);
    // Only blanks means that the result fields are empty: a press stopped by a check shows no
    // results.
    EXPECT_EQ(window.results(), "    ");
    // Compares the whole listing, so an unexpected file fails the test as well as a missing one.
    EXPECT_EQ(test::directoryEntries(), c.files);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PressEnds, testing::ValuesIn(test::kInputCases), test::RowName());

class PressGoesOn : public testing::TestWithParam<PassCase> {};

// These inputs pass every check: the run follows and shows its message
// (whether it found a solution is the runs' table, RunsTest).
TEST_P(PressGoesOn, ToTheRun)
{
    const test::ScratchDir dir;
    RecordingWindow window = test::windowFor(GetParam());
    CalculateCommand command;
    press(command, window, "");
    // Comparing the whole vector also proves that the run showed just one box.
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{GetParam().message});
    EXPECT_EQ(window.cursorDepth(), 0);
    // An empty ifTable means that the case makes no claim about iftable.inc.
    if (!GetParam().ifTable.empty()) {
        EXPECT_EQ(test::readFile("iftable.inc"), GetParam().ifTable);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, PressGoesOn, testing::ValuesIn(test::kGoesOnCases), test::RowName());

TEST(CalculateCommand, PressRunsItsStepsInOrder)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    CalculateCommand command;
    const PressOutcome& outcome = window.press(command, test::pressEnvironment());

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
    ASSERT_TRUE(outcome.inputs);
    EXPECT_EQ(outcome.inputs->ratioVhf, 1.0);
    EXPECT_EQ(outcome.inputs->project, ProjectKind::AllLed);
}

TEST(CalculateCommand, ClearsEarlierResultsFirst)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    window.setResultText(ResultField::T4, "typed by the user");
    window.setField(InputField::Xtal, "");
    CalculateCommand command;
    window.press(command, test::pressEnvironment());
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
        window.press(command, test::pressEnvironment());
    };
    window.press(command, test::pressEnvironment());
    EXPECT_EQ(nested, 2); // after clearing the fields and after showing the results
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{kLedDone});
    EXPECT_EQ(window.cursorDepth(), 0);
    EXPECT_FALSE(command.isRunning());

    // The next press after it runs normally.
    window.onProcessEvents = nullptr;
    window.press(command, test::pressEnvironment());
    EXPECT_EQ(window.informationTexts().size(), 2U);
}

TEST(CalculateCommand, NextPressRunsAfterAnError)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    window.setField(InputField::Divide, "12 ");
    CalculateCommand command;
    test::expectPressError(window.press(command, test::pressEnvironment()), conversionError("12 "));
    EXPECT_FALSE(command.isRunning());
    window.setField(InputField::Divide, "1");
    window.press(command, test::pressEnvironment());
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{kLedDone});
    EXPECT_EQ(window.cursorDepth(), 0);
}

TEST(CalculateCommand, PressWithoutAProjectLeavesTheFilesOfThePressBefore)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    window.selectProject(4);
    window.setField(InputField::Xtal, "4");
    CalculateCommand command;
    window.press(command, test::pressEnvironment());
    const auto before = test::includeFilesPresent();
    window.selectProject(-1);
    window.setField(InputField::IF, "38.9");
    const PressOutcome& outcome = window.press(command, test::pressEnvironment());
    EXPECT_FALSE(outcome.inputs);
    EXPECT_TRUE(outcome.files.empty());
    EXPECT_EQ(test::includeFilesPresent(), before);
    EXPECT_EQ(window.informationTexts().back(), "Select a project / timing formula, please.");
}

// Sets the whole process to a locale for the test's lifetime, as the window's
// toolkit does at start, and reads the separator from it.
class LocaleScope {
  public:
    // With nullptr setlocale only asks for the current locale. The result is copied into a string
    // at once, since a later setlocale call may overwrite the storage it points to.
    explicit LocaleScope(const char* name) : previous_(std::setlocale(LC_ALL, nullptr))
    {
        ::setenv("LC_ALL", name, 1);
        // An empty name makes setlocale read the environment, so LC_ALL has to be set before this.
        // It returns null and changes nothing when the locale isn't installed.
        available_ = std::setlocale(LC_ALL, "") != nullptr;
        // Must follow the setlocale call, so that the separator is read with the new locale in
        // force.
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
    window.press(command, test::pressEnvironment(separator));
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
        // The inner block ends this scope before the German one begins, so each scope saves and
        // restores the right locale.
        const LocaleScope c("C");
        plain[0] = filesAfterPress(1, "10,7", c.separator());
        plain[1] = filesAfterPress(9, "4.5", c.separator());
    }
    const LocaleScope german("de_DE.UTF-8");
    // ASSERT stops here when the locale is missing; going on would compare the C locale's files
    // with themselves.
    ASSERT_TRUE(german.available()) << "the de_DE.UTF-8 locale is missing";
    ASSERT_EQ(german.separator(), U',');
    EXPECT_EQ(filesAfterPress(1, "10,7", german.separator()), plain[0]);
    EXPECT_EQ(filesAfterPress(9, "4.5", german.separator()), plain[1]);
    // The 17 characters are the whole first line with its CR LF. It pins that "10,7" was read as
    // 10.7 and is written with a point.
    EXPECT_EQ(plain[0].at("iftable.inc").substr(0, 17), "; IF: 10.700000\r\n");

    const test::ScratchDir dir;
    RecordingWindow window;
    CalculateCommand command;
    window.setField(InputField::Divide, "2,5");
    // With a comma as separator "2,5" ends in the conversion error, while "2.5" below raises none
    // and gets the box for an invalid divider.
    press(command, window, conversionError("2,5"), german.separator());
    // A fresh window, so that its list of boxes holds only those of the second press.
    RecordingWindow other;
    other.setField(InputField::Divide, "2.5");
    press(command, other, "", german.separator());
    EXPECT_EQ(other.informationTexts(), std::vector<std::string>{kDivideInvalid});
}

} // namespace
} // namespace kelvara
