// One press of kelvara-cli against the same press of the core through the
// recording window: the same files byte for byte, the same messages, the
// error's box text on stderr, and the exit status of the press's outcome.

#include "errors/KelvaraError.h"
#include "press/CalculateCommand.h"
#include "tests/cli/CliRun.h"
#include "tests/cli/ExpectedOutput.h"
#include "tests/core/ChildProcess.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/FolderHolder.h"
#include "tests/support/LedPress.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SystemWriter.h"
#include "tests/support/TestNames.h"
#include "text/DecimalSeparator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;
using test::RecordingWindow;
using test::ScratchDir;

// The short names of the projects, in combo-box order, as the options list them.
const std::vector<std::string> kNames = {"all-led",         "vhf-uhf-256", "vhf-uhf-64", "vhf-uhf-128",
                                         "eight-digit-led", "two-dot-led", "atv-128",    "atv-256",
                                         "led-n",           "all-lcd",     "lcd-n"};

// The option of each field.
const std::map<InputField, std::string> kFieldOptions = {{InputField::Xtal, "--xtal"},
                                                         {InputField::IF, "--if"},
                                                         {InputField::Divide, "--predivider"},
                                                         {InputField::Observed, "--observed"},
                                                         {InputField::Expected, "--expected"},
                                                         {InputField::ObservedU, "--observed-uhf"},
                                                         {InputField::ExpectedU, "--expected-uhf"}};

// What stands in the scratch folder before the press.
enum class Setup { Nothing, FolderForIfTable, FolderForZFile, OldFullSet };

struct PressRow {
    const char* name;
    int project;
    bool byName; // select the project by its short name rather than its index
    std::vector<std::pair<InputField, std::string>> fields;
    int status;
    std::string error; // the message of the error that ends the press; empty: none
    Setup setup = Setup::Nothing;
    const char* locale = nullptr; // LC_ALL for the core and the program
};

const std::string kLong(300, '1');

const std::vector<PressRow> kPressRows = {
    {"all_led", 0, false, {}, 0, ""},
    {"vhf_uhf_256", 1, true, {}, 0, ""},
    {"vhf_uhf_64", 2, false, {}, 0, ""},
    {"vhf_uhf_128", 3, true, {}, 0, ""},
    {"eight_digit_led", 4, false, {{InputField::Xtal, "4"}}, 0, ""},
    {"two_dot_led", 5, true, {}, 0, ""},
    {"atv_128", 6, false, {{InputField::IF, "38,9"}}, 0, ""},
    {"atv_256", 7, true, {{InputField::Xtal, "4"}}, 0, ""},
    {"led_n", 8, false, {{InputField::Divide, "2"}, {InputField::Xtal, "4"}}, 0, ""},
    {"all_lcd", 9, true, {}, 0, ""},
    {"lcd_n", 10, false, {{InputField::Xtal, "12.8"}}, 0, ""},
    {"uhf_pass_no_solution", 1, false, {{InputField::Xtal, "13"}}, 1, ""},
    {"uhf_ratio_unjudged", 2, false, {{InputField::ExpectedU, "3"}, {InputField::ObservedU, "7"}}, 0, ""},
    {"no_solution_low_xtal", 0, false, {{InputField::Xtal, "0.5"}}, 1, ""},
    {"no_solution_eight_digit", 4, false, {{InputField::Xtal, "20"}}, 1, ""},
    {"no_solution_off_grid_xtal", 0, false, {{InputField::Xtal, "16.0005"}}, 1, ""},
    {"no_solution_first_pass_vhf_uhf", 1, true, {{InputField::Xtal, "0.6"}}, 1, ""},
    {"no_solution_anywhere_led_n", 8, false, {{InputField::Divide, "0"}}, 1, ""},
    {"no_solution_anywhere_uhf", 2, false, {{InputField::ExpectedU, "1"}}, 1, ""},
    {"empty_xtal", 0, false, {{InputField::Xtal, ""}}, 1, ""},
    {"empty_predivider", 0, false, {{InputField::Divide, ""}}, 1, ""},
    {"invalid_predivider", 0, false, {{InputField::Divide, "abc"}}, 1, ""},
    {"blank_predivider", 3, false, {{InputField::Divide, " "}}, 1, ""},
    {"xtal_above_range", 0, false, {{InputField::Xtal, "20.01"}}, 1, ""},
    {"xtal_blanks", 9, false, {{InputField::Xtal, "   "}}, 1, ""},
    {"implausible_ratio", 0, false, {{InputField::Expected, "1"}}, 1, ""},
    {"implausible_ratio_quotes_text",
     7,
     false,
     {{InputField::Xtal, " 1x0,5 "}, {InputField::Observed, "5"}},
     1,
     ""},
    {"negative_xtal_text", 0, false, {{InputField::Xtal, "-5"}}, 0, ""},
    {"comma_xtal_text", 9, false, {{InputField::Xtal, " 10,5 "}}, 0, ""},
    {"point_predivider_under_comma_locale",
     8,
     false,
     {{InputField::Divide, "2.5"}},
     1,
     "",
     Setup::Nothing,
     "de_DE.UTF-8"},
    {"conversion_trailing_blank", 0, false, {{InputField::Divide, "12 "}}, 2, test::conversionError("12 ")},
    {"conversion_locale_comma",
     8,
     false,
     {{InputField::Divide, "2,5"}},
     2,
     test::conversionError("2,5"),
     Setup::Nothing,
     "de_DE.UTF-8"},
    {"range_check_long_if", 0, false, {{InputField::IF, kLong}}, 2, test::kRangeCheck},
    {"range_check_long_reading", 9, false, {{InputField::ObservedU, kLong}}, 2, test::kRangeCheck},
    {"integer_overflow_led_n", 8, false, {{InputField::Divide, "85900"}}, 2, test::kIntegerOverflow},
    {"if_beyond_the_table", 0, false, {{InputField::IF, "167.77216"}}, 1, ""},
    {"atv_if_beyond_the_table", 7, true, {{InputField::IF, "16777.216"}}, 1, ""},
    {"file_error_iftable", 0, false, {}, 2, test::kFileAccessDenied, Setup::FolderForIfTable},
    {"file_error_z_file", 1, false, {}, 2, test::kFileAccessDenied, Setup::FolderForZFile},
    {"full_set_replaced_vhf_uhf", 2, false, {}, 0, "", Setup::OldFullSet},
    {"full_set_replaced_lcd", 9, false, {}, 0, "", Setup::OldFullSet},
};

// What each include file holds before a press that replaces them.
const std::string kOldText = "; written by an earlier press\r\n";

// Every entry of the working directory with its bytes; a folder as "<folder>".
std::map<std::string, std::string> snapshot()
{
    std::map<std::string, std::string> files;
    for (const auto& name : test::directoryEntries())
        files[name] = std::filesystem::is_directory(name) ? "<folder>" : test::readFile(name).value_or("?");
    return files;
}

void prepare(Setup setup)
{
    if (setup == Setup::FolderForIfTable)
        std::filesystem::create_directory("iftable.inc");
    if (setup == Setup::FolderForZFile)
        std::filesystem::create_directory("z4led.inc");
    if (setup == Setup::OldFullSet)
        for (const std::string& name : test::kIncludeFiles)
            test::writeFile(name, kOldText);
}

std::string defaultPredivider(int project)
{
    return project == 1 ? "256" : project == 2 ? "64" : project == 3 ? "128" : "1";
}

// The press through the core and the recording window, in a scratch folder:
// the files it leaves there and the error it ends with, which the program's
// press must give too.
struct CorePress {
    std::optional<std::string> error;
    std::map<std::string, std::string> files;
};

CorePress pressCore(const PressRow& row)
{
    ScratchDir dir;
    prepare(row.setup);
    RecordingWindow window;
    window.selectProject(row.project);
    window.setField(InputField::Divide, defaultPredivider(row.project));
    for (const auto& [field, text] : row.fields)
        window.setField(field, text);
    CalculateCommand command;
    window.press(command, test::pressEnvironment(readUserDecimalSeparator()));
    return {window.error(), snapshot()};
}

std::vector<std::string> cliArguments(const PressRow& row)
{
    std::vector<std::string> args{"--project=" + (row.byName ? kNames[static_cast<std::size_t>(row.project)]
                                                             : std::to_string(row.project))};
    for (const auto& [field, text] : row.fields)
        args.push_back(kFieldOptions.at(field) + "=" + text);
    return args;
}

// The three ways a row's press is printed, and the name of the file of each
// under tests/cli/expected/presses/: <row>.txt, <row>.explain.txt, <row>.json
// (stdout), with <row>.err for stderr.
struct Printing {
    const char* name;
    const char* option; // nullptr: none
    const char* extension;
};

constexpr Printing kPrintings[] = {
    {"text", nullptr, "txt"},
    {"explain", "--explain", "explain.txt"},
    {"json", "--json", "json"},
};

class CliPressTest : public testing::TestWithParam<PressRow> {};

// Each way of printing the press: the program writes the files the core's
// press writes and ends with its exit status, and prints what is checked in
// for the row (the folder's name aside). --explain adds each pass's
// arithmetic after its line; --json says it all as one object, the reading
// warnings among it.
TEST_P(CliPressTest, PrintsWhatIsCheckedInAndWritesTheCoresFiles)
{
    const PressRow& row = GetParam();
    const test::LocaleScope locale(row.locale);
    const CorePress core = pressCore(row);
    ASSERT_EQ(core.error.value_or(""), row.error) << "the row does not reach the error it names";

    for (const Printing& printing : kPrintings) {
        SCOPED_TRACE(printing.name);
        ScratchDir dir;
        prepare(row.setup);
        auto args = cliArguments(row);
        if (printing.option != nullptr)
            args.push_back(printing.option);
        const test::CliRun run = test::runCli(args);
        EXPECT_EQ(snapshot(), core.files);
        const std::string file = std::string("presses/") + row.name + ".";
        test::expectSameAsFile(test::withFolderNamed(run.out), file + printing.extension);
        // The error and the reading warnings on stderr are the same with
        // --explain; --json has the warnings inside.
        const bool json = printing.option != nullptr && std::string_view(printing.option) == "--json";
        test::expectSameAsFile(test::withFolderNamed(run.err), file + (json ? "json.err" : "err"));
        EXPECT_EQ(run.status, row.status);
        if (json) {
            const auto object = nlohmann::json::parse(run.out);
            EXPECT_EQ(object["exit_status"], row.status);
            EXPECT_EQ(object["error"].is_null(), row.error.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, CliPressTest, testing::ValuesIn(kPressRows), test::RowName());

// After a pass without a solution the last line names the nearest crystals
// with one in every pass, or says that there is none in 0.5..20 MHz. The
// searches reach T1 = 251 at most: the largest count is 378,425 for all-led
// (15.137 MHz), 1,806,950 for eight-digit-led (7.227 MHz) and 756,065 for
// the UHF pass of vhf-uhf-256 (11.813 MHz).
struct NearestRow {
    const char* name;
    std::vector<std::string> args;
    std::string line;
};

const std::vector<NearestRow> kNearestRows = {
    {"lower_end",
     {"-p", "all-led", "--xtal", "0.5"},
     "nearest crystals with a solution: none below down to 0.5 MHz, 0.678 MHz above"},
    {"upper_end",
     {"-p", "eight-digit-led", "--xtal", "20"},
     "nearest crystals with a solution: 7.227 MHz below, none above up to 20 MHz"},
    {"off_grid",
     {"-p", "all-led", "--xtal", "16,0005"},
     "nearest crystals with a solution: 15.137 MHz below, none above up to 20 MHz"},
    {"uhf_pass",
     {"-p", "vhf-uhf-256", "--xtal", "13"},
     "nearest crystals with a solution: 11.813 MHz below, none above up to 20 MHz"},
    {"nowhere",
     {"-p", "led-n", "--predivider", "0"},
     "nearest crystals with a solution: none between 0.5 and 20 MHz"},
};

class CliNearestTest : public testing::TestWithParam<NearestRow> {};

TEST_P(CliNearestTest, LastLineNamesTheNearestCrystals)
{
    ScratchDir dir;
    auto args = GetParam().args;
    args.push_back("-n");
    const test::CliRun run = test::runCli(args);
    EXPECT_EQ(run.status, 1);
    ASSERT_TRUE(run.out.ends_with("please.\n" + GetParam().line + "\n")) << run.out;
    args.push_back("--json");
    const auto json = nlohmann::json::parse(test::runCli(args).out);
    EXPECT_EQ(json["nearest"]["text"], GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Presses, CliNearestTest, testing::ValuesIn(kNearestRows), test::RowName());

// A press that every pass finds constants for, or that is refused before any
// pass, names no crystal.
TEST(CliNearestTest, NoLineWithoutAPassThatFoundNothing)
{
    ScratchDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-p", "all-led", "-n"},
          {"-p", "all-led", "--xtal", "25", "-n"},
          {"-p", "all-led", "--xtal", "0.5", "--expected", "1", "-n"}}) {
        const test::CliRun run = test::runCli(args);
        EXPECT_EQ(run.out.find("nearest"), std::string::npos) << run.out;
        auto json = args;
        json.push_back("--json");
        EXPECT_TRUE(nlohmann::json::parse(test::runCli(json).out)["nearest"].is_null());
    }
}

// --explain shows one press: it goes with no option that asks for something
// else; with --json, which has the explanation always, it changes nothing.
TEST(CliExplainUsageTest, OtherModesAreRefusedAndJsonStaysTheSame)
{
    ScratchDir dir;
    for (const std::string other : {"--check", "--xtal-range=1:2:1", "--list-projects"}) {
        const test::CliRun run = test::runCli({"--explain", other});
        EXPECT_EQ(run.status, 2) << other;
        EXPECT_NE(run.err.find("--explain cannot go with " + other.substr(0, other.find('='))),
                  std::string::npos)
            << run.err;
    }
    const test::CliRun plain = test::runCli({"-p", "vhf-uhf-128", "-n", "--json"});
    const test::CliRun explained = test::runCli({"-p", "vhf-uhf-128", "-n", "--json", "--explain"});
    EXPECT_EQ(explained.out, plain.out);
    EXPECT_EQ(explained.status, 0);
}

// A read-only include file is not replaced: the press ends with the access
// error, and the file keeps its bytes and stays read-only. Root may write any
// file on Linux, so there only another user sees this.
TEST(CliReadOnlyTest, ReadOnlyFileIsRefusedAndKept)
{
    if (!test::cliIsWindowsProgram() && ::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files on Linux";
    ScratchDir dir;
    test::writeFile("z4led.inc", kOldText);
    ASSERT_EQ(::chmod("z4led.inc", 0444), 0);
    const test::CliRun run = test::runCli({"--project=0"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, test::inErrorBox(test::kFileAccessDenied) + "\n" +
                           test::cliFileError("z4led.inc", test::cliWorkingDirectory()) + "\n");
    EXPECT_EQ(test::readFile("z4led.inc"), kOldText);
    struct stat status {};
    ASSERT_EQ(::stat("z4led.inc", &status), 0);
    EXPECT_EQ(status.st_mode & 0222, 0u);
    for (const std::string& name : test::directoryEntries())
        EXPECT_NE(std::find(test::kIncludeFiles.begin(), test::kIncludeFiles.end(), name),
                  test::kIncludeFiles.end())
            << name;
    ::chmod("z4led.inc", 0644);
}

// A dry run searches and reports as a press does but leaves the folder empty;
// it lists the files the press would have written, and says that none was
// before the window's messages, which speak of files created.
TEST(CliDryRunTest, WritesNothingAndListsTheFilesOfThePress)
{
    for (const Project& projectRow : kProjects) {
        const std::string project = std::to_string(static_cast<int>(projectRow.kind));
        SCOPED_TRACE(project);
        // The same press, written: what the dry run says it would do.
        test::CliRun pressed;
        test::CliRun pressedJson;
        {
            ScratchDir dir;
            pressed = test::runCli({"-p", project, "--xtal", "4"});
            pressedJson = test::runCli({"-p", project, "--xtal", "4", "--json"});
        }

        ScratchDir dir;
        const test::CliRun run = test::runCli({"--project=" + project, "--xtal=4", "--dry-run", "--json"});
        EXPECT_TRUE(test::directoryEntries().empty());
        EXPECT_EQ(run.status, 0);
        auto json = nlohmann::json::parse(run.out);
        auto written = nlohmann::json::parse(pressedJson.out);
        EXPECT_EQ(json["dry_run"], true);
        ASSERT_EQ(json["files"].size(), written["files"].size());
        for (std::size_t i = 0; i < json["files"].size(); ++i) {
            EXPECT_EQ(json["files"][i]["written"], false);
            EXPECT_EQ(written["files"][i]["written"], true);
            json["files"][i].erase("written");
            written["files"][i].erase("written");
        }
        json.erase("dry_run");
        written.erase("dry_run");
        EXPECT_EQ(json, written);

        const test::CliRun text = test::runCli({"-p", project, "--xtal", "4", "-n"});
        std::string expected = pressed.out;
        for (std::size_t at = 0; (at = expected.find("file=", at)) != std::string::npos;)
            expected.replace(at, 5, "would-write=");
        const auto messages = json["messages"];
        const std::size_t before =
            messages.empty() ? expected.size() : expected.find(messages[0].get<std::string>());
        expected.insert(before, test::kCliDryRun + "\n");
        EXPECT_EQ(text.out, expected);
        EXPECT_TRUE(test::directoryEntries().empty());
    }
}

// --dir sends the files to that folder and leaves the working directory alone.
TEST(CliDirTest, WritesIntoTheGivenFolder)
{
    const PressRow row{"dir", 1, false, {}, 0, ""};
    const CorePress core = pressCore(row);

    ScratchDir dir;
    std::filesystem::create_directory("out");
    std::filesystem::create_directory("work");
    std::filesystem::current_path("work");
    const test::CliRun run = test::runCli({"--project=1", "--dir", "../out"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(test::directoryEntries().empty());
    std::filesystem::current_path("../out");
    EXPECT_EQ(snapshot(), core.files);
}

// Separate kelvara-cli processes with crystals of their own, started at once
// into one folder, take turns: each exits 0 and the folder always ends with
// one press's whole set. So do presses into folders of their own whose include
// files are links into one shared folder, where the files are written.
struct CliTurnCase {
    const char* name;
    bool linked; // press i goes into f<i>, whose include files lead into "shared"
};

class CliFolderTurns : public testing::TestWithParam<CliTurnCase> {};

// An unnamed temporary file that a forked press writes what it printed to and
// the test reads afterwards.
class PressLog {
  public:
    PressLog() : file_(std::tmpfile()) {}
    ~PressLog()
    {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    PressLog(const PressLog&) = delete;
    PressLog& operator=(const PressLog&) = delete;

    void write(const std::string& text) const
    {
        if (file_ == nullptr)
            return;
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t n =
                ::pwrite(::fileno(file_), text.data() + sent, text.size() - sent, static_cast<off_t>(sent));
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }
    std::string text() const
    {
        if (file_ == nullptr)
            return "<no log>";
        std::string bytes;
        char buffer[4096];
        for (ssize_t n;
             (n = ::pread(::fileno(file_), buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        return bytes;
    }

  private:
    std::FILE* file_;
};

TEST_P(CliFolderTurns, PressesAtOnceLeaveTheWholeSetOfOnePress)
{
    constexpr int kPresses = 4;
    constexpr int kRounds = 8;
    const bool linked = GetParam().linked;
    if (linked && test::cliIsWindowsProgram())
        GTEST_SKIP() << "Windows writes a link's file in place, without taking the folder it leads to";
    std::vector<std::map<std::string, std::string>> sets;
    for (int i = 0; i < kPresses; ++i)
        sets.push_back(test::ledFilesInMemory(std::to_string(4 + i)));
    ScratchDir dir;
    const std::string shared = linked ? "shared" : ".";
    if (linked) {
        std::filesystem::create_directory("shared");
        for (int i = 0; i < kPresses; ++i) {
            const std::string folder = "f" + std::to_string(i);
            std::filesystem::create_directory(folder);
            for (const auto& name : test::kIncludeFiles)
                std::filesystem::create_symlink("../shared/" + name, folder + "/" + name);
        }
    }
    int mixed = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Each press runs in a child of its own, which tells what the press
        // printed through a file made before the fork.
        std::vector<PressLog> logs(kPresses);
        const std::vector<int> statuses = test::runAtOnce(kPresses, [linked, &logs](int i) {
            std::vector<std::string> arguments{"--project=0", "--xtal=" + std::to_string(4 + i)};
            if (linked)
                arguments.insert(arguments.end(), {"--dir", "f" + std::to_string(i)});
            try {
                const test::CliRun run = test::runCli(arguments);
                logs[i].write("stdout:\n" + run.out + "stderr:\n" + run.err);
                return run.status;
            } catch (const std::exception& error) {
                // Not out of the child: the test framework would go on there.
                logs[i].write(std::string("not run: ") + error.what() + "\n");
                return 98;
            }
        });
        ASSERT_EQ(statuses.size(), static_cast<std::size_t>(kPresses));
        std::string printed;
        for (int i = 0; i < kPresses; ++i)
            printed += "press " + std::to_string(i) + " " + logs[i].text();
        for (int i = 0; i < kPresses; ++i)
            EXPECT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0)
                << "round " << round << ", press " << i << ": "
                << (WIFEXITED(statuses[i]) ? "exit status " + std::to_string(WEXITSTATUS(statuses[i]))
                                           : "wait status " + std::to_string(statuses[i]))
                << "\n"
                << logs[i].text();
        std::map<std::string, std::string> found;
        for (const auto& name : test::directoryEntries(shared))
            found[name] = test::readFile(shared + "/" + name).value_or("<unreadable>");
        if (std::count(sets.begin(), sets.end(), found) == 0) {
            ++mixed;
            ADD_FAILURE() << "round " << round << ": the folder holds no one press's set\n" << printed;
        }
    }
    EXPECT_EQ(mixed, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, CliFolderTurns,
                         testing::Values(CliTurnCase{"OneFolder", false},
                                         CliTurnCase{"FoldersLinkedIntoOne", true}),
                         test::RowName());

// A folder that another press holds for longer than the companion waits: exit
// status 2, the busy error on stderr as the error box shows it, no file.
TEST(CliFolderTurnTest, HeldFolderEndsWithTheBusyError)
{
    // The holder here is a Linux press; Windows presses take turns through a
    // Windows object of their own, tried in tests/windows.
    if (test::cliIsWindowsProgram())
        GTEST_SKIP() << "a Linux press's hold is not a Windows press's";
    ScratchDir dir;
    std::filesystem::create_directory("out");
    const test::FolderHolder holder("out");
    ASSERT_TRUE(holder.holds());
    const test::CliRun run = test::runCli({"--project=0", "--dir", "out"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, test::inErrorBox(test::folderBusy(dir.path() + "/out")) + "\n");
    EXPECT_EQ(run.out.find("file="), std::string::npos) << run.out;
    EXPECT_TRUE(test::directoryEntries("out").empty());
}

// A file error in the folder of --dir names that folder as it was given.
TEST(CliDirTest, FileErrorNamesTheFileAndTheGivenFolder)
{
    ScratchDir dir;
    std::filesystem::create_directories("out/t1234led.inc");
    const test::CliRun run = test::runCli({"--dir", "out"});
    EXPECT_EQ(run.status, 2);
    // The press took back the iftable.inc it had written: no file is named.
    EXPECT_EQ(run.out.find("file="), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.starts_with("pass=led target=250000 T1=161 T2=175 T3=49 Z=1\n")) << run.out;
    EXPECT_TRUE(test::directoryEntries("out").size() == 1) << "the folder in t1234led.inc's place alone";
    EXPECT_EQ(run.err, test::inErrorBox(test::kFileAccessDenied) + "\n" +
                           test::cliFileError("t1234led.inc", "out") + "\n");
}

// Texts from outside in the companion's lines on stderr: control characters
// (ESC, BEL, a CSI sequence, a line feed) are written as escapes, so that a
// folder's name can neither steer the terminal nor break the one-line
// message; --json keeps them exactly, as JSON escapes them.
struct ControlsRow {
    const char* name;
    std::string folder; // made in the scratch folder, iftable.inc a folder in it; "" none
    std::vector<std::string> args;
    std::string err;
};

const std::string kStrangeFolder = "out\x1b[31m\x07\nx";

const std::vector<ControlsRow> kControlsRows = {
    {"folder_of_a_file_error",
     kStrangeFolder,
     {"--dir", kStrangeFolder},
     test::inErrorBox(test::kFileAccessDenied) + "\n" +
         test::cliFileError("iftable.inc", "out\\e[31m\\a\\nx") + "\n"},
    {"predivider_of_a_conversion_error",
     "",
     {"--predivider=\x1b"
      "12"},
     test::inErrorBox(test::conversionError("\\e12")) + "\n"},
};

class CliControlsTest : public testing::TestWithParam<ControlsRow> {};

TEST_P(CliControlsTest, AreEscapedOnStderrAndKeptInJson)
{
    const ControlsRow& row = GetParam();
    if (!row.folder.empty() && test::cliIsWindowsProgram())
        GTEST_SKIP() << "Windows allows no control character in a name";
    ScratchDir dir;
    if (!row.folder.empty())
        std::filesystem::create_directories(row.folder + "/iftable.inc");
    const test::CliRun run = test::runCli(row.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, row.err);
    auto args = row.args;
    args.push_back("--json");
    const auto json = nlohmann::json::parse(test::runCli(args).out);
    if (!row.folder.empty())
        EXPECT_EQ(json["error"]["folder"], row.folder);
    else
        EXPECT_EQ(json["error"]["message"],
                  test::conversionError(row.args[0].substr(std::string("--predivider=").size())));
}

INSTANTIATE_TEST_SUITE_P(Texts, CliControlsTest, testing::ValuesIn(kControlsRows), test::RowName());

// A working directory that was removed cannot be checked: the check says
// why and exits 2, rather than finding every file missing.
TEST(CliCheckFolderTest, RemovedWorkingDirectoryCannotBeChecked)
{
    if (test::cliIsWindowsProgram())
        GTEST_SKIP() << "Windows removes no folder that is a working directory";
    ScratchDir dir;
    std::filesystem::create_directory("gone");
    std::filesystem::current_path("gone");
    std::filesystem::remove(std::filesystem::path(dir.path()) / "gone");
    const test::CliRun run = test::runCli({"--check"});
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kelvara-cli: cannot check the folder \".\": the working directory was removed\n");
}

// A value in the next argument is taken whatever it begins with, as a field
// text: "--xtal -5" is the press of "--xtal=-5".
TEST(CliValueTest, SeparateValueStartingWithDashIsAText)
{
    ScratchDir dir;
    const test::CliRun joined = test::runCli({"--xtal=-5", "-n"});
    const test::CliRun separate = test::runCli({"--xtal", "-5", "-n"});
    const test::CliRun plain = test::runCli({"--xtal", "5", "-n"});
    EXPECT_EQ(joined.status, 0);
    EXPECT_EQ(separate.out, joined.out);
    EXPECT_EQ(separate.status, joined.status);
    // The field's parser drops the minus sign, as the window's does.
    EXPECT_EQ(plain.out, joined.out);

    const test::CliRun empty = test::runCli({"--predivider=", "--xtal=1", "-n"});
    EXPECT_EQ(empty.out, test::kCliDryRun + "\n" + test::kDivideEmpty + "\n");
    EXPECT_EQ(empty.status, 1);
}

} // namespace
} // namespace kelvara

namespace kelvara {
namespace {

// Field texts are bytes: the text report repeats them as typed, the JSON report
// (which must be UTF-8) shows a byte that is not as U+FFFD.
TEST(CliJsonTest, InvalidUtf8InAMessageBecomesTheReplacementCharacter)
{
    ScratchDir dir;
    const std::string xtal = "10\xff";
    // A Windows command line is UTF-16: there the byte arrives as U+FFFD already.
    const std::string message = test::implausible(test::cliIsWindowsProgram() ? "10\xef\xbf\xbd" : xtal);
    const test::CliRun text = test::runCli({"--xtal=" + xtal, "--expected=1"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out, "file=iftable.inc\n" + message + "\n");

    const test::CliRun run = test::runCli({"--xtal=" + xtal, "--expected=1", "--json"});
    EXPECT_EQ(run.status, 1);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["messages"], std::vector<std::string>{test::implausible("10\xef\xbf\xbd")});
}

} // namespace
} // namespace kelvara

namespace kelvara {
namespace {

struct ReadingRow {
    const char* name;
    std::vector<std::string> args;   // the press, with one option's text as typed
    std::vector<std::string> readAs; // the same press with the text as it is read
    std::string warning;             // the warning on stderr, or "" for none
};

const std::vector<ReadingRow> kReadingRows = {
    {"letter_o_for_a_zero",
     {"-p", "0", "--observed", "99998O"},
     {"-p", "0", "--observed", "99998"},
     R"(--observed "99998O" is read as 99998)"},
    {"no_digits_at_all",
     {"-p", "0", "--observed=abc"},
     {"-p", "0", "--observed=0"},
     R"(--observed "abc" is read as 0)"},
    {"unit_after_the_number",
     {"-p", "1", "--xtal", "10 MHz"},
     {"-p", "1", "--xtal", "10"},
     R"(--xtal "10 MHz" is read as 10)"},
    {"two_points",
     {"-p", "0", "--if", "10.7.5"},
     {"-p", "0", "--if", "107"},
     R"(--if "10.7.5" is read as 107)"},
    {"sign",
     {"-p", "2", "--expected-uhf=-1000000"},
     {"-p", "2", "--expected-uhf=1000000"},
     R"(--expected-uhf "-1000000" is read as 1000000)"},
    {"value_that_looks_like_a_flag",
     {"-p", "0", "--if", "--dry-run=10"},
     {"-p", "0", "--if", "10"},
     R"(--if "--dry-run=10" is read as 10)"},
    {"comma_is_a_decimal_separator", {"-p", "0", "--xtal", " 10,5 "}, {"-p", "0", "--xtal", "10.5"}, ""},
    {"empty_text_is_the_empty_field", {"-p", "0", "--xtal="}, {"-p", "0", "--xtal="}, ""},
    {"predivider_is_checked_not_read",
     {"-p", "8", "--predivider", "2x"},
     {"-p", "8", "--predivider", "2x"},
     ""},
};

class CliReadingTest : public testing::TestWithParam<ReadingRow> {};

// A text that loses characters when read gives the press of what it is read
// as, exactly, and one warning more on stderr (in the JSON object with
// --json).
TEST_P(CliReadingTest, PressesWhatIsReadAndSaysSo)
{
    ScratchDir dir;
    const ReadingRow& row = GetParam();
    auto args = row.args;
    args.push_back("-n");
    auto readAs = row.readAs;
    readAs.push_back("-n");
    const test::CliRun run = test::runCli(args);
    const test::CliRun reference = test::runCli(readAs);
    EXPECT_EQ(run.out, reference.out);
    EXPECT_EQ(run.status, reference.status);
    EXPECT_EQ(run.err, (row.warning.empty() ? "" : "kelvara-cli: " + row.warning + "\n") + reference.err);

    args.push_back("--json");
    readAs.push_back("--json");
    auto json = nlohmann::json::parse(test::runCli(args).out);
    auto referenceJson = nlohmann::json::parse(test::runCli(readAs).out);
    // The text's warning first, then what the press of what it is read as
    // warns of (an observed 0 turns the correction off).
    auto warnings = row.warning.empty() ? nlohmann::json::array() : nlohmann::json::array({row.warning});
    for (const auto& warning : referenceJson["warnings"])
        warnings.push_back(warning);
    EXPECT_EQ(json["warnings"], warnings);
    json.erase("warnings");
    referenceJson.erase("warnings");
    EXPECT_EQ(json, referenceJson);
}

// With --strict a text read otherwise than it is written refuses the press
// before anything is written, with its warning as the one line of the error
// (and as the usage error of --json); a text read as written presses as
// without --strict, files and all.
TEST_P(CliReadingTest, StrictRefusesWhatIsReadOtherwise)
{
    const ReadingRow& row = GetParam();
    auto strict = row.args;
    strict.push_back("--strict");
    std::map<std::string, std::string> plainFiles;
    test::CliRun plain;
    {
        ScratchDir dir;
        plain = test::runCli(row.args);
        plainFiles = test::workingDirFiles();
    }
    ScratchDir dir;
    const test::CliRun run = test::runCli(strict);
    if (row.warning.empty()) {
        EXPECT_EQ(run.out, plain.out);
        EXPECT_EQ(run.err, plain.err);
        EXPECT_EQ(run.status, plain.status);
        EXPECT_EQ(test::workingDirFiles(), plainFiles);
        return;
    }
    EXPECT_FALSE(plainFiles.empty());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kelvara-cli: " + row.warning + "\n" + test::kCliHint + "\n");
    EXPECT_TRUE(test::directoryEntries().empty());
    strict.push_back("--json");
    EXPECT_EQ(nlohmann::json::parse(test::runCli(strict).out),
              (nlohmann::json{{"usage_error", row.warning}, {"exit_status", 2}}));
}

INSTANTIATE_TEST_SUITE_P(Texts, CliReadingTest, testing::ValuesIn(kReadingRows), test::RowName());

// What a press does that the window does quietly, said by a warning: a
// predivider the project does not use, an observed reading of 0 that turns a
// correction off. The press is the press of the reference arguments (the
// window's), its files and exit status too; only the warning is added (the
// explanation of the ratio says why it is 1).
struct NoticeRow {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> reference;
    std::string warning; // "" for none
};

const std::vector<NoticeRow> kNoticeRows = {
    {"predivider_of_vhf_uhf",
     {"-p", "vhf-uhf-64", "--predivider", "10"},
     {"-p", "vhf-uhf-64"},
     R"(--predivider "10" is not used by vhf-uhf-64; only led-n multiplies by it)"},
    {"predivider_of_lcd",
     {"-p", "lcd-n", "--predivider=7"},
     {"-p", "lcd-n"},
     R"(--predivider "7" is not used by lcd-n; only led-n multiplies by it)"},
    {"predivider_of_led_n_is_used", {"-p", "led-n", "--predivider", "1"}, {"-p", "led-n"}, ""},
    {"project_own_predivider", {"-p", "vhf-uhf-128", "--predivider", "128"}, {"-p", "vhf-uhf-128"}, ""},
    {"predivider_the_press_refuses",
     {"-p", "all-led", "--predivider", "1.5"},
     {"-p", "all-led", "--predivider", "1.5"},
     ""},
    {"observed_zero",
     {"-p", "all-led", "--observed", "0", "--expected", "999000"},
     {"-p", "all-led"},
     R"(--observed is 0: the VHF correction is off, the ratio is 1)"},
    {"observed_empty",
     {"-p", "all-lcd", "--observed="},
     {"-p", "all-lcd"},
     R"(--observed is 0: the VHF correction is off, the ratio is 1)"},
    {"observed_uhf_zero",
     {"-p", "vhf-uhf-256", "--observed-uhf", "0.0"},
     {"-p", "vhf-uhf-256"},
     R"(--observed-uhf is 0: the UHF correction is off, the ratio is 1)"},
    {"observed_uhf_of_a_project_without_uhf",
     {"-p", "all-led", "--observed-uhf", "0"},
     {"-p", "all-led"},
     ""},
};

class CliNoticeTest : public testing::TestWithParam<NoticeRow> {};

// The text without its calibration's correction lines: an observed reading of
// 0 asks for no correction, which that line says; the rest is the press's.
std::string withoutCorrectionLines(const std::string& text)
{
    std::string kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("  correction = "))
            kept += line + "\n";
    return kept;
}

TEST_P(CliNoticeTest, PressesAsTheWindowAndSaysWhatItDidQuietly)
{
    const NoticeRow& row = GetParam();
    test::CliRun reference;
    std::map<std::string, std::string> referenceFiles;
    {
        ScratchDir dir;
        reference = test::runCli(row.reference);
        referenceFiles = test::workingDirFiles();
    }
    ScratchDir dir;
    const test::CliRun run = test::runCli(row.args);
    EXPECT_EQ(withoutCorrectionLines(run.out), withoutCorrectionLines(reference.out));
    EXPECT_EQ(run.status, reference.status);
    EXPECT_EQ(test::workingDirFiles(), referenceFiles);
    EXPECT_EQ(run.err, (row.warning.empty() ? "" : "kelvara-cli: " + row.warning + "\n") + reference.err);

    auto args = row.args;
    args.push_back("--json");
    auto referenceArgs = row.reference;
    referenceArgs.push_back("--json");
    auto json = nlohmann::json::parse(test::runCli(args).out);
    auto referenceJson = nlohmann::json::parse(test::runCli(referenceArgs).out);
    EXPECT_EQ(json["warnings"],
              row.warning.empty() ? nlohmann::json::array() : nlohmann::json::array({row.warning}));
    EXPECT_EQ(json["results"], referenceJson["results"]);
    EXPECT_EQ(json["files"], referenceJson["files"]);
    EXPECT_EQ(json["exit_status"], referenceJson["exit_status"]);
    // Neither --strict refuses them.
    args.back() = "--strict";
    EXPECT_EQ(test::runCli(args).status, reference.status);
}

INSTANTIATE_TEST_SUITE_P(Presses, CliNoticeTest, testing::ValuesIn(kNoticeRows), test::RowName());

} // namespace
} // namespace kelvara
