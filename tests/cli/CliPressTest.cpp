// One press of kelvara-cli against the same press of the core through the
// recording window: the same files byte for byte, the same messages, the
// error's box text on stderr, and the exit status of the press's outcome.

#include "errors/KelvaraError.h"
#include "explain/PassExplanation.h"
#include "press/CalculateCommand.h"
#include "table/NearestCrystals.h"
#include "tests/cli/CliRun.h"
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

// The include file a setup makes a file error of, or none.
std::optional<std::string> failingFile(Setup setup)
{
    if (setup == Setup::FolderForIfTable)
        return "iftable.inc";
    if (setup == Setup::FolderForZFile)
        return "z4led.inc";
    return std::nullopt;
}

// What the program prints on stderr for the press's error: the box text, and
// for a file error the file in the working directory.
std::string expectedErr(const PressRow& row, const std::optional<std::string>& error)
{
    if (!error)
        return {};
    std::string text = test::inErrorBox(*error) + "\n";
    if (const auto file = failingFile(row.setup))
        text += test::cliFileError(*file, test::cliWorkingDirectory()) + "\n";
    return text;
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

// The press through the core and the recording window, in a scratch folder,
// with what the press read and searched with, and the nearest crystals with a
// solution that the core names after a pass without one.
struct CorePress {
    RecordingWindow window;
    std::optional<std::string> error;
    std::map<std::string, std::string> files;
    CalcInputs inputs;
    TimingFormula formula;
    std::optional<NearestCrystals> nearest;
};

void pressCore(const PressRow& row, CorePress& core)
{
    ScratchDir dir;
    prepare(row.setup);
    core.window.selectProject(row.project);
    core.window.setField(InputField::Divide, defaultPredivider(row.project));
    for (const auto& [field, text] : row.fields)
        core.window.setField(field, text);
    CalculateCommand command;
    try {
        command.press(core.window, test::pressEnvironment(readUserDecimalSeparator()));
    } catch (const KelvaraError& error) {
        core.error = error.message();
    }
    core.files = snapshot();
    core.inputs = command.inputs();
    core.formula = command.formula();
    std::map<InputField, std::string> fields;
    for (const auto& [field, option] : kFieldOptions)
        fields[field] = core.window.fieldText(field);
    core.nearest = nearestAfterPress(static_cast<ProjectKind>(row.project), fields,
                                     readUserDecimalSeparator(), core.inputs.xtalMhz, core.window.passes());
}

std::vector<std::string> cliArguments(const PressRow& row)
{
    std::vector<std::string> args{"--project=" + (row.byName ? kNames[static_cast<std::size_t>(row.project)]
                                                             : std::to_string(row.project))};
    for (const auto& [field, text] : row.fields)
        args.push_back(kFieldOptions.at(field) + "=" + text);
    return args;
}

std::string expectedPassName(Pass pass)
{
    return pass == Pass::Led ? "led" : pass == Pass::Uhf ? "uhf" : "lcd";
}

// The text report the program prints for what the core's press did: with
// `explain`, each pass's explanation after its line.
std::string expectedText(const CorePress& core, bool explain = false)
{
    const RecordingWindow& window = core.window;
    std::string text;
    for (const auto& outcome : window.passes()) {
        text += "pass=" + expectedPassName(outcome.pass) + " target=" + std::to_string(outcome.target);
        const LoopConstants& c = outcome.result.constants;
        if (!outcome.result.found)
            text += " no solution";
        else if (outcome.pass == Pass::Lcd)
            text += " T1=" + std::to_string(c.t1) + " T2=" + std::to_string(c.t2) +
                    " T3=" + std::to_string(c.t3) + " T4=" + std::to_string(c.t4) +
                    " Z=" + std::to_string(c.z);
        else
            text += " T1=" + std::to_string(c.t1) + " T2=" + std::to_string(c.t2) +
                    " T3=" + std::to_string(c.t3) + " Z=" + std::to_string(c.z);
        text += "\n";
        if (explain)
            for (const std::string& line : explanationLines(explainPass(outcome, core.formula, core.inputs)))
                text += "  " + line + "\n";
    }
    for (const auto& name : window.filesWritten())
        text += "file=" + name + "\n";
    for (const auto& message : window.informationTexts())
        text += message + "\n";
    if (core.nearest)
        text += nearestText(*core.nearest) + "\n";
    return text;
}

// A result field in JSON: a plain whole number as a number, the empty field as
// null, any other text as it stands.
nlohmann::json resultJson(const std::string& text)
{
    if (text.empty())
        return nullptr;
    if (text.find_first_not_of("0123456789") == std::string::npos && (text == "0" || text[0] != '0'))
        return std::stoll(text);
    return text;
}

// The files of a press in JSON: each with its name and whether it was written.
nlohmann::json filesJson(const std::vector<std::string>& names, bool written)
{
    nlohmann::json files = nlohmann::json::array();
    for (const std::string& name : names)
        files.push_back({{"name", name}, {"written", written}});
    return files;
}

class CliPressTest : public testing::TestWithParam<PressRow> {};

TEST_P(CliPressTest, TextRunMatchesTheCorePress)
{
    const PressRow& row = GetParam();
    const test::LocaleScope locale(row.locale);
    CorePress core;
    pressCore(row, core);
    ASSERT_EQ(core.error.value_or(""), row.error) << "the row does not reach the error it names";

    ScratchDir dir;
    prepare(row.setup);
    const test::CliRun run = test::runCli(cliArguments(row));
    EXPECT_EQ(snapshot(), core.files);
    EXPECT_EQ(run.out, expectedText(core));
    // What the options' texts lose when read is CliReadingTest's.
    EXPECT_EQ(test::withoutReadingWarnings(run.err), expectedErr(row, core.error));
    EXPECT_EQ(run.status, row.status);
}

// --explain adds each pass's arithmetic after its line and changes nothing else.
TEST_P(CliPressTest, ExplainRunShowsTheArithmeticOfEachPass)
{
    const PressRow& row = GetParam();
    const test::LocaleScope locale(row.locale);
    CorePress core;
    pressCore(row, core);

    ScratchDir dir;
    prepare(row.setup);
    auto args = cliArguments(row);
    args.push_back("--explain");
    const test::CliRun run = test::runCli(args);
    EXPECT_EQ(snapshot(), core.files);
    EXPECT_EQ(run.out, expectedText(core, true));
    EXPECT_EQ(test::withoutReadingWarnings(run.err), expectedErr(row, core.error));
    EXPECT_EQ(run.status, row.status);
}

TEST_P(CliPressTest, JsonRunMatchesTheCorePress)
{
    const PressRow& row = GetParam();
    const test::LocaleScope locale(row.locale);
    CorePress core;
    pressCore(row, core);

    ScratchDir dir;
    prepare(row.setup);
    auto args = cliArguments(row);
    args.push_back("--json");
    const test::CliRun run = test::runCli(args);
    EXPECT_EQ(snapshot(), core.files);
    // The error goes to stderr in JSON mode too (the reading warnings go into the object).
    EXPECT_EQ(run.err, expectedErr(row, core.error));
    EXPECT_EQ(run.status, row.status);
    const auto json = nlohmann::json::parse(run.out);

    EXPECT_EQ(json["project"]["index"], row.project);
    EXPECT_EQ(json["project"]["name"], kNames[static_cast<std::size_t>(row.project)]);
    EXPECT_EQ(json["dry_run"], false);
    const auto& passes = core.window.passes();
    ASSERT_EQ(json["passes"].size(), passes.size());
    for (std::size_t i = 0; i < passes.size(); ++i) {
        const auto& pass = json["passes"][i];
        EXPECT_EQ(pass["pass"], expectedPassName(passes[i].pass));
        EXPECT_EQ(pass["target"], passes[i].target);
        EXPECT_EQ(pass["found"], passes[i].result.found);
        // The explanation is always there, its lines those of --explain.
        const PassExplanation explanation = explainPass(passes[i], core.formula, core.inputs);
        EXPECT_EQ(pass["explain"]["lines"], explanationLines(explanation));
        EXPECT_EQ(pass["explain"]["target"], passes[i].target);
        EXPECT_EQ(pass["explain"]["found"], passes[i].result.found);
        EXPECT_EQ(pass["explain"]["formula"], explanation.formula);
        if (passes[i].result.found)
            EXPECT_EQ(pass["explain"]["cycles"], passes[i].target);
        else
            EXPECT_TRUE(pass["explain"]["cycles"].is_null() && pass["explain"]["gate_seconds"].is_null());
        if (!passes[i].result.found) {
            EXPECT_TRUE(pass["constants"].is_null());
            continue;
        }
        const LoopConstants& c = passes[i].result.constants;
        nlohmann::json constants = {{"T1", c.t1}, {"T2", c.t2}, {"T3", c.t3}, {"Z", c.z}};
        if (passes[i].pass == Pass::Lcd)
            constants["T4"] = c.t4;
        EXPECT_EQ(pass["constants"], constants);
    }
    for (const auto& [field, key] : std::map<ResultField, std::string>{{ResultField::T1, "T1"},
                                                                       {ResultField::T2, "T2"},
                                                                       {ResultField::T3, "T3"},
                                                                       {ResultField::T4, "T4"},
                                                                       {ResultField::Z, "Z"}})
        EXPECT_EQ(json["results"][key], resultJson(core.window.resultText(field))) << key;
    EXPECT_EQ(json["messages"], core.window.informationTexts());
    if (core.nearest) {
        EXPECT_EQ(json["nearest"]["text"], nearestText(*core.nearest));
        const auto mhz = [](const std::optional<std::int64_t>& hz) {
            return hz ? nlohmann::json::parse(crystalText(*hz)) : nlohmann::json(nullptr);
        };
        EXPECT_EQ(json["nearest"]["below"], mhz(core.nearest->belowHz));
        EXPECT_EQ(json["nearest"]["above"], mhz(core.nearest->aboveHz));
    } else {
        EXPECT_TRUE(json["nearest"].is_null());
    }
    EXPECT_EQ(json["files"], filesJson(core.window.filesWritten(), true));
    EXPECT_TRUE(json["warnings"].is_array());
    if (core.error) {
        EXPECT_EQ(json["error"]["message"], *core.error);
        EXPECT_EQ(json["error"]["text"], test::inErrorBox(*core.error));
        if (const auto file = failingFile(row.setup)) {
            EXPECT_EQ(json["error"]["file"], *file);
            EXPECT_EQ(json["error"]["folder"], test::cliWorkingDirectory());
        } else {
            EXPECT_TRUE(json["error"]["file"].is_null());
            EXPECT_TRUE(json["error"]["folder"].is_null());
        }
    } else {
        EXPECT_TRUE(json["error"].is_null());
    }
    EXPECT_EQ(json["exit_status"], row.status);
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
        EXPECT_NE(run.err.find("--explain goes with none of"), std::string::npos) << run.err;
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
        const int project = static_cast<int>(projectRow.kind);
        SCOPED_TRACE(project);
        const PressRow row{"dry", project, false, {{InputField::Xtal, "4"}}, 0, ""};
        CorePress core;
        pressCore(row, core);

        ScratchDir dir;
        const test::CliRun run =
            test::runCli({"--project=" + std::to_string(project), "--xtal=4", "--dry-run", "--json"});
        EXPECT_TRUE(test::directoryEntries().empty());
        EXPECT_EQ(run.status, 0);
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_EQ(json["dry_run"], true);
        EXPECT_EQ(json["files"], filesJson(core.window.filesWritten(), false));
        EXPECT_EQ(json["messages"], core.window.informationTexts());

        const test::CliRun text = test::runCli({"-p", std::to_string(project), "--xtal", "4", "-n"});
        std::string expected = expectedText(core);
        for (std::size_t at = 0; (at = expected.find("file=", at)) != std::string::npos;)
            expected.replace(at, 5, "would-write=");
        const std::size_t messages = core.window.informationTexts().empty()
                                         ? expected.size()
                                         : expected.find(core.window.informationTexts()[0]);
        expected.insert(messages, test::kCliDryRun + "\n");
        EXPECT_EQ(text.out, expected);
        EXPECT_TRUE(test::directoryEntries().empty());
    }
}

// --dir sends the files to that folder and leaves the working directory alone.
TEST(CliDirTest, WritesIntoTheGivenFolder)
{
    const PressRow row{"dir", 1, false, {}, 0, ""};
    CorePress core;
    pressCore(row, core);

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
    EXPECT_EQ(run.out, "pass=led target=250000 T1=161 T2=175 T3=49 Z=1\nfile=iftable.inc\n");
    EXPECT_EQ(run.err, test::inErrorBox(test::kFileAccessDenied) + "\n" +
                           test::cliFileError("t1234led.inc", "out") + "\n");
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
    {"comma_is_a_decimal_separator", {"-p", "0", "--xtal", " 10,5 "}, {"-p", "0", "--xtal", "10.5"}, ""},
    {"empty_text_is_the_empty_field", {"-p", "0", "--xtal="}, {"-p", "0", "--xtal="}, ""},
    {"predivider_is_checked_not_read",
     {"-p", "8", "--predivider", "2x"},
     {"-p", "8", "--predivider", "2x"},
     ""},
};

class CliReadingTest : public testing::TestWithParam<ReadingRow> {};

// A text that loses characters when read gives the press of what it is read
// as, exactly, and one warning on stderr (in the JSON object with --json).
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
    EXPECT_EQ(json["warnings"],
              row.warning.empty() ? nlohmann::json::array() : nlohmann::json::array({row.warning}));
    json.erase("warnings");
    referenceJson.erase("warnings");
    EXPECT_EQ(json, referenceJson);
}

INSTANTIATE_TEST_SUITE_P(Texts, CliReadingTest, testing::ValuesIn(kReadingRows), test::RowName());

} // namespace
} // namespace kelvara
