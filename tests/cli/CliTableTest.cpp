// The crystal-feasibility table of kelvara-cli: its crystals, and for sampled
// crystals the same targets, constants and errors as a press of that crystal.

#include "calc/DecimalSeparator.h"
#include "calc/Errors.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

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
    std::vector<std::string> crystals;
    std::map<std::string, std::vector<std::string>> passes; // crystal -> "<pass> <rest>"
};

TableLines groupByCrystal(const std::string& text)
{
    TableLines table;
    for (const auto& line : linesOf(text)) {
        const auto blank = line.find(' ');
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
    PressEnvironment environment{readUserDecimalSeparator(), {}};
    environment.output.writer = &dryRun;
    try {
        command.press(window, environment);
    } catch (const KelvaraError& raised) {
        error = raised.message();
    }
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
    // A press that a pass's target ends shows the error in that pass's place.
    if (error)
        passes.push_back(std::string(project >= 9 ? "lcd" : "led") + " error " + test::inErrorBox(*error));
    return passes;
}

struct TableRowCase {
    const char* name;
    int project;
    std::vector<std::pair<InputField, std::string>> fields;
    std::vector<std::string> options;
};

const std::vector<TableRowCase> kTableCases = {
    {"all_led", 0, {}, {}},
    {"vhf_uhf_256", 1, {{InputField::Divide, "256"}}, {}},
    {"vhf_uhf_64", 2, {{InputField::Divide, "64"}}, {}},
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
    ASSERT_EQ(table.crystals.size(), 19501U);
    for (int i = 0; i < 19501; ++i)
        ASSERT_EQ(table.crystals[static_cast<std::size_t>(i)], kilohertzText(500 + i)) << i;
    for (int i = 0; i < 19501; i += (i == 19000 ? 500 : 433)) {
        const std::string crystal = kilohertzText(500 + i);
        EXPECT_EQ(table.passes.at(crystal), pressedPasses(row.project, row.fields, crystal)) << crystal;
    }
}

INSTANTIATE_TEST_SUITE_P(Projects, CliTableTest, testing::ValuesIn(kTableCases), test::RowName());

struct EdgeCase {
    const char* name;
    std::string range;
    std::vector<std::string> crystals;
};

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
                std::string line = row["xtal"].get<std::string>() + " " + pass["pass"].get<std::string>();
                if (!pass["error"].is_null()) {
                    line += " error " + pass["error"].get<std::string>();
                } else {
                    line += " " + std::to_string(pass["target"].get<unsigned>());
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
        EXPECT_EQ(json["rows"].size(), 65U);
        EXPECT_EQ(lines, linesOf(text.out)) << project;
    }
}

} // namespace
} // namespace kelvara
