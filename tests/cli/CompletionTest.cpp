// The completions of both programs, tried in each shell as a person gets them
// by pressing Tab (bash with Debian's bash-completion, zsh's compsys, fish),
// with the scripts the build made from the option tables: options, the
// projects' short names and folders. And the PowerShell script, which no shell
// here can run, read as PowerShell reads it.

#include "cli/CompanionOptions.h"
#include "options/OptionText.h"
#include "projects/Projects.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"
#include "ui/WindowOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;

enum class Program { Cli, Window };

struct CompletionRow {
    const char* name;
    Program program;
    std::string line; // what is typed before Tab, the word being completed last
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

// The names a command line takes of a table's options that begin with the prefix.
std::set<std::string> optionNames(std::span<const options::OptionSpec> specs, std::string_view prefix)
{
    std::set<std::string> names;
    for (const options::OptionSpec& spec : specs)
        for (const std::string& name : options::commandNames(spec))
            if (name.starts_with(prefix))
                names.insert(name);
    return names;
}

std::set<std::string> cliOptions(std::string_view prefix)
{
    const std::vector<options::OptionSpec> specs = cli::companionOptionSpecs();
    return optionNames(specs, prefix);
}

const std::set<std::string> kFolders = {"fw dir", "fw2"};

const std::vector<CompletionRow> kRows = {
    {"cli_long_option", Program::Cli, "kelvara-cli --pro", {"--project"}},
    {"cli_options_starting_alike",
     Program::Cli,
     "kelvara-cli --ex",
     {"--expected", "--expected-uhf", "--explain"}},
    {"cli_every_option", Program::Cli, "kelvara-cli -", cliOptions("-")},
    {"cli_every_long_option", Program::Cli, "kelvara-cli --", cliOptions("--")},
    {"cli_version", Program::Cli, "kelvara-cli --vers", {"--version"}},
    {"cli_after_a_flag", Program::Cli, "kelvara-cli -n --js", {"--json"}},
    {"cli_project_names", Program::Cli, "kelvara-cli -p vhf", projectNames("vhf")},
    {"cli_every_project", Program::Cli, "kelvara-cli --project ", projectNames("")},
    {"cli_project_after_equals", Program::Cli, "kelvara-cli --project=a", projectNames("a")},
    {"cli_folders_only", Program::Cli, "kelvara-cli --dir ", kFolders},
    {"cli_folders_by_prefix", Program::Cli, "kelvara-cli -d fw\\ ", {"fw dir"}},
    {"cli_folders_after_equals", Program::Cli, "kelvara-cli --dir=fw", kFolders},
    {"cli_free_text_gets_nothing", Program::Cli, "kelvara-cli --xtal 1", {}},
    {"cli_range_gets_nothing", Program::Cli, "kelvara-cli --xtal-range ", {}},
    {"cli_table_options", Program::Cli, "kelvara-cli --s", {"--strict", "--summary"}},
    {"window_options", Program::Window, "kelvara -", optionNames(kWindowOptions, "-")},
    {"window_folders_only", Program::Window, "kelvara ", kFolders},
    {"window_folders_by_prefix", Program::Window, "kelvara fw\\ ", {"fw dir"}},
};

const std::vector<std::string> kShells = {"bash", "zsh", "fish"};

// What the shell offers for the row's line, in a scratch folder with the
// folders "fw dir" and "fw2" and the file "fw.asm".
std::set<std::string> complete(const std::string& shell, const CompletionRow& row)
{
    const std::string program = row.program == Program::Cli ? "kelvara-cli" : "kelvara";
    const test::ProgramRun run = test::runProgram(
        {KELVARA_TEST_PYTHON, std::string(KELVARA_SOURCE_DIR) + "/tests/cli/shell_complete.py", shell,
         KELVARA_COMPLETIONS_DIR, program, row.line});
    EXPECT_EQ(run.status, 0) << run.err;
    std::set<std::string> offered;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        offered.insert(line);
    return offered;
}

using ShellRow = std::tuple<std::string, CompletionRow>;

class CompletionTest : public testing::TestWithParam<ShellRow> {};

TEST_P(CompletionTest, OffersWhatFits)
{
    const auto& [shell, row] = GetParam();
    if (row.program == Program::Window &&
        !std::filesystem::exists(std::string(KELVARA_COMPLETIONS_DIR) + "/bash/kelvara"))
        GTEST_SKIP() << "the window is not built here, nor its completions";
    if (test::cliIsWindowsProgram())
        GTEST_SKIP() << "these are the completions of the Linux programs";
    test::ScratchDir dir;
    std::filesystem::create_directories("fw dir");
    std::filesystem::create_directories("fw2");
    test::writeFile("fw.asm", "");
    EXPECT_EQ(complete(shell, row), row.offered) << shell << ": " << row.line;
}

std::string shellRowName(const testing::TestParamInfo<ShellRow>& info)
{
    return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Shells, CompletionTest,
                         testing::Combine(testing::ValuesIn(kShells), testing::ValuesIn(kRows)),
                         shellRowName);

// PowerShell is not packaged for Debian, so its script is read here as
// PowerShell's tokenizer reads it, as far as it matters: comments, single- and
// double-quoted strings, brackets. The first problem, or "" for none.
std::string powershellProblem(std::string_view script)
{
    std::vector<std::pair<char, std::size_t>> open; // the bracket and its line
    std::size_t line = 1;
    for (std::size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        if (c == '\n') {
            ++line;
        } else if (c == '#') {
            i = std::min(script.find('\n', i), script.size()) - 1;
        } else if (c == '\'' || c == '"') {
            const std::size_t start = line;
            bool closed = false;
            for (++i; i < script.size() && !closed; ++i) {
                if (script[i] == '\n')
                    ++line;
                if (c == '"' && script[i] == '`')
                    ++i; // the escaped character
                else if (script[i] == c && i + 1 < script.size() && script[i + 1] == c)
                    ++i; // '' or "" within the string
                else if (script[i] == c)
                    closed = true;
            }
            --i;
            if (!closed)
                return "a string that begins on line " + std::to_string(start) + " does not end";
        } else if (c == '(' || c == '{' || c == '[') {
            open.emplace_back(c, line);
        } else if (c == ')' || c == '}' || c == ']') {
            const char opening = c == ')' ? '(' : c == '}' ? '{' : '[';
            if (open.empty() || open.back().first != opening)
                return std::string("a ") + c + " on line " + std::to_string(line) + " closes nothing open";
            open.pop_back();
        }
    }
    if (!open.empty())
        return std::string("a ") + open.back().first + " on line " + std::to_string(open.back().second) +
               " is not closed";
    return "";
}

struct PowerShellFault {
    const char* name;
    std::string script;
    std::string problem;
};

// The reading finds the faults a script can have.
TEST(PowerShellReadingTest, FindsEachFault)
{
    const std::vector<PowerShellFault> faults = {
        {"sound", "$a = @{ Name = 'it''s'; B = \"x`\"y\" } # (\n", ""},
        {"string_not_ended", "$a = 'open\n$b = 1\n", "a string that begins on line 1 does not end"},
        {"brace_not_closed", "if ($a) {\n  $b\n", "a { on line 1 is not closed"},
        {"stray_parenthesis", "$a = 1)\n", "a ) on line 1 closes nothing open"},
        {"crossed_brackets", "@( { ) }\n", "a ) on line 1 closes nothing open"},
    };
    for (const PowerShellFault& fault : faults)
        EXPECT_EQ(powershellProblem(fault.script), fault.problem) << fault.name;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The script reads as PowerShell, registers for the program under both its
// names, and knows every option of the table with what its value completes
// to and its brief, and every project.
TEST(PowerShellCompletionTest, ReadsAndKnowsTheTable)
{
    const std::string script =
        readFile(std::string(KELVARA_COMPLETIONS_DIR) + "/powershell/kelvara-cli-completion.ps1");
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(powershellProblem(script), "");
    EXPECT_NE(script.find("Register-ArgumentCompleter -Native -CommandName 'kelvara-cli', 'kelvara-cli.exe'"),
              std::string::npos);

    std::map<std::string, std::pair<std::string, std::string>> listed; // name: value, brief
    const std::regex entry(R"(@\{ Name = '([^']*)'; Value = '([a-z]+)'; Brief = '((?:[^']|'')*)' \})");
    for (auto it = std::sregex_iterator(script.begin(), script.end(), entry); it != std::sregex_iterator();
         ++it) {
        std::string brief = (*it)[3];
        for (std::size_t at = brief.find("''"); at != std::string::npos; at = brief.find("''", at + 1))
            brief.erase(at, 1);
        listed[(*it)[1]] = {(*it)[2], brief};
    }
    std::map<std::string, std::pair<std::string, std::string>> table;
    const options::Facts facts = cli::companionFacts(cli::kThisPlatform);
    for (const options::OptionSpec& spec : cli::companionOptionSpecs()) {
        const std::string value = spec.values == 0                                ? "flag"
                                  : spec.completes == options::Completes::Project ? "project"
                                  : spec.completes == options::Completes::Folder  ? "folder"
                                                                                  : "text";
        for (const std::string& name : options::commandNames(spec))
            table[name] = {value, options::fillIn(spec.brief, facts)};
    }
    EXPECT_EQ(listed, table);

    std::string projects;
    for (const Project& row : kProjects)
        projects += (projects.empty() ? "'" : ", '") + std::string(row.name) + "'";
    EXPECT_NE(script.find("$projects = @(" + projects + ")"), std::string::npos);
    // What the completer hands PowerShell for each kind of value.
    for (const char* use : {"[System.Management.Automation.CompletionResult]::new($prefix + $project",
                            "[System.Management.Automation.CompletionCompleters]::CompleteFilename($word)",
                            "'ParameterName'", "'ProviderContainer'"})
        EXPECT_NE(script.find(use), std::string::npos) << use;
}

#ifdef KELVARA_WINDOW_PATH
// The window's table is its parser's: the options its --help lists are those
// every shell offers.
TEST(WindowCompletionTest, OptionsAreThoseOfTheHelp)
{
    const test::ProgramRun help = test::runProgram({KELVARA_WINDOW_PATH, "--help"});
    ASSERT_EQ(help.status, 0);
    std::set<std::string> options;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        for (std::string word; words >> word && word.starts_with("-");) {
            if (word.ends_with(","))
                word.pop_back();
            options.insert(word);
        }
    }
    EXPECT_EQ(options, optionNames(kWindowOptions, "-"));
}
#endif

} // namespace
} // namespace kelvara
