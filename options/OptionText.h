#pragma once

// The texts made from an option table: the names as a command line takes
// them, the one-line list of -h and a README, the whole descriptions of --help
// and the manual page's OPTIONS, with the facts of the texts filled in.

#include "options/OptionSpec.h"

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::options {

// The facts the texts name by @NAME@, each as the code that owns it gives it.
using Facts = std::map<std::string, std::string, std::less<>>;

// The text with each @NAME@ replaced by the fact NAME ("@@" is one "@").
// Throws std::invalid_argument for a mark that names no fact, so that a text
// cannot name a fact that is not there.
std::string fillIn(std::string_view text, const Facts& facts);

// The names a command line takes: {"-p", "--project"}; none for an argument.
std::vector<std::string> commandNames(const OptionSpec& spec);

// The long names of a blank-separated list ("json summary"), without dashes.
std::vector<std::string> nameList(std::string_view names);

// The names as the help shows them, with the value: "-p, --project P",
// "    --xtal TEXT" (long names in one column), "FOLDER" for an argument.
std::string shownNames(const OptionSpec& spec);

// The words (set apart by blanks) on lines of at most `width` columns, each
// line after `indent`, the lines ended by "\n".
std::string wrapped(std::string_view words, std::size_t width, std::string_view indent);

// One line per option, as -h and a README list them: the names and the brief,
// the briefs in one column ("  -p, --project P          firmware project...").
std::string optionList(std::span<const OptionSpec> specs, const Facts& facts);

// Each option's names on a line and its whole help under them, wrapped within
// 80 columns, with its default; an empty line between options.
std::string optionDescriptions(std::span<const OptionSpec> specs, const Facts& facts);

// The options as the manual page's scdoc lists them: "*-p*, *--project* _P_"
// and the help, indented by a tab, under it.
std::string manPageOptions(std::span<const OptionSpec> specs, const Facts& facts);

// The whole help of an option with its default: "... The default is "10"."
std::string fullHelp(const OptionSpec& spec, const Facts& facts);

// A paragraph as scdoc shows it literally, indented by a tab: wrapped within
// 72 columns, escaped, no line taken for a list item.
std::string scdocParagraph(std::string_view text);

// A text as scdoc shows it literally: "*", "_" and "\" escaped.
std::string scdocEscaped(std::string_view text);

} // namespace kelvara::options
