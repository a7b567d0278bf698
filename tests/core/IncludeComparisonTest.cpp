// The check of include files: the press's files against those there, each
// named with its state (same, differs, missing, unreadable), the changed lines
// of a file that differs as a unified diff without context shows them, a note
// where only line ends differ, the exit status, and no comparison at all when
// the press makes no files.

#include "press/IncludeComparison.h"
#include "tests/core/CheckTable.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;

class IncludeComparisonTest : public testing::TestWithParam<test::CheckCase> {};

TEST_P(IncludeComparisonTest, NamesEachFileOfThePressWithItsState)
{
    const test::CheckCase& c = GetParam();
    const PressOutcome press = test::pressInMemory(c.press);
    const std::map<std::string, std::string> there = test::filesThere(c);
    std::vector<std::string> asked;
    const PresentFiles present = test::presentFor(c);
    const IncludeCheck check = checkIncludeFiles(press, [&](std::string_view name) {
        asked.emplace_back(name);
        return present(name);
    });

    EXPECT_EQ(check.exitStatus(), c.status);
    EXPECT_EQ(check.pressComplete, c.status != kCheckFailed || !c.states.empty());
    std::vector<std::pair<std::string, std::string>> states;
    for (const CheckedFile& file : check.files)
        states.emplace_back(file.name, checkStateName(file.state));
    EXPECT_EQ(states, c.states);
    // Only the press's own files are looked for, each once; a press that
    // makes no files looks for none.
    std::vector<std::string> made;
    for (const IncludeFile& file : press.files)
        made.push_back(file.name);
    EXPECT_EQ(asked, check.pressComplete ? made : std::vector<std::string>{});

    for (const CheckedFile& file : check.files) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(file.link);
        const auto note = c.notes.find(file.name);
        if (file.state != CheckedFile::State::Differs) {
            EXPECT_TRUE(file.diff.empty());
            EXPECT_FALSE(file.note);
            EXPECT_EQ(file.problem.empty(), file.state != CheckedFile::State::Unreadable);
        } else if (note != c.notes.end()) {
            EXPECT_EQ(file.note, note->second);
            EXPECT_TRUE(file.diff.empty());
        } else {
            EXPECT_FALSE(file.note);
            const auto ours = std::find_if(press.files.begin(), press.files.end(),
                                           [&](const IncludeFile& f) { return f.name == file.name; });
            ASSERT_NE(ours, press.files.end());
            EXPECT_FALSE(file.diff.empty());
            EXPECT_EQ(file.diff, changedLines(there.at(file.name), ours->bytes));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, IncludeComparisonTest, testing::ValuesIn(test::kCheckCases),
                         test::RowName());

// The LED file of another crystal has as many lines as the folder's: each
// line that differs is a hunk of its own, the folder's line as "-", the
// press's as "+", in the order of the file, and nothing else is shown.
TEST(IncludeComparisonDiffTest, ChangedLinesAreTheFolderAndThePressLines)
{
    const auto before = test::pressInMemory(test::kLed10).files;
    const auto after = test::pressInMemory({0, {{InputField::Xtal, "10.5"}}}).files;
    const auto file = [](const std::vector<IncludeFile>& files) {
        return std::find_if(files.begin(), files.end(),
                            [](const IncludeFile& f) { return f.name == "t1234led.inc"; })
            ->bytes;
    };
    const auto a = test::linesWithoutEnds(file(before));
    const auto b = test::linesWithoutEnds(file(after));
    ASSERT_EQ(a.size(), b.size());
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        expected.push_back("@@ -" + std::to_string(i + 1) + " +" + std::to_string(i + 1) + " @@");
        expected.push_back("-" + a[i]);
        expected.push_back("+" + b[i]);
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(changedLines(file(before), file(after)), expected);
}

// Small texts whose unified diff without context (diff -U0) is known: lines
// put in, taken out and changed, at the start, the middle and the end, CR LF
// and LF, with and without the last line's end.
struct DiffCase {
    const char* name;
    std::string before;
    std::string after;
    std::vector<std::string> lines;
};

const std::vector<DiffCase> kDiffCases = {
    {"SameLines", "a\r\nb\r\n", "a\r\nb\r\n", {}},
    {"BothEmpty", "", "", {}},
    {"OneLineChanged", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n", {"@@ -2 +2 @@", "-b", "+B"}},
    {"LinePutInAtTheStart", "b\r\nc\r\n", "a\r\nb\r\nc\r\n", {"@@ -0,0 +1 @@", "+a"}},
    {"LinePutInInTheMiddle", "a\r\nc\r\n", "a\r\nb\r\nc\r\n", {"@@ -1,0 +2 @@", "+b"}},
    {"LinesTakenOutAtTheEnd", "a\r\nb\r\nc\r\n", "a\r\n", {"@@ -2,2 +1,0 @@", "-b", "-c"}},
    {"TwoHunks",
     "a\r\nb\r\nc\r\nd\r\ne\r\n",
     "a\r\nX\r\nc\r\nd\r\nY\r\nZ\r\n",
     {"@@ -2 +2 @@", "-b", "+X", "@@ -5 +5,2 @@", "-e", "+Y", "+Z"}},
    {"EmptyBefore", "", "a\r\nb\r\n", {"@@ -0,0 +1,2 @@", "+a", "+b"}},
    {"EmptyAfter", "a\r\n", "", {"@@ -1 +0,0 @@", "-a"}},
    // A line's CR is its own: LF against CR LF is a changed line, shown
    // without either end.
    {"LfAgainstCrLf", "a\nb\r\n", "a\r\nb\r\n", {"@@ -1 +1 @@", "-a", "+a"}},
    {"LastLineWithoutItsEnd", "a\r\nb", "a\r\nc\r\n", {"@@ -2 +2 @@", "-b", "+c"}},
};

class ChangedLinesTest : public testing::TestWithParam<DiffCase> {};

TEST_P(ChangedLinesTest, AsAUnifiedDiffWithoutContext)
{
    EXPECT_EQ(changedLines(GetParam().before, GetParam().after), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, ChangedLinesTest, testing::ValuesIn(kDiffCases), test::RowName());

} // namespace
} // namespace kelvara
