// The command line itself: usage errors, help, version and the project list.

#include "projects/Projects.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"
#include "text/TextRoutines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;
using test::ScratchDir;

// The newline belongs to the hint, so the test can cut the whole last line off by this string's
// length.
const std::string kHint = test::kCliHint + "\n";

struct UsageRow {
    const char* name;
    std::vector<std::string> args;
    std::string named; // what the error line must name
};

const std::vector<UsageRow> kUsageRows = {
    {"unknown_option", {"--frobnicate"}, "unknown option --frobnicate"},
    {"unknown_short_option", {"-q"}, "unknown option -q"},
    {"stray_argument", {"extra"}, "unexpected argument \"extra\""},
    {"after_the_end_of_options", {"--", "-p"}, "unexpected argument \"--\""},
    {"missing_value", {"--xtal"}, "--xtal needs a value: crystal frequency in MHz"},
    {"missing_value_of_dir", {"--dir"}, "--dir needs a value: folder the include files go to"},
    {"missing_value_of_short_name", {"-p"}, "--project needs a value: firmware project: 0..10 or a name"},
    {"missing_values_of_range", {"--xtal-range"}, "--xtal-range needs 3 values: FROM:TO:STEP"},
    {"repeated_option", {"--xtal=1", "--xtal=2"}, "--xtal is given more than once"},
    {"repeated_under_both_names", {"-p", "1", "--project", "2"}, "--project is given more than once"},
    {"flag_with_a_value", {"--dry-run=0"}, "--dry-run takes no value"},
    {"short_flag_with_a_value", {"-n=1"}, "-n takes no value"},
    {"list_with_a_value", {"--list-projects=x"}, "--list-projects takes no value"},
    {"project_beyond_ten",
     {"--project=11"},
     "unknown project \"11\"; give 0..10 or a name of --list-projects"},
    {"project_negative", {"--project=-1"}, "unknown project \"-1\""},
    {"project_leading_zero", {"-p", "03"}, "unknown project \"03\""},
    {"project_unknown_name", {"--project=all_led"}, "unknown project \"all_led\"; did you mean all-led?"},
    {"project_typo_gets_the_nearest_name",
     {"-p", "all-leds"},
     "unknown project \"all-leds\"; did you mean all-led? (--list-projects)"},
    {"project_far_from_any",
     {"-p", "nothing-like-it"},
     "unknown project \"nothing-like-it\"; give 0..10 or a name of --list-projects"},
    {"project_long_text_is_cut", {"-p", std::string(200, 'x')}, "unknown project \"xxxxxxxxxxxxxxxxx...\";"},
    {"unknown_option_gets_the_nearest", {"--crystal", "4"}, "unknown option --crystal; did you mean --xtal?"},
    {"unknown_option_with_value", {"--dryrun=1"}, "unknown option --dryrun; did you mean --dry-run?"},
    {"project_empty", {"--project="}, "unknown project \"\""},
    {"dir_missing", {"--dir=does-not-exist"}, "--dir \"does-not-exist\": there is no such folder"},
    {"dir_is_a_file", {"--dir", "plain-file"}, "--dir \"plain-file\" is not a folder"},
    {"dir_long_path_keeps_its_end",
     {"--dir", std::string(100, 'd') + "/the-end"},
     "--dir \"...ddddddddddddddddddddd/the-end\": there is no such folder"},
    {"range_two_parts", {"--xtal-range=1:2"}, "--xtal-range takes 3 values, FROM:TO:STEP, not 2"},
    {"range_four_parts", {"--xtal-range", "1:2:3:4"}, "--xtal-range takes 3 values, FROM:TO:STEP, not 4"},
    {"range_not_a_number", {"--xtal-range=1:x:0.1"}, "--xtal-range: TO \"x\" is not a number of MHz"},
    {"range_two_separators", {"--xtal-range=1:2:0,1.5"}, "STEP \"0,1.5\""},
    {"range_step_zero", {"--xtal-range=1:2:0"}, "STEP"},
    {"range_step_negative", {"--xtal-range=1:2:-0.1"}, "STEP"},
    {"range_from_above_to", {"--xtal-range=3:2:0.1"}, "FROM"},
    {"range_below_half_mhz", {"--xtal-range=0.4:2:0.1"}, "0.5..20"},
    {"range_above_twenty_mhz", {"--xtal-range=10:20.5:0.1"}, "0.5..20"},
    {"range_seven_decimals", {"--xtal-range=1:2:0.0000001"}, "six decimals"},
    {"range_too_many_rows", {"--xtal-range=0.5:20:0.000001"}, "more than 10000000"},
    {"summary_without_range", {"--summary"}, "--summary needs --xtal-range"},
    {"csv_without_range", {"--csv"}, "--csv needs --xtal-range"},
    {"csv_with_json", {"--xtal-range=1:2:1", "--csv", "--json"}, "--csv cannot go with --json"},
    {"csv_with_summary", {"--xtal-range=1:2:1", "--csv", "--summary"}, "--csv cannot go with --summary"},
    {"check_with_dry_run", {"--check", "-n"}, "--check cannot go with --dry-run"},
    {"explain_with_check", {"--check", "--explain"}, "--explain cannot go with --check"},
    {"unknown_option_with_json", {"--json", "--frobnicate"}, "--frobnicate"},
    {"project_typo_with_json", {"--json", "-p", "all-leds"}, "all-leds"},
};

class CliUsageTest : public testing::TestWithParam<UsageRow> {};

// One line of at most 100 columns naming the fault in the program's words,
// then the hint; nothing written. Nothing on stdout, or with --json the line
// as JSON there.
TEST_P(CliUsageTest, RefusesWithOneLineAndTheHint)
{
    ScratchDir dir;
    test::writeFile("plain-file", "x");
    const std::vector<std::string>& args = GetParam().args;
    const test::CliRun run = test::runCli(args);
    EXPECT_EQ(run.status, 2);
    ASSERT_TRUE(run.err.starts_with("kelvara-cli: ")) << run.err;
    ASSERT_TRUE(run.err.ends_with(kHint)) << run.err;
    const std::string line = run.err.substr(0, run.err.size() - kHint.size());
    EXPECT_EQ(line.find('\n'), line.size() - 1) << run.err;
    EXPECT_LE(characterCount(line) - 1, 100U) << line;
    EXPECT_NE(line.find(GetParam().named), std::string::npos) << run.err;
    if (std::find(args.begin(), args.end(), "--json") == args.end()) {
        EXPECT_EQ(run.out, "");
    } else {
        const std::string bare = line.substr(std::string("kelvara-cli: ").size(), line.size() - 14);
        EXPECT_EQ(nlohmann::json::parse(run.out),
                  (nlohmann::json{{"usage_error", bare}, {"exit_status", 2}}));
    }
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"plain-file"});
}

// No arguments: a short usage with an example, exit status 2, and no file,
// where a press would have written three.
TEST(CliNoArgumentsTest, PrintsUsageAndWritesNothing)
{
    ScratchDir dir;
    const test::CliRun run = test::runCli({});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "");
    const std::string folder = test::cliIsWindowsProgram() ? "C:\\firmware\\counter" : "~/firmware/counter";
    EXPECT_NE(run.out.find("kelvara-cli --project all-led --xtal 10 --dir " + folder + "\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with(kHint)) << run.out;
    EXPECT_TRUE(test::directoryEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(CommandLines, CliUsageTest, testing::ValuesIn(kUsageRows), test::RowName());

TEST(CliInfoTest, VersionIsTheProjectVersion)
{
    for (const char* option : {"--version", "-V", "-v"}) {
        const test::CliRun run = test::runCli({option});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, std::string("kelvara-cli ") + KELVARA_VERSION + "\n");
        EXPECT_EQ(run.err, "");
    }
}

// -h and --help print on stdout and write nothing; --help describes how
// values are read, -h gives one line per option (every option of the table
// in both: DocumentsTest.cpp), both an example. The output formats are the
// manual page's (DocumentsTest.cpp).
TEST(CliInfoTest, HelpInBothLengths)
{
    ScratchDir dir;
    // The example's folder as the system writes one.
    const std::string folder = test::cliIsWindowsProgram() ? "C:\\firmware\\counter" : "~/firmware/counter";
    for (const char* option : {"--help", "-h"}) {
        const test::CliRun run = test::runCli({option});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("Example: kelvara-cli --project all-led --xtal 10 --dir " + folder + "\n"),
                  std::string::npos)
            << option;
        EXPECT_TRUE(test::directoryEntries().empty());
    }
    // The words set apart by one blank each, however the help wraps them.
    std::string help;
    std::istringstream words(test::runCli({"--help"}).out);
    for (std::string word; words >> word;)
        help += (help.empty() ? "" : " ") + word;
    for (const char* text : {"it must exist", "also as three values FROM TO STEP", "is read as 99998",
                             "--strict refuses it instead", "only led-n multiplies its factor by it"})
        EXPECT_NE(help.find(text), std::string::npos) << text;
    const std::string brief = test::runCli({"-h"}).out;
    EXPECT_NE(brief.find("--help describes every option in full"), std::string::npos) << brief;
    EXPECT_LT(brief.size(), help.size() / 3);
}

TEST(CliInfoTest, HelpFitsEightyColumns)
{
    const test::CliRun run = test::runCli({"--help"});
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    int count = 0;
    // The length counts bytes, so a character outside ASCII in UTF-8 takes up more than one of the
    // 80.
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 80U) << line;
    // Without a minimum, empty output would pass the loop with nothing checked.
    EXPECT_GT(count, 40);
}

TEST(CliInfoTest, ListProjectsShowsIndexNameAndItemText)
{
    const test::CliRun run = test::runCli({"--list-projects"});
    EXPECT_EQ(run.status, 0);
    // Columns: the index right-aligned in two, the names in one column, the
    // formulas in the next, each set apart by two blanks at least.
    std::istringstream lines(run.out);
    std::string line;
    std::size_t index = 0;
    std::size_t widest = 0;
    // The name column is as wide as the longest name; when that is eight-digit-led with 15
    // characters, all-led is padded with 8 blanks.
    for (const Project& row : kProjects)
        widest = std::max(widest, row.name.size());
    for (; std::getline(lines, line); ++index) {
        // More lines than projects must stop the test before the table is read past its end; the
        // check after the loop catches too few lines.
        ASSERT_LT(index, std::size(kProjects));
        const Project& row = kProjects[index];
        const std::string number = std::to_string(index);
        std::string name(row.name);
        name.resize(widest, ' ');
        // Index 0 gets one blank and 10 gets none. A number of three digits would make the
        // unsigned subtraction wrap, so this form holds for up to 100 projects.
        EXPECT_EQ(line, std::string(2 - number.size(), ' ') + number + "  " + name + "  " +
                            std::string(row.itemText));
    }
    EXPECT_EQ(index, std::size(kProjects));
}

TEST(CliInfoTest, ListProjectsAsJson)
{
    const test::CliRun run = test::runCli({"--list-projects", "--json"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const auto json = nlohmann::json::parse(run.out);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), std::size(kProjects));
    for (const Project& row : kProjects) {
        // The kind is used as the position, so the array must follow the order of the kinds and
        // not merely hold all the projects.
        const auto& item = json[static_cast<std::size_t>(row.kind)];
        EXPECT_EQ(item["index"], static_cast<int>(row.kind));
        EXPECT_EQ(item["name"], std::string(row.name));
        EXPECT_EQ(item["formula"], std::string(row.itemText));
        EXPECT_EQ(item["predivider"], std::string(row.predividerText));
        // The number of passes is all that is compared here; the two checks after the loop spell
        // out the names for one project of two passes and one of a single pass.
        EXPECT_EQ(item["passes"].size(), row.passes.size());
    }
    EXPECT_EQ(json[1]["passes"], nlohmann::json::array({"led", "uhf"}));
    EXPECT_EQ(json[9]["passes"], nlohmann::json::array({"lcd"}));
}

// Each short name selects the project of its position: the press of
// --project=<name> is the press of --project=<index>.
TEST(CliInfoTest, ShortNamesSelectTheirProjects)
{
    for (const Project& row : kProjects) {
        const std::string name(row.name);
        const test::CliRun byName = test::runCli({"--project", name, "--json", "-n"});
        const test::CliRun byIndex =
            test::runCli({"-p", std::to_string(static_cast<int>(row.kind)), "--json", "-n"});
        // The outputs must match byte for byte, so the JSON cannot repeat how the project was
        // spelled.
        EXPECT_EQ(byName.out, byIndex.out) << name;
        // Two equal outputs could both be for the wrong project, so the index is looked for as
        // well. The comma after it keeps 1 from matching 10.
        EXPECT_NE(byName.out.find("\"index\": " + std::to_string(static_cast<int>(row.kind)) + ","),
                  std::string::npos)
            << byName.out;
        // Any case: ALL-LED and All-Led are all-led.
        std::string upper = name;
        std::string mixed = name;
        for (std::size_t i = 0; i < name.size(); ++i) {
            // toupper needs a value that fits unsigned char, which a negative char does not;
            // digits and hyphens come back unchanged.
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
            // For i = 0 the first test is true and name[i - 1] is not read. The mixed form of
            // vhf-uhf-256 is Vhf-Uhf-256.
            if (i == 0 || name[i - 1] == '-')
                mixed[i] = upper[i];
        }
        for (const std::string& spelled : {upper, mixed})
            EXPECT_EQ(test::runCli({"--project", spelled, "--json", "-n"}).out, byIndex.out) << spelled;
    }
}

} // namespace
} // namespace kelvara
