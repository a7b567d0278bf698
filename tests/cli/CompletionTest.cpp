// Bash completion of both programs, run in a real bash with the scripts the
// package installs: options, the projects' short names and folders.

#include "projects/Projects.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;

// Decides in complete() which completion file is sourced, which function is called and what that
// function gets as its first argument.
enum class Script { Cli, Window };

struct CompletionRow {
    const char* name;
    Script script;
    // Must hold at least the command, since complete() takes front() without a check. A last word
    // of "" stands for a cursor after a blank. Bash splits at "=", so --project=a is written as
    // three words: --project, = and a.
    std::vector<std::string> words; // the command line up to the word being completed
    // A set, so the order of the offers and repeated ones don't count; {} demands that nothing is
    // offered.
    std::set<std::string> offered;
};

// Takes the names from kProjects, so the expected offers follow that table when a project is
// added. An empty prefix matches every row.
std::set<std::string> projectNames(std::string_view prefix)
{
    std::set<std::string> names;
    for (const Project& row : kProjects)
        if (row.name.starts_with(prefix))
            names.emplace(row.name);
    return names;
}

// The folder rows include a name with a blank: "fw dir" must come back as one offer, and the
// prefix "fw " must pick it but leave out "fw2".
const std::vector<CompletionRow> kRows = {
    {"cli_long_option", Script::Cli, {"kelvara-cli", "--pro"}, {"--project"}},
    {"cli_options_starting_alike",
     Script::Cli,
     {"kelvara-cli", "--ex"},
     {"--expected", "--expected-uhf", "--explain"}},
    {"cli_short_version", Script::Cli, {"kelvara-cli", "-V"}, {"-V"}},
    {"cli_project_names", Script::Cli, {"kelvara-cli", "-p", "vhf"}, projectNames("vhf")},
    {"cli_every_project", Script::Cli, {"kelvara-cli", "--project", ""}, projectNames("")},
    {"cli_project_after_equals", Script::Cli, {"kelvara-cli", "--project", "=", "a"}, projectNames("a")},
    {"cli_folders_only", Script::Cli, {"kelvara-cli", "--dir", ""}, {"fw dir", "fw2"}},
    {"cli_folders_by_prefix", Script::Cli, {"kelvara-cli", "-d", "fw "}, {"fw dir"}},
    {"cli_free_text_gets_nothing", Script::Cli, {"kelvara-cli", "--xtal", "1"}, {}},
    {"cli_range_gets_nothing", Script::Cli, {"kelvara-cli", "--xtal-range", ""}, {}},
    {"cli_new_table_options", Script::Cli, {"kelvara-cli", "--s"}, {"--summary"}},
    {"window_options",
     Script::Window,
     {"kelvara", "-"},
     {"-h", "--help", "--help-all", "-V", "-v", "--version"}},
    {"window_folders_only", Script::Window, {"kelvara", ""}, {"fw dir", "fw2"}},
};

// Fills the variables bash would set for a completion, calls the function directly and reads the
// offers from COMPREPLY, printed one to a line.
std::set<std::string> complete(const CompletionRow& row)
{
    const bool cli = row.script == Script::Cli;
    const std::string script =
        std::string(KELVARA_SOURCE_DIR) + (cli ? "/cli/kelvara-cli" : "/ui/kelvara") + ".bash-completion";
    // bash calls the function with the command, the word and the word before.
    const std::string call =
        "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " +
        std::string(cli ? "_kelvara_cli \"$KELVARA_CLI\"" : "_kelvara \"$0\"") +
        " \"${COMP_WORDS[COMP_CWORD]}\"; printf '%s\\n' \"${COMPREPLY[@]}\"";
    // After -c and its text, bash takes the next argument as $0 and the one after as $1. For
    // kelvara-cli --pro, $0 is kelvara-cli and $1 the script; the shift then leaves --pro as the
    // only entry of COMP_WORDS, with COMP_CWORD 0.
    std::vector<std::string> command{
        "env", std::string("KELVARA_CLI=") + KELVARA_CLI_PATH, "bash", "-c", call, row.words.front(), script};
    command.insert(command.end(), row.words.begin() + 1, row.words.end());
    const test::ProgramRun run = test::runProgram(command);
    // EXPECT rather than ASSERT, because googletest's ASSERT macros need a function that returns
    // void.
    EXPECT_EQ(run.status, 0) << run.err;
    std::set<std::string> offered;
    std::istringstream lines(run.out);
    // With an empty COMPREPLY printf still prints one line end, so blank lines are skipped to make
    // "no offers" an empty set.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            offered.insert(line);
    return offered;
}

class CompletionTest : public testing::TestWithParam<CompletionRow> {};

TEST_P(CompletionTest, OffersWhatFits)
{
    // The macro may expand to nothing, one string or several; the braces turn each of these into a
    // vector that can be asked whether it is empty.
    if (!std::vector<std::string>{KELVARA_CLI_LAUNCHER}.empty())
        GTEST_SKIP() << "the completion runs kelvara-cli itself, which needs its emulator here";
    test::ScratchDir dir;
    std::filesystem::create_directories("fw dir");
    std::filesystem::create_directories("fw2");
    // A plain file with the same beginning as the folders: the folder rows fail if it is offered.
    test::writeFile("fw.asm", "");
    EXPECT_EQ(complete(GetParam()), GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Words, CompletionTest, testing::ValuesIn(kRows), test::RowName());

#ifdef KELVARA_WINDOW_PATH
// The window's script offers the options its --help lists.
TEST(WindowCompletionTest, OptionsAreThoseOfTheHelp)
{
    const test::ProgramRun help = test::runProgram({KELVARA_WINDOW_PATH, "--help"});
    ASSERT_EQ(help.status, 0);
    std::set<std::string> options;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        // Takes only the leading words that start with a dash. A line such as "-h, --help Text"
        // gives -h and --help and stops at Text, so dashes inside a description add no option.
        for (std::string word; words >> word && word.starts_with("-");) {
            if (word.ends_with(","))
                word.pop_back();
            options.insert(word);
        }
    }
    test::ScratchDir dir;
    // The offered set of this row stays empty because complete() reads only the script and the
    // words; the comparison is with the help's options.
    EXPECT_EQ(complete({"all", Script::Window, {"kelvara", "-"}, {}}), options);
}
#endif

} // namespace
} // namespace kelvara
