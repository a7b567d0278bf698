#include "errors/KelvaraError.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"
#include "tests/core/RunTable.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SystemWriter.h"
#include "tests/support/TestNames.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;

using test::RecordingWindow;
using namespace test; // the expected texts
using test::RunCase;

class Run : public testing::TestWithParam<RunCase> {};

TEST_P(Run, ShowsWritesAndTells)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    RecordingWindow window = test::windowFor(c);

    CalculateCommand command;
    window.press(command, test::pressEnvironment());

    EXPECT_EQ(window.informationTexts(), c.messages);
    EXPECT_EQ(window.results(), c.results);
    const auto expected = test::filesOf(c);
    EXPECT_EQ(test::workingDirFiles(), expected);
    EXPECT_EQ(window.cursorDepth(), 0);

    // Each box opens once its pass's files are complete: the last one sees every
    // file as it stays, the HF box of a VHF/UHF run all but the UHF constants.
    std::vector<std::map<std::string, std::string>> atBoxes;
    for (const auto& event : window.events())
        if (event.kind == RecordingWindow::Kind::Information)
            atBoxes.push_back(event.files);
    ASSERT_EQ(atBoxes.size(), c.messages.size());
    if (!atBoxes.empty()) {
        EXPECT_EQ(atBoxes.back(), expected);
    }
    if (atBoxes.size() == 2) {
        auto firstPass = expected;
        firstPass.erase("t123uled.inc");
        EXPECT_EQ(atBoxes.front(), firstPass);
    }
}

INSTANTIATE_TEST_SUITE_P(Projects, Run, testing::ValuesIn(test::kRunCases), test::RowName());

// An earlier run's files that this run does not write stay as they were.
TEST(Runs, FilesARunDoesNotWriteKeepTheirContents)
{
    const test::ScratchDir dir;
    test::writeFile("t123uled.inc", "uhf of an earlier run");
    test::writeFile("t1234lcd.inc", "lcd of an earlier run");
    test::writeFile("t1234led.inc", "led of an earlier run");
    RecordingWindow window;
    window.setField(InputField::Xtal, "16"); // AllLed without solution
    CalculateCommand command;
    window.press(command, test::pressEnvironment());
    EXPECT_EQ(test::readFile("t123uled.inc"), "uhf of an earlier run");
    EXPECT_EQ(test::readFile("t1234lcd.inc"), "lcd of an earlier run");
    EXPECT_EQ(test::readFile("t1234led.inc"), "led of an earlier run");
    EXPECT_EQ(test::readFile("iftable.inc"), kIfTable10);
}

// Beyond fields and boxes a press reports each pass it searched and each file it
// wrote, in order; a dry run reports the same and writes nothing.
TEST(Runs, ReportPassesAndFilesInOrder)
{
    for (const bool write : {true, false}) {
        const test::ScratchDir dir;
        RecordingWindow window;
        window.selectProject(2); // VhfUhf64
        window.setField(InputField::Divide, "64");
        MemoryIncludeWriter memory;
        PressEnvironment environment = test::pressEnvironment();
        if (!write)
            environment.output.writer = memory;
        CalculateCommand command;
        window.press(command, environment);

        ASSERT_EQ(window.passes().size(), 2U);
        EXPECT_EQ(window.passes()[0].pass, Pass::Led);
        EXPECT_EQ(window.passes()[0].target, 250000U);
        EXPECT_EQ(window.passes()[0].result, (SearchResult{true, {161, 175, 49, 0, 1}}));
        EXPECT_EQ(window.passes()[1].pass, Pass::Uhf);
        EXPECT_EQ(window.passes()[1].target, 160000U);
        EXPECT_EQ(window.passes()[1].result, (SearchResult{true, {31, 141, 49, 0, 1}}));
        EXPECT_EQ(window.filesWritten(),
                  (std::vector<std::string>{"iftable.inc", "t1234led.inc", "z4led.inc", "t123uled.inc"}));
        EXPECT_EQ(test::directoryEntries().size(), write ? 4U : 0U);
    }

    const test::ScratchDir dir;
    RecordingWindow lcd;
    lcd.selectProject(9);
    lcd.setField(InputField::Xtal, "0.5");
    lcd.setField(InputField::Expected, "500000");
    CalculateCommand command;
    lcd.press(command, test::pressEnvironment());
    ASSERT_EQ(lcd.passes().size(), 1U);
    EXPECT_EQ(lcd.passes()[0].pass, Pass::Lcd);
    EXPECT_EQ(lcd.passes()[0].target, 6250U);
    EXPECT_EQ(lcd.filesWritten(), (std::vector<std::string>{"iftable.inc", "t1234lcd.inc", "z4lcd.inc"}));
}

// A file that cannot be written ends the run at that step: what the window
// was shown before stands, nothing after happens, and the files written
// before go again, so that the folder holds what it held (here nothing but
// what blocks the file).
struct BlockedCase {
    const char* name;
    int project;
    std::string blocked; // a directory stands where this file should go
    std::string expectedUhf;
    std::vector<std::string> messages;
    std::string results;
    std::vector<std::string> files; // the include files written before, and taken back
};

class BlockedFile : public testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedFile, EndsTheRunWithFileAccessDenied)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    std::filesystem::create_directory(c.blocked);
    RecordingWindow window;
    window.selectProject(c.project);
    window.setField(InputField::ExpectedU, c.expectedUhf);
    CalculateCommand command;
    test::expectPressError(window.press(command, test::pressEnvironment()), kFileAccessDenied);
    EXPECT_EQ(window.informationTexts(), c.messages);
    EXPECT_EQ(window.results(), c.results);
    EXPECT_EQ(window.filesWritten(), c.files);
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{c.blocked});
    EXPECT_EQ(window.cursorDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BlockedFile,
    testing::Values(
        BlockedCase{"IfTable", 0, "iftable.inc", kOne, {}, "    ", {}},
        BlockedCase{"LedConstantsBeforeFieldsAreSet", 0, "t1234led.inc", kOne, {}, "    ", {"iftable.inc"}},
        BlockedCase{"LedNopsAfterFieldsAreSet",
                    0,
                    "z4led.inc",
                    kOne,
                    {},
                    "161 175 49  1",
                    {"iftable.inc", "t1234led.inc"}},
        BlockedCase{"UhfConstantsAfterFirstPass",
                    2,
                    "t123uled.inc",
                    kOne,
                    {kHfDone},
                    "161 175 49  1",
                    {"iftable.inc", "t1234led.inc", "z4led.inc"}},
        BlockedCase{"LcdConstants", 9, "t1234lcd.inc", kOne, {}, "    ", {"iftable.inc"}},
        BlockedCase{"LcdNops", 9, "z4lcd.inc", kOne, {}, "11 10 240 203 8", {"iftable.inc", "t1234lcd.inc"}}),
    test::RowName());

TEST(Runs, UhfTargetOutOfRangeEndsTheRunAfterTheFirstPass)
{
    const test::ScratchDir dir;
    RecordingWindow window;
    window.selectProject(2);
    window.setField(InputField::Divide, "64");
    window.setField(InputField::ExpectedU, "1" + std::string(12, '0'));
    CalculateCommand command;
    test::writeFile("t1234led.inc", "earlier\r\n");
    test::expectPressError(window.press(command, test::pressEnvironment()), kRangeCheck);
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{kHfDone});
    EXPECT_EQ(window.results(), "161 175 49  1");
    // The first pass's files were written, and went back with the error.
    EXPECT_EQ(window.filesWritten(), (std::vector<std::string>{"iftable.inc", "t1234led.inc", "z4led.inc"}));
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"t1234led.inc"});
    EXPECT_EQ(test::readFile("t1234led.inc"), "earlier\r\n");
}

TEST(Runs, ConstantsFileIsOpenWhileTheFieldsRepaint)
{
    // The fields are set and the events processed after the constants file is
    // created and before its lines are written: the earlier file is still whole
    // at that moment, and the new one replaces it when it is closed.
    const test::ScratchDir dir;
    test::writeFile("t1234led.inc", "earlier");
    RecordingWindow window;
    int round = 0;
    std::optional<std::string> seen;
    window.onProcessEvents = [&] {
        if (++round == 2)
            seen = test::readFile("t1234led.inc");
    };
    CalculateCommand command;
    window.press(command, test::pressEnvironment());
    EXPECT_EQ(seen, "earlier");
    EXPECT_EQ(test::readFile("t1234led.inc"), equLines("", {161, 175, 49}));
}

} // namespace
} // namespace kelvara
