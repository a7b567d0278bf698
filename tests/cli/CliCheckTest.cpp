// --check: the press runs in memory and each include file it would write is
// compared with the folder's. The core's table of checks (CheckTable.h) is run
// through the program with its files put into a folder; the folder's own
// cases (links, a folder, a FIFO or a device in a file's place) are set up by
// a real press of the program and then changed. The check must name each
// file's state, show the changed lines, keep to the files of its own press,
// write nothing and not wait for a folder another press holds.

#include "press/InputFields.h"
#include "projects/Projects.h"
#include "tests/cli/CliRun.h"
#include "tests/core/CheckTable.h"
#include "tests/support/FolderHolder.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;
using test::ScratchDir;

// What is done to the folder after the setup press and before the check.
enum class Change {
    LinkIfTable,    // iftable.inc is a link to ../shared/iftable.inc, which holds its bytes
    DanglingLink,   // iftable.inc is a link to a file that is not there
    FolderForZFile, // z4led.inc is a folder
    FifoForIfTable, // iftable.inc is a FIFO without a writer
    LinkToDevice,   // iftable.inc is a link to /dev/zero
};

struct CheckRow {
    const char* name;
    std::vector<std::string> setupPress; // the press that fills the folder
    Change change;
    std::vector<std::string> check; // the check's options besides --check
    int status;
    // Each include file the check names, with its state, in the order of the
    // press; the check names nothing else.
    std::vector<std::pair<std::string, std::string>> states;
    std::string errPart; // a part of stderr; empty: stderr is empty
};

const std::vector<std::string> kLed10 = {"-p", "all-led", "--xtal", "10"};

const std::vector<CheckRow> kCheckRows = {
    {"link_to_elsewhere_is_compared_where_it_leads",
     kLed10,
     Change::LinkIfTable,
     kLed10,
     0,
     {{"iftable.inc", "same"}, {"t1234led.inc", "same"}, {"z4led.inc", "same"}},
     ""},
    {"link_to_nothing_is_missing",
     kLed10,
     Change::DanglingLink,
     kLed10,
     1,
     {{"iftable.inc", "missing"}, {"t1234led.inc", "same"}, {"z4led.inc", "same"}},
     ""},
    {"file_that_is_a_folder", kLed10, Change::FolderForZFile, kLed10, 2, {}, "\"z4led.inc\""},
    {"fifo_is_not_read", kLed10, Change::FifoForIfTable, kLed10, 2, {}, "\"iftable.inc\""},
    {"link_to_a_device_is_not_read", kLed10, Change::LinkToDevice, kLed10, 2, {}, "\"iftable.inc\""},
};

// Every entry under the working directory with its bytes or its kind.
std::map<std::string, std::string> tree()
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        const std::string name = entry.path().string();
        if (entry.is_symlink())
            entries[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "<folder>";
        else if (entry.is_regular_file())
            entries[name] = test::readFile(name).value_or("?");
        else
            entries[name] = "<special>";
    }
    return entries;
}

void applyChange(Change change)
{
    namespace fs = std::filesystem;
    switch (change) {
    case Change::LinkIfTable:
        fs::create_directory("shared");
        fs::rename("folder/iftable.inc", "shared/iftable.inc");
        fs::create_symlink("../shared/iftable.inc", "folder/iftable.inc");
        break;
    case Change::DanglingLink:
        fs::remove("folder/iftable.inc");
        fs::create_symlink("../shared/iftable.inc", "folder/iftable.inc");
        break;
    case Change::FolderForZFile:
        fs::remove("folder/z4led.inc");
        fs::create_directory("folder/z4led.inc");
        break;
    case Change::FifoForIfTable:
        fs::remove("folder/iftable.inc");
        ASSERT_EQ(::mkfifo("folder/iftable.inc", 0600), 0);
        break;
    case Change::LinkToDevice:
        fs::remove("folder/iftable.inc");
        fs::create_symlink("/dev/zero", "folder/iftable.inc");
        break;
    }
}

std::vector<std::string> withArgs(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class CliCheckTest : public testing::TestWithParam<CheckRow> {
  protected:
    void SetUp() override
    {
        if (test::cliIsWindowsProgram() && GetParam().change != Change::FolderForZFile)
            GTEST_SKIP() << "the folder's links and FIFOs are Linux's";
        std::filesystem::create_directory("folder");
        const test::CliRun press = test::runCli(withArgs(GetParam().setupPress, {"--dir", "folder"}));
        ASSERT_EQ(press.status, 0) << press.err;
        applyChange(GetParam().change);
    }

    ScratchDir dir_;
};

// What a check is to give: its exit status, each file's state and note, and
// a part of stderr (empty: stderr is empty).
struct Expected {
    int status;
    std::vector<std::pair<std::string, std::string>> states;
    std::string errPart;
    std::map<std::string, std::string> notes = {};
};

void expectText(const std::vector<std::string>& check, const Expected& expected)
{
    const auto before = tree();
    const test::CliRun run = test::runCli(withArgs(check, {"--check", "--dir", "folder"}));
    EXPECT_EQ(run.status, expected.status) << run.out << run.err;
    EXPECT_EQ(tree(), before);
    if (expected.errPart.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(expected.errPart), std::string::npos) << run.err;
    if (expected.status == 2 && expected.states.empty())
        return;
    // Each file's line, then its note or its changed lines indented by two
    // blanks.
    std::vector<std::pair<std::string, std::string>> states;
    std::map<std::string, std::string> notes;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("  ")) {
            ASSERT_FALSE(states.empty()) << line;
            if (!line.starts_with("  @@") && !line.starts_with("  -") && !line.starts_with("  +"))
                notes[states.back().first] = line.substr(2);
            continue;
        }
        const std::size_t equals = line.find('=');
        ASSERT_NE(equals, std::string::npos) << line;
        std::string name = line.substr(equals + 1);
        name = name.substr(0, name.find(' '));
        states.emplace_back(name, line.substr(0, equals));
    }
    // The text names no file it cannot read: stderr does.
    std::vector<std::pair<std::string, std::string>> readable;
    for (const auto& state : expected.states)
        if (state.second != "unreadable")
            readable.push_back(state);
    EXPECT_EQ(states, readable);
    EXPECT_EQ(notes, expected.notes);
}

void expectJson(const std::vector<std::string>& check, const Expected& expected)
{
    const test::CliRun run = test::runCli(withArgs(check, {"--check", "--dir", "folder", "--json"}));
    EXPECT_EQ(run.status, expected.status);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["exit_status"], expected.status);
    EXPECT_EQ(json["folder"], "folder");
    if (expected.status == 2) {
        EXPECT_FALSE(json["error"].is_null() && json["messages"].empty()) << run.out;
        if (expected.states.empty())
            return;
    } else {
        EXPECT_TRUE(json["error"].is_null());
    }
    std::vector<std::pair<std::string, std::string>> states;
    std::map<std::string, std::string> notes;
    for (const auto& file : json["files"]) {
        states.emplace_back(file["name"], file["state"]);
        if (!file["note"].is_null())
            notes[file["name"]] = file["note"];
    }
    EXPECT_EQ(states, expected.states);
    EXPECT_EQ(notes, expected.notes);
}

TEST_P(CliCheckTest, TextNamesEachFileOfThePressAndWritesNothing)
{
    const CheckRow& row = GetParam();
    expectText(row.check, {row.status, row.states, row.errPart});
}

TEST_P(CliCheckTest, JsonHoldsTheSameStates)
{
    const CheckRow& row = GetParam();
    expectJson(row.check, {row.status, row.states, row.errPart});
}

INSTANTIATE_TEST_SUITE_P(Folders, CliCheckTest, testing::ValuesIn(kCheckRows), test::RowName());

// The core's checks through the program: the files there are put into the
// folder, and the press is given as options, the project by name and every
// field by its text.
class CliCheckTableTest : public testing::TestWithParam<test::CheckCase> {
  protected:
    void SetUp() override
    {
        if (GetParam().change == test::ThereChange::UnreadableZFile)
            GTEST_SKIP() << "the folder's cases of files it cannot read are CliCheckTest's";
        std::filesystem::create_directory("folder");
        for (const auto& [name, bytes] : test::filesThere(GetParam()))
            test::writeFile("folder/" + name, bytes);
    }

    static std::vector<std::string> options(const test::CheckPress& press)
    {
        const test::RecordingWindow window = test::windowFor(press);
        std::vector<std::string> args = {
            "-p", std::string(kProjects[static_cast<std::size_t>(press.project)].name)};
        for (const InputFieldFacts& facts : kInputFields)
            args.push_back("--" + std::string(facts.name) + "=" + window.fieldText(facts.field));
        return args;
    }

    static Expected expected()
    {
        const test::CheckCase& c = GetParam();
        return {c.status, c.states, c.status == 2 ? "no include files" : "", c.notes};
    }

    ScratchDir dir_;
};

TEST_P(CliCheckTableTest, TextNamesEachFileOfThePressAndWritesNothing)
{
    expectText(options(GetParam().press), expected());
}

TEST_P(CliCheckTableTest, JsonHoldsTheSameStates)
{
    expectJson(options(GetParam().press), expected());
}

INSTANTIATE_TEST_SUITE_P(Checks, CliCheckTableTest, testing::ValuesIn(test::kCheckCases), test::RowName());

// A file that differs is followed by its changed lines: the folder's as "-",
// the press's as "+", each under the head of its hunk, as a unified diff
// without context shows them; in JSON the same lines.
TEST(CliCheckDiffTest, ChangedLinesAreTheFolderAndThePressLines)
{
    if (test::cliIsWindowsProgram())
        GTEST_SKIP() << "one table for both systems is not needed here";
    ScratchDir dir;
    std::filesystem::create_directory("old");
    std::filesystem::create_directory("new");
    ASSERT_EQ(test::runCli(withArgs(kLed10, {"--dir", "old"})).status, 0);
    const std::vector<std::string> newPress = {"-p", "all-led", "--xtal", "10.5"};
    ASSERT_EQ(test::runCli(withArgs(newPress, {"--dir", "new"})).status, 0);
    const auto before = test::linesWithoutEnds(*test::readFile("old/t1234led.inc"));
    const auto after = test::linesWithoutEnds(*test::readFile("new/t1234led.inc"));
    ASSERT_EQ(before.size(), after.size());

    const test::CliRun run = test::runCli(withArgs(newPress, {"--check", "--dir", "old"}));
    EXPECT_EQ(run.status, 1);
    const std::size_t from = run.out.find("differs=t1234led.inc\n");
    ASSERT_NE(from, std::string::npos) << run.out;
    const std::string shown = run.out.substr(from, run.out.find("\n", from) == std::string::npos
                                                       ? std::string::npos
                                                       : run.out.find("z4led.inc", from) - from);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        ++changed;
        const std::string hunk = "  @@ -" + std::to_string(i + 1) + " +" + std::to_string(i + 1) + " @@\n";
        EXPECT_NE(shown.find(hunk + "  -" + before[i] + "\n  +" + after[i] + "\n"), std::string::npos)
            << shown;
    }
    EXPECT_GT(changed, 0U);

    const test::CliRun json = test::runCli(withArgs(newPress, {"--check", "--dir", "old", "--json"}));
    const auto object = nlohmann::json::parse(json.out);
    for (const auto& file : object["files"]) {
        if (file["name"] != "t1234led.inc")
            continue;
        EXPECT_FALSE(file["diff"].empty());
        for (const auto& line : file["diff"])
            EXPECT_NE(shown.find("  " + line.get<std::string>() + "\n"), std::string::npos) << line;
    }
}

// A check reads while another press holds the folder: it neither waits nor
// ends with the busy error.
TEST(CliCheckTurnTest, HeldFolderIsReadWithoutWaiting)
{
    if (test::cliIsWindowsProgram())
        GTEST_SKIP() << "a Linux press's hold is not a Windows press's";
    ScratchDir dir;
    std::filesystem::create_directory("folder");
    ASSERT_EQ(test::runCli(withArgs(kLed10, {"--dir", "folder"})).status, 0);
    const test::FolderHolder holder("folder");
    ASSERT_TRUE(holder.holds());
    const test::CliRun run = test::runCli(withArgs(kLed10, {"--check", "--dir", "folder"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// --check writes nothing and compares one press: it goes with no option that
// asks for something else.
TEST(CliCheckUsageTest, OtherModesAreRefused)
{
    for (const std::string other : {"--dry-run", "--xtal-range=1:2:1", "--list-projects"}) {
        const test::CliRun run = test::runCli({"--check", other});
        EXPECT_EQ(run.status, 2) << other;
        EXPECT_NE(run.err.find("--check cannot go with " + other.substr(0, other.find('='))),
                  std::string::npos)
            << run.err;
    }
}

} // namespace
} // namespace kelvara
