// kelvara_cli_manual TEMPLATE OUTPUT: the companion's manual page (scdoc), its
// OPTIONS and PROJECTS made from the option list the help is made from and
// from the project table, so that the page cannot tell another story.

#include "cli/CliOptions.h"
#include "projects/Projects.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace kelvara;
using namespace kelvara::cli;

// scdoc takes * and _ as emphasis; a backslash keeps them plain.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '*' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// The words on lines of at most 72 columns, each indented by a tab.
std::string indented(const std::string& text)
{
    std::istringstream words(text);
    std::string out = "\t";
    std::size_t length = 0;
    for (std::string word; words >> word;) {
        // length counts the bytes on the current line without its tab, and the 1 is the space
        // before the word. At length 68 a word of 3 still fits (72), while one of 4 starts a new
        // line. A word longer than 72 is never split: it gets a line of its own.
        if (length != 0 && length + 1 + word.size() > 72) {
            out += "\n\t";
            length = 0;
        } else if (length != 0) {
            out += ' ';
            ++length;
        }
        out += word;
        length += word.size();
    }
    return out;
}

std::string optionsSection()
{
    std::string out;
    for (const OptionDoc& doc : optionDocs()) {
        if (!out.empty())
            out += "\n\n";
        // Names are set bold and the value underlined, so "-p" and "--project" with the value "P"
        // become "*-p*, *--project* _P_".
        for (std::size_t i = 0; i < doc.names.size(); ++i)
            out += (i == 0 ? "*" : ", *") + doc.names[i] + "*";
        if (!doc.value.empty())
            out += " _" + doc.value + "_";
        std::string help = doc.help;
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values other than EOF.
        if (!help.empty())
            help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
        if (!help.ends_with('.'))
            help += '.';
        // Escaping comes before wrapping, so the added backslashes count towards the 72 columns.
        out += "\n" + indented(escaped(help));
    }
    return out;
}

std::string projectsSection()
{
    std::string led;
    std::string lcd;
    std::string rows;
    for (const Project& row : kProjects) {
        const int index = static_cast<int>(row.kind);
        const bool isLcd = isLcdFamily(row.kind);
        // The reference picks the list this project's number joins, so one line serves both
        // families.
        std::string& family = isLcd ? lcd : led;
        family += (family.empty() ? "" : ", ") + std::to_string(index);
        std::string passes;
        for (const Pass pass : row.passes)
            passes += (passes.empty() ? "" : ", ") + std::string(passName(pass));
        const std::string number = std::to_string(index);
        std::string name(row.name);
        // Pads the name to 17 columns so that the passes line up; a longer name would be cut to
        // 17.
        name.resize(17, ' ');
        // Right-aligns the number in 3 columns: 7 gets two spaces, 12 gets one. The subtraction is
        // unsigned, so the index must not exceed three digits.
        rows += std::string(3 - number.size(), ' ') + number + "  " + name + passes + "\n";
    }
    return "*--project* takes the number or the short name; *--list-projects* prints the\n"
           "formulas. The LED projects are " +
           led + "; the LCD projects " + lcd + ". The passes each searches:\n\n```\n" + rows + "```";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: kelvara_cli_manual TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    // A template that cannot be opened leaves the page empty, and the search for the first mark
    // then reports it as missing.
    text << in.rdbuf();
    std::string page = text.str();
    for (const auto& [mark, section] :
         {std::pair<std::string, std::string>{"@OPTIONS@", optionsSection()},
          std::pair<std::string, std::string>{"@PROJECTS@", projectsSection()}}) {
        const std::size_t at = page.find(mark);
        if (at == std::string::npos) {
            std::cerr << "kelvara_cli_manual: " << mark << " is missing from " << argv[1] << "\n";
            return 2;
        }
        page.replace(at, mark.size(), section);
    }
    // The output is opened only once both marks were found and replaced, so a bad template leaves
    // an existing page untouched.
    std::ofstream out(argv[2], std::ios::binary);
    out << page;
    // Flushing before the test brings buffered write failures to light; a failed open also ends
    // here with status 2.
    return out.flush() ? 0 : 2;
}
