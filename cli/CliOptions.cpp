#include "cli/CliOptions.h"

#include "cli/ProjectNames.h"

#include <CLI/CLI.hpp>

#ifdef _WIN32
#include "calc/WideText.h"

#include <windows.h>
#endif

#include <algorithm>
#include <string_view>
#include <vector>

#ifndef KELVARA_VERSION
#error "KELVARA_VERSION must be defined by the build"
#endif

namespace kelvara::cli {

namespace {

constexpr const char* kDescription =
    "Runs one press of Calculate without the window, on the same core: the same\n"
    "field texts, the same checks and messages, the same include files. Or prints\n"
    "a crystal-feasibility table.\n";

// Every line of the help fits 80 columns; the options' descriptions begin at
// column 30.
constexpr std::size_t kDescriptionWidth = 50;

constexpr const char* kFooter =
    R"(Values: every field option takes any text, exactly as the window's field would
hold it, and parses it as the window does: --xtal= is the empty text, --xtal=-5
and "--xtal= 10,5 " are texts. A value in the next argument is taken whatever
it begins with: --xtal -5 is the text "-5", and --xtal --json is the text
"--json". The decimal separator is the user's locale's, as in the window. An IF
above 167.77215 MHz (16777.215 MHz for atv-128 and atv-256) gets an input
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
An error goes to stderr as the window's error box shows it, with --json too;
a file error adds a line naming the file and its folder.

Press output (--json): one object, keys in this order: project {index, name},
dry_run, passes [{pass, target, found, constants {T1, T2, T3, [T4,] Z} or
null}], results {T1, T2, T3, T4, Z} (the result fields' texts at the end),
messages [text], files [name] (with --dry-run: would_write [name], the files
that would have been written), error (null or {message, text, file, folder}:
text is what the error box shows, file and folder are null but for a file
error), exit_status. Invalid UTF-8 in a text shows as U+FFFD in JSON.

Feasibility table (--xtal-range FROM:TO:STEP, MHz with at most six decimals):
the crystals FROM + i*STEP for i = 0, 1, ... up to TO (included when it lies
on a step), within 0.5..20, at most 10000000 rows; other fields as for a press
(--xtal and --if are not used). Rows are printed as they are computed. One
line per pass:
  12.999 led 324975 T1=221 T2=172 T3=21 Z=0
  12.999 uhf 831936 no solution
  2.2 led error Range check error.
With --json: {project {index, name}, ratio_vhf, ratio_uhf, rows [{xtal,
passes [{pass, target, found, constants, error}]}]} (target null after an
error), one row per line. With --csv: the head line
xtal,pass,target,found,T1,T2,T3,T4,Z,error and one line per pass.
With --summary, per pass: each band of consecutive crystals with a solution,
then how many had none, an error, or no search after an earlier pass's error:
  led 0.678 .. 15.137 MHz: 14,460 of 19,501 crystals
  led no solution: 5,041 of 19,501 crystals
(--summary --json: {project, ratio_vhf, ratio_uhf, crystals, passes [{pass,
bands [{from, to, crystals}], no_solution, errors [{error, crystals}],
not_searched}]}). No file is written. A table that the predivider or the
readings refuse prints the message (stdout) or the error (stderr), and with
--json one object {project, messages, error, exit_status} on stdout.

Exit status: 0 every pass found its constants (and the files were written, or
would have been), or the table or list was printed; 1 an input check refused
the press (input messages, the plausibility message) or a pass found no
solution; 2 an error (conversion, arithmetic, file), a usage error, or output
that could not be written.)";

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

} // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv)
{
    CLI::App app(kDescription, std::string(kProgramName));
    app.footer(kFooter);
    app.get_formatter()->column_width(30);

    CliOptions options;
    std::map<std::string, int> names;
    std::string nameList;
    for (const Project& row : kProjects) {
        names.emplace(row.name, static_cast<int>(row.kind));
        nameList += (nameList.empty() ? "" : ", ") + std::string(row.name);
    }

    int project = 0;
    app.add_option("-p,--project", project,
                   "0..10 or a short name (default 0, all-led):\n" + wrapped(nameList, kDescriptionWidth))
        ->option_text("P")
        ->transform(CLI::CheckedTransformer(names));

    std::string xtal = "10", ifText = "10", predivider, observed = "1000000", expected = "1000000",
                observedUhf = "1000000", expectedUhf = "1000000";
    app.add_option("--xtal", xtal, "crystal frequency in MHz (default \"10\")")->option_text("TEXT");
    app.add_option("--if", ifText, "intermediate frequency in MHz (default \"10\")")->option_text("TEXT");
    CLI::Option* predividerOption =
        app.add_option("--predivider", predivider,
                       "predivider ratio N (default: the window's text\nfor the project: \"256\", \"64\", "
                       "\"128\" for\nvhf-uhf-256/64/128, else \"1\")")
            ->option_text("TEXT");
    app.add_option("--observed", observed, "observed VHF reading (default \"1000000\")")->option_text("TEXT");
    app.add_option("--expected", expected, "expected VHF reading (default \"1000000\")")->option_text("TEXT");
    app.add_option("--observed-uhf", observedUhf, "observed UHF reading (default \"1000000\")")
        ->option_text("TEXT");
    app.add_option("--expected-uhf", expectedUhf, "expected UHF reading (default \"1000000\")")
        ->option_text("TEXT");
    app.add_option("-d,--dir", options.dir,
                   "folder the include files go to (default: the\nworking directory); it must exist")
        ->option_text("DIR")
        ->check(kExistingDirectory);
    app.add_flag("-n,--dry-run", options.dryRun, "search and print, write no file");
    app.add_flag("--json", options.json, "print one JSON object instead of text");
    app.add_flag("--list-projects", options.listProjects,
                 "print the eleven projects (index, short name,\nformula text; a JSON array with --json) "
                 "and\nexit 0");
    std::vector<double> rangeValues;
    CLI::Option* rangeOption =
        app.add_option(
               "--xtal-range", rangeValues,
               "(MHz) for each crystal FROM, FROM+STEP, ... TO:\nthe target count(s) and the constants "
               "or \"no\nsolution\"; writes no file")
            ->option_text("FROM:TO:STEP")
            ->delimiter(':')
            ->expected(3);
    app.add_flag("--summary", options.summary,
                 "with --xtal-range: per pass, the bands of\ncrystals with a solution and the count without");
    app.add_flag("--csv", options.csv, "with --xtal-range: the rows as CSV");
    app.set_version_flag("-V,-v,--version", std::string(kProgramName) + " " + KELVARA_VERSION,
                         "\"kelvara-cli <version>\" and exit 0");

    ParsedCommandLine parsed;
    try {
        app.parse(splitEmptyValues(app, argc, argv));
    } catch (const CLI::CallForHelp&) {
        parsed.out = app.help();
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        parsed.out = std::string(version.what()) + "\n";
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.exitStatus = kExitError;
        parsed.err = usageError(error.what());
        return parsed;
    }

    options.project = static_cast<ProjectKind>(project);
    const char* misuse = nullptr;
    if (options.summary && !*rangeOption)
        misuse = "--summary needs --xtal-range";
    else if (options.csv && !*rangeOption)
        misuse = "--csv needs --xtal-range";
    else if (options.csv && (options.json || options.summary))
        misuse = "--csv goes with neither --json nor --summary";
    if (misuse != nullptr) {
        parsed.exitStatus = kExitError;
        parsed.err = usageError(misuse);
        return parsed;
    }
    if (*rangeOption) {
        const RangeCheck check = checkCrystalRange(rangeValues[0], rangeValues[1], rangeValues[2]);
        if (!check.problem.empty()) {
            parsed.exitStatus = kExitError;
            parsed.err = usageError("--xtal-range: " + check.problem);
            return parsed;
        }
        options.xtalRange = check.range;
    }
    if (!*predividerOption)
        predivider = std::string(predividerTextFor(options.project));
    options.fields = {{InputField::Xtal, xtal},
                      {InputField::IF, ifText},
                      {InputField::Divide, predivider},
                      {InputField::Observed, observed},
                      {InputField::Expected, expected},
                      {InputField::ObservedU, observedUhf},
                      {InputField::ExpectedU, expectedUhf}};
    parsed.options = std::move(options);
    return parsed;
}

} // namespace kelvara::cli
