// The command line itself: usage errors, help, version and the project list.

#include "calc/Projects.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;
using test::ScratchDir;

const std::string kHint = test::kCliHint + "\n";

struct UsageRow {
    const char* name;
    std::vector<std::string> args;
    std::string named; // what the error line must name
};

const std::vector<UsageRow> kUsageRows = {
    {"unknown_option", {"--frobnicate"}, "--frobnicate"},
    {"unknown_short_option", {"-q"}, "-q"},
    {"stray_argument", {"extra"}, "extra"},
    {"missing_value", {"--xtal"}, "--xtal"},
    {"missing_value_of_dir", {"--dir"}, "--dir"},
    {"repeated_option", {"--xtal=1", "--xtal=2"}, "--xtal"},
    {"project_beyond_ten", {"--project=11"}, "--project"},
    {"project_negative", {"--project=-1"}, "--project"},
    {"project_leading_zero", {"-p", "03"}, "--project"},
    {"project_unknown_name", {"--project=all_led"}, "--project"},
    {"project_empty", {"--project="}, "--project"},
    {"dir_missing", {"--dir=does-not-exist"}, "does-not-exist"},
    {"dir_is_a_file", {"--dir", "plain-file"}, "plain-file"},
    {"range_two_parts", {"--xtal-range=1:2"}, "--xtal-range"},
    {"range_not_a_number", {"--xtal-range=1:x:0.1"}, "--xtal-range"},
    {"range_step_zero", {"--xtal-range=1:2:0"}, "STEP"},
    {"range_step_negative", {"--xtal-range=1:2:-0.1"}, "STEP"},
    {"range_from_above_to", {"--xtal-range=3:2:0.1"}, "FROM"},
    {"range_below_half_mhz", {"--xtal-range=0.4:2:0.1"}, "0.5..20"},
    {"range_above_twenty_mhz", {"--xtal-range=10:20.5:0.1"}, "0.5..20"},
    {"range_seven_decimals", {"--xtal-range=1:2:0.0000001"}, "six decimals"},
    {"range_too_many_rows", {"--xtal-range=0.5:20:0.000001"}, "more than 10000000"},
    {"summary_without_range", {"--summary"}, "--summary"},
    {"csv_without_range", {"--csv"}, "--csv"},
    {"csv_with_json", {"--xtal-range=1:2:1", "--csv", "--json"}, "--csv"},
    {"csv_with_summary", {"--xtal-range=1:2:1", "--csv", "--summary"}, "--csv"},
};

class CliUsageTest : public testing::TestWithParam<UsageRow> {};

// One line naming the fault, then the hint; nothing on stdout, nothing written.
TEST_P(CliUsageTest, RefusesWithOneLineAndTheHint)
{
    ScratchDir dir;
    test::writeFile("plain-file", "x");
    const test::CliRun run = test::runCli(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    ASSERT_TRUE(run.err.starts_with("kelvara-cli: ")) << run.err;
    ASSERT_TRUE(run.err.ends_with(kHint)) << run.err;
    const std::string line = run.err.substr(0, run.err.size() - kHint.size());
    EXPECT_EQ(line.find('\n'), line.size() - 1) << run.err;
    EXPECT_NE(line.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"plain-file"});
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

TEST(CliInfoTest, HelpListsEveryOptionAndTheFormats)
{
    ScratchDir dir;
    for (const char* option : {"--help", "-h"}) {
        const test::CliRun run = test::runCli({option});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        for (const char* text :
             {"--project",  "--xtal",           "--if",           "--predivider", "--observed",
              "--expected", "--observed-uhf",   "--expected-uhf", "--dir",        "--dry-run",
              "--json",     "--list-projects",  "--xtal-range",   "--summary",    "--csv",
              "--version",  "pass=led target=", "would-write=",   "exit_status",  "no solution",
              "Exit status"})
            EXPECT_NE(run.out.find(text), std::string::npos) << text;
        EXPECT_TRUE(test::directoryEntries().empty());
    }
}

TEST(CliInfoTest, HelpFitsEightyColumns)
{
    const test::CliRun run = test::runCli({"--help"});
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 80U) << line;
    EXPECT_GT(count, 40);
}

// An option as the help or the manual page names it: its names, sorted, and
// the name of its value ("" for a flag).
using OptionNames = std::pair<std::vector<std::string>, std::string>;

OptionNames optionNames(std::vector<std::string> names, std::string value)
{
    std::sort(names.begin(), names.end());
    return {names, value};
}

// "  -p,--project P      0..10 or ..." and "  --json       print ...".
std::set<OptionNames> helpOptions(const std::string& help)
{
    std::set<OptionNames> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  -"))
            continue;
        std::istringstream words(line);
        std::string names;
        std::string value;
        words >> names;
        if (line.size() > 2 + names.size() + 1 && line[2 + names.size() + 1] != ' ')
            words >> value;
        std::vector<std::string> split;
        std::istringstream parts(names);
        for (std::string name; std::getline(parts, name, ',');)
            split.push_back(name);
        options.insert(optionNames(split, value));
    }
    return options;
}

// The OPTIONS section of the scdoc page: "*-p*, *--project* _P_" is one
// option; "*--observed* _TEXT_, *--expected* _TEXT_" are two, each with its
// value.
std::set<OptionNames> manualOptions(const std::string& page)
{
    std::set<OptionNames> options;
    std::istringstream lines(page);
    bool inOptions = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# "))
            inOptions = line == "# OPTIONS";
        if (!inOptions || !line.starts_with("*-"))
            continue;
        std::vector<std::string> names;
        std::istringstream items(line);
        for (std::string item; std::getline(items, item, ',');) {
            if (item.starts_with(" "))
                item.erase(0, 1);
            const auto close = item.find('*', 1);
            names.push_back(item.substr(1, close - 1));
            std::string value = item.substr(close + 1);
            if (value.empty())
                continue;
            std::erase(value, '_');
            options.insert(optionNames(names, value.substr(1)));
            names.clear();
        }
        if (!names.empty())
            options.insert(optionNames(names, ""));
    }
    return options;
}

TEST(CliInfoTest, ManualPageDescribesTheOptionsOfTheHelp)
{
    const test::CliRun run = test::runCli({"--help"});
    ASSERT_EQ(run.status, 0);
    const auto page = test::readFile(KELVARA_SOURCE_DIR "/cli/kelvara-cli.1.scd");
    ASSERT_TRUE(page.has_value());
    const std::set<OptionNames> help = helpOptions(run.out);
    EXPECT_GE(help.size(), 17U);
    EXPECT_EQ(manualOptions(*page), help);
}

TEST(CliInfoTest, ListProjectsShowsIndexNameAndItemText)
{
    const test::CliRun run = test::runCli({"--list-projects"});
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    std::string line;
    std::size_t index = 0;
    for (; std::getline(lines, line); ++index) {
        ASSERT_LT(index, std::size(kProjects));
        const Project& row = kProjects[index];
        EXPECT_EQ(line,
                  std::to_string(index) + "\t" + std::string(row.name) + "\t" + std::string(row.itemText));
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
        const auto& item = json[static_cast<std::size_t>(row.kind)];
        EXPECT_EQ(item["index"], static_cast<int>(row.kind));
        EXPECT_EQ(item["name"], std::string(row.name));
        EXPECT_EQ(item["formula"], std::string(row.itemText));
        EXPECT_EQ(item["predivider"], std::string(row.predividerText));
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
        EXPECT_EQ(byName.out, byIndex.out) << name;
        EXPECT_NE(byName.out.find("\"index\": " + std::to_string(static_cast<int>(row.kind)) + ","),
                  std::string::npos)
            << byName.out;
    }
}

} // namespace
} // namespace kelvara
