// The crystal-feasibility table of kelvara-cli: its crystals, and for sampled
// crystals the same targets, constants and errors as a press of that crystal.

#include "errors/KelvaraError.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"
#include "text/DecimalSeparator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;
using test::RecordingWindow;
using test::ScratchDir;

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The table's lines grouped by crystal, crystals in order of appearance.
struct TableLines {
    // A crystal whose rows are not adjacent is listed once for each group, so rows out of order
    // show up as a wrong count or a wrong entry.
    std::vector<std::string> crystals;
    std::map<std::string, std::vector<std::string>> passes; // crystal -> "<pass> <rest>"
};

TableLines groupByCrystal(const std::string& text)
{
    TableLines table;
    for (const auto& line : linesOf(text)) {
        const auto blank = line.find(' ');
        // A line without a blank serves as both crystal and rest: substr takes all of it, and npos
        // + 1 wraps to 0 below.
        const std::string crystal = line.substr(0, blank);
        if (table.crystals.empty() || table.crystals.back() != crystal)
            table.crystals.push_back(crystal);
        table.passes[crystal].push_back(line.substr(blank + 1));
    }
    return table;
}

// A crystal of whole kilohertz as decimal MHz text: "0.5", "10.001", "20".
std::string kilohertzText(int khz)
{
    std::string text = std::to_string(khz / 1000);
    if (const int fraction = khz % 1000; fraction != 0) {
        // Adding 1000 keeps the fraction's leading zeros: for 10001 the fraction 1 becomes "1001",
        // then "001", giving "10.001". For 500 it is "500", trimmed to "5". A nonzero fraction has
        // a nonzero digit, so the loop below stops before the string is empty.
        std::string digits = std::to_string(1000 + fraction).substr(1);
        while (digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return text;
}

// What the table shows for a crystal, from a dry press of the core with that text.
std::vector<std::string> pressedPasses(int project,
                                       const std::vector<std::pair<InputField, std::string>>& fields,
                                       const std::string& crystal)
{
    RecordingWindow window;
    window.selectProject(project);
    for (const auto& [field, text] : fields)
        window.setField(field, text);
    window.setField(InputField::Xtal, crystal);
    CalculateCommand command;
    std::optional<std::string> error;
    MemoryIncludeWriter dryRun;
    PressEnvironment environment{readUserDecimalSeparator(), {dryRun}};
    if (const auto& raised = window.press(command, environment).error)
        error = raised->message;
    std::vector<std::string> passes;
    for (const auto& outcome : window.passes()) {
        std::string line = outcome.pass == Pass::Led ? "led" : outcome.pass == Pass::Uhf ? "uhf" : "lcd";
        line += " " + std::to_string(outcome.target);
        const LoopConstants& c = outcome.result.constants;
        if (!outcome.result.found) {
            line += " no solution";
        } else {
            line +=
                " T1=" + std::to_string(c.t1) + " T2=" + std::to_string(c.t2) + " T3=" + std::to_string(c.t3);
            if (outcome.pass == Pass::Lcd)
                line += " T4=" + std::to_string(c.t4);
            line += " Z=" + std::to_string(c.z);
        }
        passes.push_back(line);
    }
    // A press that a pass's target ends shows the error in that pass's place:
    // the project's pass after those searched.
    if (error) {
        const Pass failed = projectOf(static_cast<ProjectKind>(project)).passes[window.passes().size()];
        passes.push_back(std::string(failed == Pass::Led   ? "led"
                                     : failed == Pass::Uhf ? "uhf"
                                                           : "lcd") +
                         " error " + test::inErrorBox(*error));
    }
    return passes;
}

// A row gives the same input twice, as fields for the press in this process and as options for the
// program. The two must agree, or the comparison fails because of the row itself.
struct TableRowCase {
    const char* name;
    int project;
    std::vector<std::pair<InputField, std::string>> fields;
    std::vector<std::string> options;
};

// Projects 0 to 10 each appear at least once. The rows for projects 1 to 3 set Divide for the
// press but pass no --predivider, so they also require the program to take that value from the
// project.
const std::vector<TableRowCase> kTableCases = {
    {"all_led", 0, {}, {}},
    {"vhf_uhf_256", 1, {{InputField::Divide, "256"}}, {}},
    {"vhf_uhf_64", 2, {{InputField::Divide, "64"}}, {}},
    {"vhf_uhf_64_uhf_range_errors",
     2,
     {{InputField::Divide, "64"}, {InputField::ExpectedU, "1000000000000"}},
     {"--expected-uhf=1000000000000"}},
    {"vhf_uhf_128_uhf_ratio",
     3,
     {{InputField::Divide, "128"}, {InputField::ExpectedU, "1000300"}},
     {"--expected-uhf=1000300"}},
    {"eight_digit_led", 4, {}, {}},
    {"two_dot_led", 5, {}, {}},
    {"atv_128", 6, {}, {}},
    {"atv_256", 7, {}, {}},
    {"led_n", 8, {{InputField::Divide, "3"}}, {"--predivider=3"}},
    {"led_n_range_errors", 8, {{InputField::Divide, "80000"}}, {"--predivider=80000"}},
    {"all_lcd", 9, {}, {}},
    {"lcd_n_vhf_ratio",
     10,
     {{InputField::Expected, "999"}, {InputField::Observed, "1000"}},
     {"--expected=999", "--observed=1000"}},
};

class CliTableTest : public testing::TestWithParam<TableRowCase> {};

// 0.5 to 20 MHz in 1 kHz steps: 19,501 crystals in order, each with the passes
// a press of its text searches; every 433rd crystal and both ends are pressed.
TEST_P(CliTableTest, EveryKilohertzFromHalfToTwentyMhzAsThePressSeesIt)
{
    const TableRowCase& row = GetParam();
    ScratchDir dir;
    std::vector<std::string> args{"--project=" + std::to_string(row.project), "--xtal-range=0.5:20:0.001"};
    args.insert(args.end(), row.options.begin(), row.options.end());
    const test::CliRun run = test::runCli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(test::directoryEntries().empty());

    const TableLines table = groupByCrystal(run.out);
    // From 500 to 20000 kHz there are 20000 - 500 + 1 = 19501 values. Stopping on a wrong count
    // keeps the indexing in the next loop inside the vector.
    ASSERT_EQ(table.crystals.size(), 19501U);
    for (int i = 0; i < 19501; ++i)
        ASSERT_EQ(table.crystals[static_cast<std::size_t>(i)], kilohertzText(500 + i)) << i;
    for (int i = 0; i < 19501; i += (i == 19000 ? 500 : 433)) {
        const std::string crystal = kilohertzText(500 + i);
        // Comparing whole vectors checks the number and order of the passes as well as their text.
        // A crystal missing from the map makes at() throw, which fails the test.
        EXPECT_EQ(table.passes.at(crystal), pressedPasses(row.project, row.fields, crystal)) << crystal;
    }
}

INSTANTIATE_TEST_SUITE_P(Projects, CliTableTest, testing::ValuesIn(kTableCases), test::RowName());

struct EdgeCase {
    const char* name;
    std::string range;
    std::vector<std::string> crystals;
};

// The first row stops at 1.9 because one more step would give 2.2, above 2. The tenths row guards
// against a running sum in binary floating point, where 0.1 is inexact and 0.8 can come out as
// 0.7999999999999999.
const std::vector<EdgeCase> kEdgeCases = {
    {"to_off_the_steps_is_left_out", "1:2:0.3", {"1", "1.3", "1.6", "1.9"}},
    {"to_on_a_step_is_included", "1:2:0.25", {"1", "1.25", "1.5", "1.75", "2"}},
    {"single_crystal", "0.5:0.5:1", {"0.5"}},
    {"both_bounds", "0.5:20:19.5", {"0.5", "20"}},
    {"hertz_steps_at_the_top", "19.999998:20:0.000001", {"19.999998", "19.999999", "20"}},
    {"tenths_add_up_exactly",
     "0.5:1.5:0.1",
     {"0.5", "0.6", "0.7", "0.8", "0.9", "1", "1.1", "1.2", "1.3", "1.4", "1.5"}},
};

class CliTableEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(CliTableEdgeTest, CrystalsAreFromPlusWholeSteps)
{
    // No project is given, so the run uses the program's default. The passes do not matter here:
    // grouping folds them and the crystals alone are compared, as text, so "1.0" would not do for
    // "1".
    const test::CliRun run = test::runCli({"--xtal-range=" + GetParam().range});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(groupByCrystal(run.out).crystals, GetParam().crystals);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CliTableEdgeTest, testing::ValuesIn(kEdgeCases), test::RowName());

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

// The blank in "12 " is part of that case and must stay. The JSON test below reads the first
// argument of a row: -p stands for led-n and anything else for all-led, so a row needs at least
// one argument, and one for another project needs a change there.
const std::vector<RefusalCase> kRefusals = {
    {"empty_predivider", {"--predivider="}, 1, test::kDivideEmpty + "\n", ""},
    {"invalid_predivider", {"--predivider=x"}, 1, test::kDivideInvalid + "\n", ""},
    {"conversion_error", {"--predivider=12 "}, 2, "", test::inErrorBox(test::conversionError("12 ")) + "\n"},
    {"integer_overflow",
     {"-p", "led-n", "--predivider=85900"},
     2,
     "",
     test::inErrorBox(test::kIntegerOverflow) + "\n"},
    {"range_check_reading",
     {"--expected=" + std::string(256, '1')},
     2,
     "",
     test::inErrorBox(test::kRangeCheck) + "\n"},
    {"implausible_ratio", {"--expected=1"}, 1, test::cliRatioRefused("0.000001") + "\n", ""},
};

class CliTableRefusalTest : public testing::TestWithParam<RefusalCase> {};

// The range covers three crystals, yet the expected output is the bare message: the refusal must
// come once, and not after some rows or once for each crystal.
TEST_P(CliTableRefusalTest, RefusesAsThePressWould)
{
    ScratchDir dir;
    auto args = GetParam().args;
    args.push_back("--xtal-range=1:2:0.5");
    const test::CliRun run = test::runCli(args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_EQ(run.err, GetParam().err);
    EXPECT_TRUE(test::directoryEntries().empty());
}

// With --json the refusal is one object on stdout: the message, or the error
// (which goes to stderr as well), and the exit status.
TEST_P(CliTableRefusalTest, RefusesAsJsonWithJson)
{
    ScratchDir dir;
    auto args = GetParam().args;
    args.push_back("--xtal-range=1:2:0.5");
    args.push_back("--json");
    const test::CliRun run = test::runCli(args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.err, GetParam().err);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["project"]["name"], GetParam().args.front() == "-p" ? "led-n" : "all-led");
    EXPECT_EQ(json["exit_status"], GetParam().status);
    if (GetParam().out.empty()) {
        EXPECT_EQ(json["messages"], nlohmann::json::array());
    } else {
        const std::string& message = GetParam().out;
        // The text output ends in a newline that the JSON message lacks, so the last character is
        // cut before comparing.
        EXPECT_EQ(json["messages"], nlohmann::json::array({message.substr(0, message.size() - 1)}));
    }
    if (GetParam().err.empty()) {
        EXPECT_TRUE(json["error"].is_null());
    } else {
        const std::string& text = GetParam().err;
        EXPECT_EQ(json["error"]["text"], text.substr(0, text.size() - 1));
    }
    // find suits a const object whose key may be absent; operator[] on one requires the key to
    // exist.
    EXPECT_TRUE(json.find("rows") == json.end());
    EXPECT_TRUE(test::directoryEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(Tables, CliTableRefusalTest, testing::ValuesIn(kRefusals), test::RowName());

// The JSON table holds the rows of the text table.
TEST(CliTableJsonTest, RowsMatchTheTextTable)
{
    for (const std::string project : {"vhf-uhf-256", "all-lcd", "eight-digit-led"}) {
        const std::vector<std::string> args{"-p", project, "--xtal-range", "4:20:0.25"};
        const test::CliRun text = test::runCli(args);
        auto jsonArgs = args;
        jsonArgs.push_back("--json");
        const test::CliRun run = test::runCli(jsonArgs);
        ASSERT_EQ(run.status, 0);
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_EQ(json["project"]["name"], project);
        EXPECT_EQ(json["ratio_vhf"], 1.0);
        std::vector<std::string> lines;
        for (const auto& row : json["rows"])
            for (const auto& pass : row["passes"]) {
                // dump writes the number as the JSON holds it: an integer 4 gives "4" and matches
                // the text row, while a floating-point 4.0 would give "4.0" and fail.
                std::string line = row["xtal"].dump() + " " + pass["pass"].get<std::string>();
                if (!pass["error"].is_null()) {
                    line += " error " + pass["error"].get<std::string>();
                } else {
                    line += " " + std::to_string(pass["target"].get<unsigned>());
                    // The constants are read by name, so the key list sets their order to that of
                    // the text table. A key the object lacks, such as T4 outside an LCD pass, is
                    // skipped.
                    if (!pass["found"].get<bool>())
                        line += " no solution";
                    else
                        for (const char* key : {"T1", "T2", "T3", "T4", "Z"})
                            if (pass["constants"].contains(key))
                                line += std::string(" ") + key + "=" +
                                        std::to_string(pass["constants"][key].get<int>());
                }
                lines.push_back(line);
            }
        // The range 4:20:0.25 has (20 - 4) / 0.25 = 64 steps, so 65 crystals with both bounds.
        EXPECT_EQ(json["rows"].size(), 65U);
        EXPECT_EQ(lines, linesOf(text.out)) << project;
    }
}

} // namespace
} // namespace kelvara

namespace kelvara {
namespace {

// The text table's lines of a command line ("<xtal> <pass> <rest>").
std::vector<std::string> textTable(const std::vector<std::string>& args)
{
    // EXPECT is needed because a failing ASSERT returns without a value, which a function with a
    // result cannot do. After a failed run the lines still go back to the caller.
    const test::CliRun run = test::runCli(args);
    EXPECT_EQ(run.status, 0);
    return linesOf(run.out);
}

// The arguments must start with -p and the project name, because the summary test reads the
// project from the second one.
struct FormatCase {
    const char* name;
    std::vector<std::string> args;
};

// Tables whose rows hold every kind of pass: found, not found, an error in the
// first pass or in the UHF pass, LED, UHF and LCD constants.
const std::vector<FormatCase> kFormatCases = {
    {"all_led", {"-p", "all-led", "--xtal-range=0.5:20:0.001"}},
    {"vhf_uhf_256", {"-p", "vhf-uhf-256", "--xtal-range=0.5:20:0.001"}},
    {"uhf_errors", {"-p", "vhf-uhf-64", "--expected-uhf=1000000000000", "--xtal-range=9:10:0.01"}},
    {"first_pass_errors", {"-p", "led-n", "--predivider=80000", "--xtal-range=0.5:20:0.01"}},
    {"all_lcd", {"-p", "all-lcd", "--xtal-range=1:20:0.05"}},
};

class CliTableFormatTest : public testing::TestWithParam<FormatCase> {};

// The CSV rows hold the text table's lines, field by field.
TEST_P(CliTableFormatTest, CsvRowsAreTheTextRows)
{
    auto args = GetParam().args;
    args.push_back("--csv");
    const test::CliRun run = test::runCli(args);
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> lines = linesOf(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "xtal,pass,target,found,T1,T2,T3,T4,Z,error");
    std::vector<std::string> asText;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> field;
        // getline yields no cell after a final comma, so a row with an empty error would give
        // nine. The added comma closes that last cell: "a," becomes "a,," and gives "a" and "".
        // The split knows no quoting, so a comma inside a cell fails the count below.
        std::istringstream cells(lines[i] + ",");
        for (std::string cell; std::getline(cells, cell, ',');)
            field.push_back(cell);
        ASSERT_EQ(field.size(), 10U) << lines[i];
        std::string line = field[0] + " " + field[1];
        // An error row also has "false" in the found column, so the error cell must be looked at
        // first to tell it from a pass without a solution.
        if (!field[9].empty()) {
            EXPECT_EQ(field[3], "false");
            line += " error " + field[9];
        } else if (field[3] == "false") {
            line += " " + field[2] + " no solution";
        } else {
            EXPECT_EQ(field[3], "true");
            line += " " + field[2] + " T1=" + field[4] + " T2=" + field[5] + " T3=" + field[6];
            if (!field[7].empty())
                line += " T4=" + field[7];
            line += " Z=" + field[8];
        }
        asText.push_back(line);
    }
    EXPECT_EQ(asText, textTable(GetParam().args));
}

// The summary, worked out from the text table: per pass in the project's
// order, each run of consecutive crystals with constants, then the crystals
// without, with an error (by its text) and not searched.
std::string summaryOf(const std::vector<std::string>& table, const std::vector<std::string>& passes)
{
    const TableLines rows = groupByCrystal([&table] {
        std::string text;
        for (const auto& line : table)
            text += line + "\n";
        return text;
    }());
    // Counts are plain digits, whatever the locale.
    const auto digits = [](std::size_t n) { return std::to_string(n); };
    const std::string of = " of " + digits(rows.crystals.size()) + " crystals\n";
    std::string summary;
    for (const auto& pass : passes) {
        std::size_t noSolution = 0;
        std::size_t notSearched = 0;
        std::map<std::string, std::size_t> errors;
        std::string bands;
        std::string first;
        std::string last;
        std::size_t inBand = 0;
        const auto closeBand = [&] {
            if (inBand != 0)
                bands += pass + " " + first + (last == first ? "" : " .. " + last) +
                         " MHz: " + digits(inBand) + of;
            inBand = 0;
        };
        for (const auto& crystal : rows.crystals) {
            std::string rest;
            for (const auto& line : rows.passes.at(crystal))
                if (line.starts_with(pass + " "))
                    rest = line.substr(pass.size() + 1);
            if (rest.find(" T1=") != std::string::npos) {
                if (inBand == 0)
                    first = crystal;
                last = crystal;
                ++inBand;
                continue;
            }
            closeBand();
            if (rest.empty())
                ++notSearched;
            else if (rest.starts_with("error "))
                ++errors[rest.substr(6)];
            else
                ++noSolution;
        }
        closeBand();
        summary += bands + pass + " no solution: " + digits(noSolution) + of;
        for (const auto& [error, count] : errors)
            summary += pass + " error " + error + ": " + digits(count) + of;
        if (notSearched != 0)
            summary += pass + " not searched: " + digits(notSearched) + of;
    }
    // Then the runs of crystals where every pass has constants, and how many
    // crystals those are.
    std::string first;
    std::string last;
    std::size_t inBand = 0;
    std::size_t everyPass = 0;
    const auto closeBand = [&] {
        if (inBand != 0)
            summary +=
                "every pass " + first + (last == first ? "" : " .. " + last) + " MHz: " + digits(inBand) + of;
        inBand = 0;
    };
    for (const auto& crystal : rows.crystals) {
        std::size_t found = 0;
        for (const auto& line : rows.passes.at(crystal))
            found += line.find(" T1=") != std::string::npos ? 1 : 0;
        if (found != passes.size()) {
            closeBand();
            continue;
        }
        if (inBand == 0)
            first = crystal;
        last = crystal;
        ++inBand;
        ++everyPass;
    }
    closeBand();
    return summary + "every pass with constants: " + digits(everyPass) + of;
}

TEST_P(CliTableFormatTest, SummaryIsTheBandsOfTheTextTable)
{
    auto args = GetParam().args;
    const std::string project = args[1];
    const std::vector<std::string> passes = project.starts_with("vhf-uhf")
                                                ? std::vector<std::string>{"led", "uhf"}
                                            : project.ends_with("lcd") ? std::vector<std::string>{"lcd"}
                                                                       : std::vector<std::string>{"led"};
    const std::string expected = summaryOf(textTable(args), passes);
    args.push_back("--summary");
    const test::CliRun run = test::runCli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);

    // The JSON summary holds the same bands and counts.
    args.push_back("--json");
    const test::CliRun json = test::runCli(args);
    ASSERT_EQ(json.status, 0);
    const auto object = nlohmann::json::parse(json.out);
    std::string rebuilt;
    const std::size_t crystals = object["crystals"].get<std::size_t>();
    for (const auto& pass : object["passes"]) {
        const std::string name = pass["pass"].get<std::string>();
        const auto of = [crystals](std::size_t n) {
            return std::to_string(n) + "/" + std::to_string(crystals);
        };
        for (const auto& band : pass["bands"])
            rebuilt += name + " " + band["from"].dump() + ".." + band["to"].dump() + " " +
                       of(band["crystals"].get<std::size_t>()) + "\n";
        rebuilt += name + " none " + of(pass["no_solution"].get<std::size_t>()) + "\n";
        for (const auto& error : pass["errors"])
            rebuilt += name + " " + error["error"].get<std::string>() + " " +
                       of(error["crystals"].get<std::size_t>()) + "\n";
        if (pass["not_searched"].get<std::size_t>() != 0)
            rebuilt += name + " not searched " + of(pass["not_searched"].get<std::size_t>()) + "\n";
    }
    const auto everyPassOf = [crystals](std::size_t n) {
        return std::to_string(n) + "/" + std::to_string(crystals);
    };
    for (const auto& band : object["every_pass"]["bands"])
        rebuilt += "every-pass " + band["from"].dump() + ".." + band["to"].dump() + " " +
                   everyPassOf(band["crystals"].get<std::size_t>()) + "\n";
    rebuilt += "every-pass with-constants " +
               everyPassOf(object["every_pass"]["crystals"].get<std::size_t>()) + "\n";
    std::string fromText;
    for (const auto& line : linesOf(run.out)) {
        // "led 0.678 .. 15.137 MHz: 14460 of 19501 crystals" -> "led 0.678..15.137 14460/19501"
        const auto colon = line.rfind(": ");
        std::string counts = line.substr(colon + 2);
        counts = counts.substr(0, counts.find(" crystals"));
        counts.replace(counts.find(" of "), 4, "/");
        std::string head = line.substr(0, colon);
        if (head.starts_with("every pass "))
            head.replace(5, 1, "-");
        if (head == "every-pass with constants")
            head = "every-pass with-constants";
        if (head.ends_with(" MHz")) {
            head.erase(head.size() - 4);
            const auto blank = head.find(' ');
            std::string range = head.substr(blank + 1);
            if (const auto dots = range.find(" .. "); dots != std::string::npos)
                range.replace(dots, 4, "..");
            else
                range += ".." + range;
            head = head.substr(0, blank) + " " + range;
        } else if (head.ends_with(" no solution")) {
            head.replace(head.size() - 12, 12, " none");
        } else if (const auto error = head.find(" error "); error != std::string::npos) {
            head.replace(error, 7, " ");
        }
        fromText += head + " " + counts + "\n";
    }
    EXPECT_EQ(rebuilt, fromText);
}

INSTANTIATE_TEST_SUITE_P(Tables, CliTableFormatTest, testing::ValuesIn(kFormatCases), test::RowName());

// The band a user choosing a crystal for the all-LED project looks for.
TEST(CliTableSummaryTest, AllLedFromHalfToTwentyMhz)
{
    // The counts are plain digits whatever the locale, and the range takes a
    // comma as well as a point.
    for (const char* locale : {"C", "de_DE.UTF-8"})
        for (const char* range : {"--xtal-range=0.5:20:0.001", "--xtal-range=0,5:20:0,001"}) {
            const test::LocaleScope scope(locale);
            const test::CliRun run = test::runCli({range, "--summary"});
            EXPECT_EQ(run.status, 0) << range;
            EXPECT_EQ(run.out, "led 0.678 .. 15.137 MHz: 14460 of 19501 crystals\n"
                               "led no solution: 5041 of 19501 crystals\n"
                               "every pass 0.678 .. 15.137 MHz: 14460 of 19501 crystals\n"
                               "every pass with constants: 14460 of 19501 crystals\n")
                << locale << " " << range;
        }
}

// What a VHF/UHF user looks for: the crystals where both passes have
// constants, the count the browser edition shows for the same table.
TEST(CliTableSummaryTest, VhfUhfCrystalsForBothPasses)
{
    const test::CliRun run = test::runCli({"-p", "vhf-uhf-64", "--xtal-range=0.5:20:0.001", "--summary"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "led 0.678 .. 15.137 MHz: 14460 of 19501 crystals\n"
                       "led no solution: 5041 of 19501 crystals\n"
                       "uhf 2.116 .. 20 MHz: 17885 of 19501 crystals\n"
                       "uhf no solution: 1616 of 19501 crystals\n"
                       "every pass 2.116 .. 15.137 MHz: 13022 of 19501 crystals\n"
                       "every pass with constants: 13022 of 19501 crystals\n");
    const auto json = nlohmann::json::parse(
        test::runCli({"-p", "vhf-uhf-64", "--xtal-range=0.5:20:0.001", "--summary", "--json"}).out);
    EXPECT_EQ(json["every_pass"],
              (nlohmann::json{{"bands", {{{"from", 2.116}, {"to", 15.137}, {"crystals", 13022}}}},
                              {"crystals", 13022}}));
}

} // namespace
} // namespace kelvara
