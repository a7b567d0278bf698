// Output that does not reach its destination: every program of ours says so on
// stderr and exits 2, but a reader that goes away (a broken pipe) ends it
// without a word. And a table streams its rows: the first comes at once and
// memory stays flat however many rows follow.

#include "tests/cli/CliRun.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kelvara {
namespace {

using test::Output;
using test::PrintTo;

enum class Program { Cli, Window };

struct OutputRow {
    const char* name;
    Program program;
    std::vector<std::string> args;
    Output output;
    std::vector<std::string> files = {}; // what the run leaves in the working directory
};

const char* const kFull = "No space left on device";
const char* const kClosed = "Bad file descriptor";

const std::vector<OutputRow> kOutputRows = {
    {"table_to_a_full_disk", Program::Cli, {"--xtal-range=0.5:20:0.001"}, Output::DevFull},
    {"table_to_a_closed_output", Program::Cli, {"--xtal-range=0.5:20:0.001"}, Output::Closed},
    {"one_row_fails_at_the_last_flush", Program::Cli, {"--xtal-range=1:1:1"}, Output::DevFull},
    {"json_table_to_a_full_disk",
     Program::Cli,
     {"-p", "vhf-uhf-64", "--xtal-range=1:2:0.5", "--json"},
     Output::DevFull},
    {"summary_to_a_full_disk", Program::Cli, {"--xtal-range=1:2:0.5", "--summary"}, Output::DevFull},
    {"csv_to_a_closed_output", Program::Cli, {"--xtal-range=1:2:0.5", "--csv"}, Output::Closed},
    {"help_to_a_full_disk", Program::Cli, {"--help"}, Output::DevFull},
    {"version_to_a_full_disk", Program::Cli, {"--version"}, Output::DevFull},
    {"project_list_to_a_closed_output", Program::Cli, {"--list-projects"}, Output::Closed},
    {"usage_to_a_full_disk", Program::Cli, {}, Output::DevFull},
    {"dry_press_to_a_full_disk", Program::Cli, {"-n"}, Output::DevFull},
    {"json_press_to_a_closed_output", Program::Cli, {"-n", "--json"}, Output::Closed},
    {"refused_press_to_a_full_disk", Program::Cli, {"-n", "--xtal="}, Output::DevFull},
    // The press itself goes on: its files are written.
    {"press_to_a_closed_output",
     Program::Cli,
     {"--project=all-led"},
     Output::Closed,
     {"iftable.inc", "t1234led.inc", "z4led.inc"}},
#ifdef KELVARA_WINDOW_PATH
    {"window_help_to_a_full_disk", Program::Window, {"--help"}, Output::DevFull},
    {"window_version_to_a_full_disk", Program::Window, {"--version"}, Output::DevFull},
    {"window_version_to_a_closed_output", Program::Window, {"-V"}, Output::Closed},
#endif
};

std::vector<std::string> command([[maybe_unused]] Program program, const std::vector<std::string>& args)
{
#ifdef KELVARA_WINDOW_PATH
    if (program == Program::Window) {
        std::vector<std::string> words{KELVARA_WINDOW_PATH};
        words.insert(words.end(), args.begin(), args.end());
        return words;
    }
#endif
    return test::cliCommand(args);
}

class OutputErrorTest : public testing::TestWithParam<OutputRow> {};

TEST_P(OutputErrorTest, SaysSoOnStderrAndExitsTwo)
{
    const OutputRow& row = GetParam();
    test::ScratchDir dir;
    const test::ProgramRun run = test::runProgram(command(row.program, row.args), row.output);
    const std::string program = row.program == Program::Cli ? "kelvara-cli" : "kelvara";
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, test::outputError(program, row.output == Output::DevFull ? kFull : kClosed) + "\n");
    EXPECT_EQ(test::directoryEntries(), row.files);
}

INSTANTIATE_TEST_SUITE_P(Programs, OutputErrorTest, testing::ValuesIn(kOutputRows), test::RowName());

// Ten million crystals: 0.5 to 10.499999 MHz in steps of 1 Hz.
const std::vector<std::string> kLargestTable = {"--xtal-range=0.5:10.499999:0.000001"};

std::vector<std::string> largestTable(std::vector<std::string> more)
{
    more.insert(more.begin(), kLargestTable.begin(), kLargestTable.end());
    return test::cliCommand(more);
}

// `| head -1`: the reader takes one line and goes; the program ends by
// SIGPIPE as a shell expects, with nothing on stderr, also when it was
// started with SIGPIPE ignored. Windows has no SIGPIPE: its program ends with
// 2, as quietly.
TEST(BrokenPipeTest, EndsQuietly)
{
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE at its default");
        test::PipedProgram table(largestTable({}), ignored);
        ASSERT_EQ(table.readLine(60'000), std::optional<std::string>("0.5 led 12500 no solution"));
        table.closeOutput();
        const auto end = table.wait();
        if (test::cliIsWindowsProgram()) {
            EXPECT_EQ(end.signal, 0);
            EXPECT_EQ(end.status, 2);
        } else {
            EXPECT_EQ(end.signal, SIGPIPE);
        }
        EXPECT_EQ(table.err(), "");
    }
}

struct StreamRow {
    const char* name;
    std::vector<std::string> args;
    std::string firstLine;
};

const std::vector<StreamRow> kStreamRows = {
    {"text", {"-p", "vhf-uhf-256"}, "0.5 led 12500 no solution"},
    {"json",
     {"-p", "vhf-uhf-256", "--json"},
     R"({"project":{"index":1,"name":"vhf-uhf-256"},"ratio_vhf":1.0,"ratio_uhf":1.0,"warnings":[],"rows":[)"},
    {"csv", {"-p", "all-lcd", "--csv"}, "xtal,pass,target,found,T1,T2,T3,T4,Z,error"},
};

class StreamTest : public testing::TestWithParam<StreamRow> {};

// The first line of the largest table comes long before the table could have
// been computed whole (the deadline is generous), and after two hundred
// thousand lines the program has held no more memory than a small fraction of
// the whole table's text (about 400 MB as text).
TEST_P(StreamTest, FirstLineAtOnceAndMemoryFlat)
{
    // Under AddressSanitizer freed memory waits in a quarantine of up to 256 MB
    // before it is used again; kept small, it does not hide the program's own.
    test::PipedProgram table(largestTable(GetParam().args), false, {"ASAN_OPTIONS=quarantine_size_mb=4"});
    ASSERT_EQ(table.readLine(60'000), std::optional<std::string>(GetParam().firstLine));
    for (int i = 0; i < 200'000; ++i)
        ASSERT_TRUE(table.readLine(60'000).has_value()) << i;
    const auto end = table.wait(true);
    EXPECT_EQ(end.signal, SIGKILL);
    EXPECT_LT(end.peakKilobytes, 128 * 1024) << "peak resident memory in kB";
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamTest, testing::ValuesIn(kStreamRows), test::RowName());

struct InterruptRow {
    const char* name;
    std::vector<std::string> args;
    // Whether the whole output, cut where Ctrl-C came, is what it must be.
    bool (*whole)(const std::string& output);
};

// Every line ends with its line end and has the fields of a row.
bool wholeLines(const std::string& output, std::size_t commas, std::size_t blanks)
{
    if (output.empty() || !output.ends_with('\n'))
        return false;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("xtal,") &&
            (std::count(line.begin(), line.end(), ',') != static_cast<std::ptrdiff_t>(commas) ||
             (blanks != 0 &&
              std::count(line.begin(), line.end(), ' ') < static_cast<std::ptrdiff_t>(blanks))))
            return false;
    return true;
}

const std::vector<InterruptRow> kInterruptRows = {
    {"text", {"-p", "vhf-uhf-256"}, [](const std::string& out) { return wholeLines(out, 0, 3); }},
    {"csv", {"-p", "all-lcd", "--csv"}, [](const std::string& out) { return wholeLines(out, 9, 0); }},
    {"json",
     {"-p", "all-led", "--json"},
     [](const std::string& out) { return nlohmann::json::accept(out) && out.ends_with("]}\n"); }},
};

class InterruptTest : public testing::TestWithParam<InterruptRow> {};

// Ctrl-C in the middle of the largest table: the row in hand is finished, the
// output flushed (JSON closed), and the program exits with 130, not by the signal.
TEST_P(InterruptTest, FinishesTheRowAndExits130)
{
    if (test::cliIsWindowsProgram())
        GTEST_SKIP() << "a Windows program gets Ctrl-C from its console, not as a signal";
    test::PipedProgram table(largestTable(GetParam().args));
    std::string output;
    for (int i = 0; i < 1000; ++i) {
        const auto line = table.readLine(60'000);
        ASSERT_TRUE(line.has_value()) << i;
        output += *line + "\n";
    }
    table.sendSignal(SIGINT);
    output += table.readRest(60'000);
    const auto end = table.wait();
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.status, 130);
    EXPECT_TRUE(GetParam().whole(output))
        << output.substr(output.size() - std::min<std::size_t>(output.size(), 300));
    EXPECT_LT(output.size(), 100'000'000U) << "the table went on after Ctrl-C";
    EXPECT_EQ(table.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, InterruptTest, testing::ValuesIn(kInterruptRows), test::RowName());

// Ctrl-C while a summary counts: the summary of the crystals counted so far,
// said to be cut short (the last line of the text, cut_short in JSON), and
// exit status 130.
struct SummaryInterruptRow {
    const char* name;
    bool json;
};

const SummaryInterruptRow kSummaryInterruptRows[] = {{"text", false}, {"json", true}};

class SummaryInterruptTest : public testing::TestWithParam<SummaryInterruptRow> {};

TEST_P(SummaryInterruptTest, GivesTheCrystalsCountedSoFarAndExits130)
{
    if (test::cliIsWindowsProgram())
        GTEST_SKIP() << "a Windows program gets Ctrl-C from its console, not as a signal";
    // Nine million crystals: far more than a second counts.
    std::vector<std::string> args = {"--xtal-range=1:10:0.000001", "--summary"};
    if (GetParam().json)
        args.push_back("--json");
    test::PipedProgram summary(test::cliCommand(args));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    summary.sendSignal(SIGINT);
    const std::string output = summary.readRest(60'000);
    const auto end = summary.wait();
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.status, 130);
    EXPECT_EQ(summary.err(), "");
    if (GetParam().json) {
        const auto json = nlohmann::json::parse(output);
        EXPECT_EQ(json["cut_short"]["range_crystals"], 9'000'001);
        EXPECT_LT(json["crystals"].get<std::int64_t>(), 9'000'001);
        EXPECT_GT(json["crystals"].get<std::int64_t>(), 0);
    } else {
        const std::regex last("(^|\\n)cut short by Ctrl-C after ([0-9]+) of 9000001 crystals\\n$");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(output, match, last)) << output;
        EXPECT_NE(output.find("led no solution: 0 of " + match[2].str() + " crystals\n"), std::string::npos)
            << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SummaryInterruptTest, testing::ValuesIn(kSummaryInterruptRows),
                         test::RowName());

} // namespace
} // namespace kelvara
