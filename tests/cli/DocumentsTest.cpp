// The texts made from the companion's option table: -h, --help, the manual
// page, the Windows README and the four completion scripts each hold every
// option of the table; the manual page alone carries the output formats; and
// the sources of these texts type none of the facts the code owns.

#include "cli/CompanionOptions.h"
#include "options/CoreFacts.h"
#include "options/OptionText.h"
#include "output/IncludeNames.h"
#include "press/InputReading.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using options::OptionSpec;
using test::PrintTo;

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(in.good() || in.eof()) << path;
    return text.str();
}

// The words of a text set apart by single blanks, line ends and CRs included,
// so that wrapped text compares with its source.
std::string words(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            blank = !out.empty();
        } else {
            if (blank)
                out += ' ';
            out += c;
            blank = false;
        }
    }
    return out;
}

std::string scdocUnescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\\' || i + 1 == text.size())
            out += text[i];
        else
            out += text[++i];
    return out;
}

// The facts of the program under test's texts (a Windows build's under wine).
const options::Facts kFacts =
    cli::companionFacts(test::cliIsWindowsProgram() ? cli::Platform::Windows : cli::Platform::Posix);
const options::Facts kWindowsFacts = cli::companionFacts(cli::Platform::Windows);
const options::Facts kPosixFacts = cli::companionFacts(cli::Platform::Posix); // the manual page's

// Where one of the texts holds an option: what must be found there for it.
struct DocumentRow {
    const char* name;
    std::function<std::string()> text;
    std::function<std::vector<std::string>(const OptionSpec&)> holds;
};

std::string completion(const std::string& file)
{
    return fileText(std::string(KELVARA_COMPLETIONS_DIR) + "/" + file);
}

// Each name a command line takes, as the script spells it.
std::function<std::vector<std::string>(const OptionSpec&)>
spelled(const std::function<std::string(const std::string&)>& spelling)
{
    return [spelling](const OptionSpec& spec) {
        std::vector<std::string> found;
        for (const std::string& name : options::commandNames(spec))
            found.push_back(spelling(name));
        return found;
    };
}

const std::vector<DocumentRow> kDocuments = {
    {"short_help", [] { return test::runCli({"-h"}).out; },
     [](const OptionSpec& spec) {
         return std::vector<std::string>{options::shownNames(spec),
                                         options::fillIn(spec.brief, kFacts) + "\n"};
     }},
    {"long_help", [] { return words(test::runCli({"--help"}).out); },
     [](const OptionSpec& spec) {
         return std::vector<std::string>{
             words(options::shownNames(spec) + " " + options::fullHelp(spec, kFacts))};
     }},
    {"manual_page", [] { return words(scdocUnescaped(fileText(KELVARA_CLI_MANUAL))); },
     [](const OptionSpec& spec) {
         std::string names;
         for (const std::string& name : options::commandNames(spec))
             names += (names.empty() ? "*" : ", *") + name + "*";
         if (!spec.value.empty())
             names += " _" + std::string(spec.value) + "_";
         return std::vector<std::string>{words(names + " " + options::fullHelp(spec, kPosixFacts))};
     }},
    {"windows_readme", [] { return fileText(KELVARA_WINDOWS_README); },
     [](const OptionSpec& spec) {
         return std::vector<std::string>{"  " + options::shownNames(spec),
                                         options::fillIn(spec.brief, kWindowsFacts) + "\r\n"};
     }},
    {"bash_completion",
     [] {
         std::string text = completion("bash/kelvara-cli");
         std::replace(text.begin(), text.end(), '\'', ' ');
         return text;
     },
     spelled([](const std::string& name) { return " " + name + " "; })},
    {"zsh_completion", [] { return completion("zsh/_kelvara-cli"); },
     [](const OptionSpec& spec) {
         std::vector<std::string> found;
         for (const std::string& name : options::commandNames(spec))
             found.push_back(name + (spec.values == 0 ? "" : name.starts_with("--") ? "=" : "+"));
         // The brief as an explanation in single quotes: ' as '\'', and [ ] : \ after a backslash.
         std::string brief;
         for (const char c : options::fillIn(spec.brief, kFacts))
             brief += c == '\'' ? std::string("'\\''")
                                : std::string(c == '[' || c == ']' || c == ':' || c == '\\' ? "\\" : "") + c;
         found.push_back("[" + brief + "]");
         return found;
     }},
    {"fish_completion", [] { return completion("fish/kelvara-cli.fish"); },
     [](const OptionSpec& spec) {
         std::vector<std::string> found;
         for (const std::string& name : options::commandNames(spec))
             found.push_back((name.starts_with("--") ? " -l " + name.substr(2) : " -s " + name.substr(1)) +
                             " ");
         // The brief in fish's single quotes: ' and \ after a backslash.
         std::string brief;
         for (const char c : options::fillIn(spec.brief, kFacts))
             brief += std::string(c == '\'' || c == '\\' ? "\\" : "") + c;
         found.push_back(" -d '" + brief + "'\n");
         return found;
     }},
    {"powershell_completion", [] { return completion("powershell/kelvara-cli-completion.ps1"); },
     spelled([](const std::string& name) { return "@{ Name = '" + name + "';"; })},
};

class DocumentTest : public testing::TestWithParam<DocumentRow> {};

// Every option of the table, with its brief or its whole help.
TEST_P(DocumentTest, HoldsEveryOption)
{
    const std::string text = GetParam().text();
    ASSERT_FALSE(text.empty());
    for (const cli::CompanionOption& entry : cli::companionOptions())
        for (const std::string& piece : GetParam().holds(entry.spec))
            EXPECT_NE(text.find(piece), std::string::npos) << "--" << entry.spec.longName << ": " << piece;
    std::smatch mark;
    EXPECT_FALSE(std::regex_search(text, mark, std::regex("@[A-Z0-9_]+@")))
        << "a fact left unfilled: " << mark.str();
}

INSTANTIATE_TEST_SUITE_P(Texts, DocumentTest, testing::ValuesIn(kDocuments), test::RowName());

// -h is one line per option, with the usage and the pointers around it.
TEST(ShortHelpTest, FitsTheScreen)
{
    const test::CliRun run = test::runCli({"-h"});
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_LE(line.size(), 80U) << line;
    EXPECT_LT(count, 40U);
    EXPECT_GE(count, cli::companionOptions().size());
}

// The output's prose is the manual page's alone: --help points there.
TEST(ManualPageTest, HoldsTheFormatsThatTheHelpLeavesToIt)
{
    const std::string page = scdocUnescaped(fileText(KELVARA_CLI_MANUAL));
    const std::string help = test::runCli({"--help"}).out;
    const options::Facts& facts = kPosixFacts;
    for (const char* text :
         {"pass=led target=", "would-write=", "dry-run: no file was written",
          "nearest crystals with a solution", "\"exit_status\"", "usage_error", "no solution",
          "every pass with constants", "every_pass", "xtal,pass,target,found"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    EXPECT_EQ(help.find("pass=led target="), std::string::npos);
    EXPECT_NE(words(help).find(options::fillIn("@DOCS@", kFacts)), std::string::npos);
    // The exit statuses, each with its meaning.
    for (const cli::ExitStatusText& status : cli::exitStatuses())
        EXPECT_NE(words(page).find("*" + std::to_string(status.status) + "* " +
                                   words(options::fillIn(status.meaning, facts)).substr(0, 40)),
                  std::string::npos)
            << status.status;
}

// The sources of the texts: none types the IF's limits, an include file's
// name, an exit status, the folder wait, the temporary name or the projects'
// count; the code that owns each fact fills it in.
struct SourceRow {
    const char* name;
    const char* path;
};

const std::vector<SourceRow> kSources = {
    {"companion_table", "cli/CompanionOptions.cpp"},
    {"companion_manual", "cli/kelvara-cli.1.scd.in"},
    {"windows_readme", "packaging/windows/README.txt.in"},
    {"window_table", "ui/WindowOptions.h"},
    {"window_manual", "ui/kelvara.1.scd.in"},
    {"completions", "options/Completions.cpp"},
};

class SourceTest : public testing::TestWithParam<SourceRow> {};

TEST_P(SourceTest, TypesNoFactTheCodeOwns)
{
    const std::string text = fileText(std::string(KELVARA_SOURCE_DIR) + "/" + GetParam().path);
    ASSERT_FALSE(text.empty());
    const options::Facts facts = options::coreFacts();
    std::vector<std::string> literals = {ifLimitText(ProjectKind::AllLed),
                                         ifLimitText(ProjectKind::Atv128),
                                         ".kelvara.tmp",
                                         facts.at("FOLDER_WAIT"),
                                         "five seconds",
                                         facts.at("PROJECT_NUMBERS"),
                                         "eleven"};
    for (const char* name : kIncludeFileNames)
        literals.emplace_back(name);
    for (const std::string& literal : literals)
        EXPECT_EQ(text.find(literal), std::string::npos) << literal;
    for (const char* pattern : {R"(exit(s| status| code)? (with )?[0-9])", R"(\*[0-9]+\*)",
                                R"("exit_status": [0-9])", R"(exit [0-9])"}) {
        std::smatch match;
        EXPECT_FALSE(std::regex_search(text, match, std::regex(pattern))) << match.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceTest, testing::ValuesIn(kSources), test::RowName());

} // namespace
} // namespace kelvara
