#include "cli/CliOptions.h"

#include "press/InputFields.h"
#include "text/NumberText.h"
#include "text/TextRoutines.h"

#include <CLI/CLI.hpp>

#ifdef _WIN32
#include "text/WideText.h"

#include <windows.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#ifndef KELVARA_VERSION
#error "KELVARA_VERSION must be defined by the build"
#endif

namespace kelvara::cli {

namespace {

constexpr const char* kDescription =
    "Does one press of Calculate without the window, on the same core: a press\n"
    "reads the seven field texts (the field options below), checks them as the\n"
    "window does, searches the loop constants T1..T4 and Z of the project's\n"
    "passes, prints them with the window's messages and writes the include files\n"
    "(iftable.inc and the project's) into the folder. Or prints a\n"
    "crystal-feasibility table (--xtal-range), or the projects.\n"
    "\n"
    "Example: kelvara-cli --project all-led --xtal 4,5 --dir ~/firmware/counter\n";

// Every line of the help fits 80 columns; the options' descriptions begin at
// column 30.
constexpr std::size_t kDescriptionWidth = 50;

constexpr const char* kFooter =
    R"(Values: every field option takes any text, exactly as the window's field would
hold it, and parses it as the window does: --xtal= is the empty text, --xtal=-5
and "--xtal= 10,5 " are texts. A value in the next argument is taken whatever
it begins with: --xtal -5 is the text "-5", and --xtal --json is the text
"--json". A reading is read with a point or a comma as the decimal separator;
the predivider takes the user's locale's, as in the window. A text that loses
characters when it is read (99998O is read as 99998, abc as 0) is used as the
window would use it, and a warning on stderr names it:
  kelvara-cli: --observed "99998O" is read as 99998
An IF above 167.77215 MHz (16777.215 MHz for atv-128 and atv-256) gets an input
message: its three table bytes cannot hold it.

Press output (text): one line per search pass, then one line per include file,
then each message the window would show, exactly as it shows it (a message may
take two lines):
  pass=led target=325000 T1=221 T2=172 T3=29 Z=1   (LCD: T1 T2 T3 T4 Z)
  pass=uhf target=832000 no solution
  file=iftable.inc                  (--dry-run: would-write=iftable.inc)
Passes are led, uhf (VHF/UHF projects) or lcd; the constants are those the
window's result fields show after the pass. A dry run prints the line
"dry-run: no file was written" before the messages, which are the window's.
After a pass without a solution, a last line names the nearest crystals on the
1 kHz grid of 0.5..20 MHz for which every pass of the project has one, with the
same readings and predivider:
  nearest crystals with a solution: 15.137 MHz below, none above up to 20 MHz
  nearest crystals with a solution: none between 0.5 and 20 MHz
With --explain each pass's line is followed by its arithmetic, indented:
  factor = 25000 (cycles per MHz)
  crystal = 10 MHz
  ratio = 1 (expected 1000000 / observed 1000000, VHF)
  factor*crystal*ratio = 250000 (extended precision)
  target = 250000 (rounded to the nearest whole number, a half to the even one)
  cycles = 60*(7*(36 + 3*161) + 6 + 3*175) + 12 + 3*49 + 1 = 250000
  gate = 250000*4 / (10*10^6) s = 0.10000000000000000000135525271560688...s
Every number is exact: a binary value with all its decimals (the gate line
above is cut here only).
An error goes to stderr as the window's error box shows it, with --json too;
a file error adds a line naming the file and its folder.

Press output (--json): one object, keys in this order: project {index, name},
dry_run, passes [{pass, target, found, constants {T1, T2, T3, [T4,] Z} or
null, explain {factor, predivider (led-n, else null), crystal_mhz, ratio,
product, target, found, formula, cycles, gate_seconds, lines}}] (the exact
decimals as strings; cycles and gate_seconds null without a solution; lines
those of --explain), results {T1, T2, T3, T4, Z} (each result field at the
end: a number when the field shows a whole number, null when it is empty, else
its text), messages [text], nearest (null, or {below, above, text}: MHz
numbers or null), files [{name, written}] (written is false in a dry run),
warnings [text], error (null or {message, text, file, folder}: text is what
the error box shows, file and folder are null but for a file error),
exit_status. A usage error with --json prints {usage_error, exit_status} on
stdout. Invalid UTF-8 in a text shows as U+FFFD in JSON.

Feasibility table (--xtal-range FROM:TO:STEP, or FROM TO STEP, MHz with at
most six decimals, a point or a comma before them): the crystals FROM + i*STEP
for i = 0, 1, ... up to TO (included when it lies on a step), within 0.5..20,
at most 10000000 rows; other fields as for a press (--xtal and --if are not
used). Rows are printed as they are computed; Ctrl-C ends the table after the
row in hand (exit status 130). One line per pass:
  12.999 led 324975 T1=221 T2=172 T3=21 Z=0
  12.999 uhf 831936 no solution
  2.2 led error Range check error.
With --json: {project {index, name}, ratio_vhf, ratio_uhf, warnings, rows
[{xtal, passes [{pass, target, found, constants, error}]}]} (xtal a number in
MHz, target null after an error), one row per line. With --csv: the head line
xtal,pass,target,found,T1,T2,T3,T4,Z,error and one line per pass.
With --summary, per pass: each band of consecutive crystals with a solution,
then how many had none, an error, or no search after an earlier pass's error:
  led 0.678 .. 15.137 MHz: 14460 of 19501 crystals
  led no solution: 5041 of 19501 crystals
(--summary --json: {project, ratio_vhf, ratio_uhf, warnings, crystals, passes
[{pass, bands [{from, to, crystals}], no_solution, errors [{error, crystals}],
not_searched}]}). No file is written. A table that the predivider or the
readings refuse prints the message (stdout) or the error (stderr), and with
--json one object {project, messages, warnings, error, exit_status} on stdout.

Exit status: 0 every pass found its constants (and the files were written, or
would have been), or the table or list was printed; 1 an input check refused
the press (input messages, the plausibility message) or a pass found no
solution; 2 an error (conversion, arithmetic, file), a usage error, no
arguments at all, or output that could not be written; 130 a table ended by
Ctrl-C.)";

// The words, separated by blanks, on lines of at most `width` characters.
std::string wrapped(std::string_view words, std::size_t width)
{
    std::string text;
    std::size_t lineLength = 0;
    while (!words.empty()) {
        const std::size_t end = std::min(words.find(' '), words.size());
        const std::string_view word = words.substr(0, end);
        words.remove_prefix(std::min(end + 1, words.size()));
        if (lineLength != 0 && lineLength + 1 + word.size() > width) {
            text += '\n';
            lineLength = 0;
        } else if (lineLength != 0) {
            text += ' ';
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    return text;
}

std::string usageError(std::string_view line)
{
    std::string text(kProgramName);
    text += ": ";
    text += line;
    text += "\nRun with --help for more information.\n";
    return text;
}

// How many single-character edits turn one text into the other, letters
// compared without case.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = CLI::detail::to_lower(std::string(1, a[i - 1])) ==
                              CLI::detail::to_lower(std::string(1, b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The candidates nearest to `word`, compared without leading dashes: those
// within `slack` edits of the nearest, at most three, nearest first, else in
// their order; none when even the nearest takes more than half the word's
// letters and one to reach.
std::vector<std::string> nearest(std::string_view word, const std::vector<std::string>& candidates,
                                 std::size_t slack)
{
    const auto bare = [](std::string_view text) {
        return text.substr(std::min(text.find_first_not_of('-'), text.size()));
    };
    std::vector<std::pair<std::size_t, std::size_t>> distances; // distance, position
    for (std::size_t i = 0; i < candidates.size(); ++i)
        distances.emplace_back(editDistance(bare(word), bare(candidates[i])), i);
    std::stable_sort(distances.begin(), distances.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    if (distances.empty() || distances.front().first > bare(word).size() / 2 + 1)
        return names;
    for (const auto& [distance, position] : distances)
        if (distance <= distances.front().first + slack && names.size() < 3)
            names.push_back(candidates[position]);
    return names;
}

// " or " between the last two names, ", " between the others.
std::string joinedChoices(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0)
            text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

std::vector<std::string> projectNames()
{
    std::vector<std::string> names;
    for (const Project& row : kProjects)
        names.emplace_back(row.name);
    return names;
}

// --project: "0".."10" or a short name in any case, as the project's index;
// else which names come nearest and what the names are.
std::string projectIndex(std::string& text)
{
    for (const Project& row : kProjects) {
        const std::string index = std::to_string(static_cast<int>(row.kind));
        if (text == index || CLI::detail::to_lower(text) == row.name) {
            text = index;
            return {};
        }
    }
    const std::vector<std::string> names = projectNames();
    std::string problem = "unknown project \"" + text + "\"";
    const std::vector<std::string> closest = nearest(text, names, 1);
    if (!closest.empty())
        problem += "; did you mean " + joinedChoices(closest) + "?";
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    if (closest.empty())
        problem += ".";
    return problem + " The projects are 0.." + std::to_string(names.size() - 1) + " or " + list;
}

// A number of the range: digits with at most one point or comma among them.
std::optional<double> rangeNumber(std::string text)
{
    std::size_t separators = 0;
    for (char& c : text) {
        if (c == ',' || c == '.') {
            c = '.';
            ++separators;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    if (text.empty() || text == "." || separators > 1)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The shortest text that reads back as the value.
std::string shortest(double value)
{
    std::array<char, 64> buffer{};
    // Plain digits up to 10^15, as a user types them; the exponent beyond.
    const auto result = value < 1e15 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                     std::chars_format::fixed)
                                     : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// The number a reading's text is read as, when reading it loses characters:
// anything but digits, one decimal point or comma and blanks at either end.
std::optional<std::string> lossyReading(const std::string& text)
{
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || characterCount(text) > 255)
        return std::nullopt; // the empty field and the overlong one get the press's own words
    bool lost =
        std::count_if(trimmed.begin(), trimmed.end(), [](char c) { return c == '.' || c == ','; }) > 1;
    for (const char c : trimmed)
        lost = lost || !((c >= '0' && c <= '9') || c == '.' || c == ',');
    if (!lost)
        return std::nullopt;
    return shortest(parseNumber(text));
}

// The unknown option among the arguments CLI11 did not take, with the nearest
// option's name; or the first stray argument.
std::string unexpectedArguments(const CLI::App& app, const std::vector<std::string>& extras)
{
    for (const std::string& extra : extras) {
        if (extra.size() < 2 || extra[0] != '-')
            continue;
        const std::string name = extra.substr(0, extra.find('='));
        std::string problem = "unknown option " + name;
        if (name.starts_with("--")) {
            std::vector<std::string> longNames;
            for (const CLI::Option* option : app.get_options())
                for (const std::string& longName : option->get_lnames())
                    longNames.push_back("--" + longName);
            const std::vector<std::string> closest = nearest(name, longNames, 0);
            if (!closest.empty())
                problem += "; did you mean " + joinedChoices(closest) + "?";
        }
        return problem;
    }
    return "unexpected argument \"" + (extras.empty() ? std::string() : extras.front()) + "\"";
}

// CLI11 takes "--name=" with nothing after the "=" as a missing value and eats the
// next argument instead; a field may be empty, so such an argument becomes the
// option followed by an empty value.
std::vector<std::string> splitEmptyValues(const CLI::App& app, int argc, const char* const* argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() > 3 && arg.starts_with("--") && arg.ends_with('=')) {
            const std::string name(arg.substr(0, arg.size() - 1));
            const CLI::Option* option = app.get_option_no_throw(name);
            if (option != nullptr && option->get_items_expected_max() > 0) {
                args.push_back(name);
                args.emplace_back();
                continue;
            }
        }
        args.emplace_back(arg);
    }
    std::reverse(args.begin(), args.end()); // CLI11 takes them last first
    return args;
}

#ifdef _WIN32
// CLI11 hands narrow paths to the system in the ANSI code page; the program's
// texts are UTF-8. The same check and messages, through the wide call.
const CLI::Validator kExistingDirectory(
    [](std::string& path) -> std::string {
        const DWORD attributes = ::GetFileAttributesW(toUtf16(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return "Directory does not exist: " + path;
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return "Directory is actually a file: " + path;
        return {};
    },
    "DIR", "EXISTING_DIRECTORY");
#else
const CLI::Validator& kExistingDirectory = CLI::ExistingDirectory;
#endif

// Where the options' values go.
struct Bindings {
    CliOptions options;
    int project = 0;
    std::map<InputField, std::string> fields;
    std::map<InputField, CLI::Option*> fieldOptions;
    std::vector<std::string> range;
    CLI::Option* rangeOption = nullptr;
};

// A description as the help shows it: wrapped to its column.
std::string helpText(std::string_view text)
{
    return wrapped(text, kDescriptionWidth);
}

// The one list of the options: the help, the manual page and the completion
// (which reads the help) all come from here.
void addOptions(CLI::App& app, Bindings& b)
{
    std::string nameList;
    for (const Project& row : kProjects)
        nameList += (nameList.empty() ? "" : ", ") + std::string(row.name);
    app.add_option(
           "-p,--project", b.project,
           helpText("the firmware project: its number 0..10 or its short name, in any case (default 0, "
                    "all-led): " +
                    nameList))
        ->option_text("P")
        ->transform(CLI::Validator(projectIndex, "P", "PROJECT"));

    for (const InputFieldFacts& facts : kInputFields) {
        b.fields[facts.field] = std::string(facts.initialText);
        const std::string defaults =
            facts.field == InputField::Divide
                ? " (default: the window's text for the project: \"256\", \"64\", \"128\" for vhf-uhf-256, "
                  "vhf-uhf-64, vhf-uhf-128, else \"" +
                      std::string(facts.initialText) + "\")"
                : " (default \"" + std::string(facts.initialText) + "\")";
        b.fieldOptions[facts.field] = app.add_option("--" + std::string(facts.name), b.fields[facts.field],
                                                     helpText(std::string(facts.help) + defaults))
                                          ->option_text("TEXT");
    }
    app.add_option(
           "-d,--dir", b.options.dir,
           helpText("the folder the include files go to; it must exist (default: the working directory)"))
        ->option_text("DIR")
        ->check(kExistingDirectory);
    app.add_flag(
        "-n,--dry-run", b.options.dryRun,
        helpText("search and print, write no file: the files are listed as would-write=, and the line "
                 "\"dry-run: no file was written\" comes before the window's messages"));
    app.add_flag("--check", b.options.check,
                 helpText("press in memory and compare each include file the press would write, byte for "
                          "byte, with the one in the folder: one line per file, same=, differs= (with the "
                          "changed lines as a unified diff shows them) or missing=; writes nothing; exit 0 "
                          "when every file is the same, 1 when one differs or is missing, 2 when the check "
                          "fails"));
    app.add_flag("--explain", b.options.explain,
                 helpText("after each pass's line, how it was found, every number exact: the factor, the "
                          "crystal and the correction ratio, their product in extended precision and the "
                          "target count rounded from it (a half to the even one), the loop formula with the "
                          "found constants and the cycle count it gives, and the gate time those cycles "
                          "take at the crystal (cycles*4 / (crystal*10^6) s); --json has it always"));
    app.add_flag(
        "--json", b.options.json,
        helpText("print one JSON object instead of text (see below; with --list-projects an array)"));
    app.add_flag(
        "--list-projects", b.options.listProjects,
        helpText("print the eleven projects (index, short name, formula text; a JSON array with --json) "
                 "and exit 0"));
    b.rangeOption =
        app.add_option("--xtal-range", b.range,
                       helpText("(MHz, or FROM TO STEP) for each crystal FROM, FROM+STEP, ... TO: the "
                                "target count(s) and the constants or \"no solution\"; writes no "
                                "file"))
            ->option_text("FROM:TO:STEP")
            ->delimiter(':')
            ->expected(3);
    app.add_flag("--summary", b.options.summary,
                 helpText("with --xtal-range: per pass, the bands of crystals with a solution and the count "
                          "without"));
    app.add_flag("--csv", b.options.csv, helpText("with --xtal-range: the rows as CSV"));
    app.set_help_flag("-h,--help", helpText("print this help and exit 0"));
    app.set_version_flag("-V,-v,--version", std::string(kProgramName) + " " + KELVARA_VERSION,
                         helpText("print \"kelvara-cli <version>\" and exit 0"));
}

void setUpApp(CLI::App& app, Bindings& bindings)
{
    app.footer(kFooter);
    app.get_formatter()->column_width(30);
    addOptions(app, bindings);
}

} // namespace

std::vector<OptionDoc> optionDocs()
{
    CLI::App app(kDescription, std::string(kProgramName));
    Bindings bindings;
    setUpApp(app, bindings);
    std::vector<OptionDoc> docs;
    for (const CLI::Option* option : app.get_options()) {
        OptionDoc doc;
        for (const std::string& name : option->get_snames())
            doc.names.push_back("-" + name);
        for (const std::string& name : option->get_lnames())
            doc.names.push_back("--" + name);
        doc.value = option->get_option_text();
        std::string help = option->get_description();
        std::replace(help.begin(), help.end(), '\n', ' ');
        doc.help = help;
        docs.push_back(doc);
    }
    return docs;
}

std::string shortUsage()
{
    return std::string(kProgramName) +
           R"( does one press of Calculate, as the Kelvara window does, and writes
its include files. With no arguments it does nothing: name at least the project.

  kelvara-cli --project all-led --xtal 10 --dir ~/firmware/counter
  kelvara-cli --project all-led           # a press with the window's initial texts
  kelvara-cli --list-projects

Run with --help for every option.
)";
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv)
{
    ParsedCommandLine parsed;
    for (int i = 1; i < argc; ++i)
        parsed.json = parsed.json || std::string_view(argv[i]) == "--json";
    if (argc <= 1) {
        parsed.noArguments = true;
        parsed.exitStatus = kExitError;
        parsed.out = shortUsage();
        return parsed;
    }

    CLI::App app(kDescription, std::string(kProgramName));
    Bindings b;
    setUpApp(app, b);
    CliOptions& options = b.options;

    const auto refuse = [&parsed](const std::string& line) {
        parsed.exitStatus = kExitError;
        parsed.usageError = line;
        parsed.err = usageError(line);
        return parsed;
    };
    try {
        app.parse(splitEmptyValues(app, argc, argv));
    } catch (const CLI::CallForHelp&) {
        parsed.out = app.help();
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        parsed.out = std::string(version.what()) + "\n";
        return parsed;
    } catch (const CLI::ExtrasError&) {
        return refuse(unexpectedArguments(app, app.remaining()));
    } catch (const CLI::ParseError& error) {
        return refuse(error.what());
    }

    options.project = static_cast<ProjectKind>(b.project);
    const CLI::Option* rangeOption = b.rangeOption;
    if (options.summary && !*rangeOption)
        return refuse("--summary needs --xtal-range");
    if (options.csv && !*rangeOption)
        return refuse("--csv needs --xtal-range");
    if (options.explain && (*rangeOption || options.check || options.listProjects))
        return refuse("--explain goes with none of --check, --xtal-range and --list-projects");
    if (options.check && (*rangeOption || options.dryRun || options.listProjects))
        return refuse("--check goes with none of --dry-run, --xtal-range and --list-projects");
    if (options.csv && (options.json || options.summary))
        return refuse("--csv goes with neither --json nor --summary");
    if (*rangeOption) {
        std::array<double, 3> values{};
        constexpr std::array<const char*, 3> kParts = {"FROM", "TO", "STEP"};
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::optional<double> value = rangeNumber(b.range[i]);
            if (!value)
                return refuse(std::string("--xtal-range: ") + kParts[i] + " \"" + b.range[i] +
                              "\" is not a number of MHz (digits with a point or a comma)");
            values[i] = *value;
        }
        const RangeCheck check = checkCrystalRange(values[0], values[1], values[2]);
        if (!check.problem.empty())
            return refuse("--xtal-range: " + check.problem);
        options.xtalRange = check.range;
    }
    if (!*b.fieldOptions.at(InputField::Divide))
        b.fields[InputField::Divide] = std::string(predividerTextFor(options.project));
    for (const InputFieldFacts& facts : kInputFields) {
        if (facts.field == InputField::Divide || !*b.fieldOptions.at(facts.field))
            continue;
        if (const auto readAs = lossyReading(b.fields.at(facts.field)))
            options.warnings.push_back("--" + std::string(facts.name) + " \"" + b.fields.at(facts.field) +
                                       "\" is read as " + *readAs);
    }
    options.fields = b.fields;
    parsed.options = std::move(options);
    return parsed;
}

} // namespace kelvara::cli
