#include "cli/CompanionOptions.h"

#include "cli/CliOptions.h"
#include "options/CoreFacts.h"
#include "press/InputFields.h"
#include "projects/Projects.h"

#include <array>

#ifndef KELVARA_VERSION
#error "KELVARA_VERSION must be defined by the build"
#endif

namespace kelvara::cli {

namespace {

using options::Completes;
using options::OptionSpec;

constexpr const InputFieldFacts& xtal = inputFieldFacts(InputField::Xtal);
constexpr const InputFieldFacts& ifField = inputFieldFacts(InputField::IF);
constexpr const InputFieldFacts& predivider = inputFieldFacts(InputField::Divide);
constexpr const InputFieldFacts& observed = inputFieldFacts(InputField::Observed);
constexpr const InputFieldFacts& expected = inputFieldFacts(InputField::Expected);
constexpr const InputFieldFacts& observedUhf = inputFieldFacts(InputField::ObservedU);
constexpr const InputFieldFacts& expectedUhf = inputFieldFacts(InputField::ExpectedU);

// A field option: its name, brief and default are the field table's.
constexpr CompanionOption field(const InputFieldFacts& facts, std::string_view help, bool withDefault = true)
{
    return {OptionId::Field,
            facts.field,
            {"", facts.name, "TEXT", 1, facts.help, help, withDefault ? facts.initialText : "",
             Completes::Nothing}};
}

constexpr CompanionOption option(OptionId id, OptionSpec spec)
{
    return {id, InputField::Xtal, spec};
}

constexpr std::array kOptions = {
    option(OptionId::Project,
           {"p", "project", "P", 1, "firmware project: @PROJECT_NUMBERS@ or a name",
            "The firmware project: its number @PROJECT_NUMBERS@ or its short name, in any case: "
            "@PROJECT_NAMES@. "
            "--list-projects prints them with their formulas.",
            "@DEFAULT_PROJECT@", Completes::Project}),
    field(xtal, "The crystal frequency in MHz. A press takes @XTAL_LEAST@ to @XTAL_MOST@ MHz and answers any "
                "other with the window's message; --xtal-range gives each row its own crystal."),
    field(ifField, "The intermediate frequency in MHz, which @IF_TABLE_FILE@ holds in three bytes. Above "
                   "@IF_LIMIT@ MHz (@IF_LIMIT_DIVIDED@ MHz for @IF_DIVIDED_PROJECTS@, which divide it by "
                   "@IF_DIVISOR@) it does not fit them, and the press ends with the message \"@IF_MESSAGE@\" "
                   "before any file is written. Not used by --xtal-range."),
    field(predivider,
          "The predivider ratio N: only @PREDIVIDER_PROJECTS@ multiplies its factor by it. Every project "
          "checks it as the window does (whole digits; a decimal separator is refused), but for the others "
          "a value other than the project's own changes nothing, and a warning says so. The default is the "
          "window's text for the project: @PREDIVIDER_DEFAULTS@.",
          false),
    field(observed, "The VHF reading the counter showed. The VHF correction ratio is expected/observed; a "
                    "reading of 0 turns the correction off (ratio 1, as the window does), and a warning "
                    "says so."),
    field(expected, "The VHF reading the counter should have shown."),
    field(observedUhf, "The UHF reading the counter showed, for the UHF pass of @UHF_PROJECTS@; 0 turns the "
                       "UHF correction off, with a warning."),
    field(expectedUhf, "The UHF reading the counter should have shown."),
    option(OptionId::Dir, {"d", "dir", "DIR", 1, "folder the include files go to",
                           "The folder the include files go to; it must exist. Without it they go to the "
                           "working directory.",
                           "", Completes::Folder}),
    option(OptionId::DryRun,
           {"n", "dry-run", "", 0, "search and print, write no file",
            "Search and print, write no file: the files are listed as would-write=, and the "
            "line \"dry-run: no file was written\" comes before the window's messages."}),
    option(OptionId::Check,
           {"", "check", "", 0, "compare the folder's include files with a press",
            "Press in memory and compare each include file the press would write, byte for byte, with the "
            "one in the folder: one line per file, same=, differs= (with the changed lines as a unified diff "
            "shows them) or missing=. Writes nothing; exit status @EXIT_DONE@ when every file is the same, "
            "@EXIT_REFUSED@ when one differs or is missing, @EXIT_ERROR@ when the check cannot be made.",
            "", Completes::Nothing, "dry-run xtal-range list-projects"}),
    option(OptionId::Explain,
           {"", "explain", "", 0, "show how each pass came to its constants",
            "After each pass's line, how it was found, every number exact: the factor, the crystal and the "
            "correction ratio, their product in extended precision and the target count rounded from it (a "
            "half to the even one), the loop formula with the found constants and the cycle count it gives, "
            "and the gate time those cycles take at the crystal (cycles*4 / (crystal*10^6) s). --json has it "
            "always.",
            "", Completes::Nothing, "check xtal-range list-projects"}),
    option(OptionId::Strict,
           {"", "strict", "", 0, "refuse a text the window would read otherwise",
            "Refuse, before anything is written, a field text that the window would read otherwise than it "
            "is written (1e1 is read as 11, 10.5.3 as 105, 0x10 as 10, -5 as 5): the warning that names it "
            "is the error, with exit status @EXIT_ERROR@. For scripts, whose texts should mean what they "
            "say; without it such a text is read as the window reads it."}),
    option(OptionId::Json, {"", "json", "", 0, "print one JSON object instead of text",
                            "Print one JSON object instead of text: with --list-projects an array, a table's "
                            "rows one per line, a usage error as {usage_error, exit_status}. Its keys are "
                            "described in @DOCS@."}),
    option(
        OptionId::ListProjects,
        {"", "list-projects", "", 0, "print the @PROJECT_COUNT@ projects",
         "Print the @PROJECT_COUNT@ projects: index, short name and formula (a JSON array with --json), and "
         "exit @EXIT_DONE@."}),
    option(OptionId::XtalRange,
           {"", "xtal-range", "FROM:TO:STEP", 3, "a table of crystals in MHz; writes no file",
            "For each crystal FROM, FROM+STEP, ... up to TO (MHz with at most six decimals, a point or a "
            "comma before them; also as three values FROM TO STEP), within @XTAL_LEAST@..@XTAL_MOST@ MHz and "
            "at most @TABLE_ROWS_MOST@ rows: the target count of each pass and its constants or \"no "
            "solution\". Writes no file; --xtal and --if are not used. Rows are printed as they are "
            "computed; Ctrl-C ends the table after the row in hand (exit status @EXIT_INTERRUPTED@)."}),
    option(OptionId::Summary,
           {"", "summary", "", 0, "with --xtal-range: its bands of crystals",
            "With --xtal-range: per pass, the bands of consecutive crystals with constants "
            "and how many had none; then the bands where every pass has constants.",
            "", Completes::Nothing, "", "xtal-range"}),
    option(OptionId::Csv, {"", "csv", "", 0, "with --xtal-range: the rows as CSV",
                           "With --xtal-range: the rows as CSV, after a head line.", "", Completes::Nothing,
                           "json summary", "xtal-range"}),
    option(OptionId::ShortHelp,
           {"h", "", "", 0, "print this short help", "Print one line per option and exit @EXIT_DONE@.", "",
            Completes::Nothing, "*"}),
    option(OptionId::Help, {"", "help", "", 0, "print every option in full",
                            "Print every option in full and exit @EXIT_DONE@.", "", Completes::Nothing, "*"}),
    option(OptionId::Version,
           {"Vv", "version", "", 0, "print the version",
            "Print \"@PROGRAM@ @VERSION@\" and exit @EXIT_DONE@.", "", Completes::Nothing, "*"}),
};

constexpr std::array kExitStatuses = {
    ExitStatusText{kExitDone,
                   "Every pass found its constants and the files were written (or would have been, "
                   "with --dry-run; with --check, every file is the same), or the help, the "
                   "version, the projects or a table were printed."},
    ExitStatusText{kExitRefused,
                   "An input check refused the press (its message was printed), a pass found no "
                   "solution, or with --check a file differs or is missing."},
    ExitStatusText{kExitError,
                   "An error: a conversion, arithmetic or file error, a folder that another press held for "
                   "@FOLDER_WAIT@, a usage error (named in one line, then the hint to -h), a text that "
                   "--strict refuses, no arguments at all, or output that could not be written."},
    ExitStatusText{kExitInterrupted, "A table ended by Ctrl-C (SIGINT): the row in hand is finished and the "
                                     "output flushed, so every row printed is whole."},
};

std::string helpOf(Platform platform, bool whole)
{
    const options::Facts facts = companionFacts(platform);
    const std::vector<OptionSpec> specs = companionOptionSpecs();
    std::string out;
    if (whole) {
        out += options::wrapped(
            options::fillIn(
                "@PROGRAM@ does one press of Calculate without the window, on the same core: it "
                "reads the seven field texts (the field options below), checks them as the window "
                "does, searches the loop constants T1..T4 and Z of the project's passes, prints "
                "them with the window's messages and writes the include files (@IF_TABLE_FILE@ "
                "and the project's) into the folder. Or it prints a table of which crystals have "
                "constants (--xtal-range), or the projects.",
                facts),
            80, "");
        out += "\n";
    }
    out += "Usage: " + std::string(kProgramName) + " [OPTION]...\n";
    if (whole) {
        out += "       " + std::string(kProgramName) +
               " --xtal-range FROM:TO:STEP [--summary | --csv] [OPTION]...\n";
        out += "       " + std::string(kProgramName) + " --list-projects [--json]\n\nOptions:\n";
        out += options::optionDescriptions(specs, facts);
        out += "\n";
        out += options::wrapped(
            options::fillIn(
                "Values: every field option takes any text, exactly as the window's field would hold it, and "
                "reads it as the window does: --xtal= is the empty text, --xtal=-5 and \"--xtal= 10,5 \" are "
                "texts, and a value in the next argument is taken whatever it begins with (--xtal -5 is the "
                "text \"-5\"). A reading or frequency takes a point or a comma as the decimal separator; the "
                "predivider takes the user's locale's, as in the window. A text that the window would read "
                "otherwise than it is written (99998O is read as 99998, abc as 0) is used as the window "
                "would use it, and a warning on stderr names it; --strict refuses it instead:",
                facts),
            80, "");
        out += "  " + std::string(kProgramName) + ": --observed \"99998O\" is read as 99998\n\n";
    } else {
        out += "One press of Calculate, as the Kelvara window does it, or a table of crystals.\n\n";
        out += options::optionList(specs, facts);
        out += "\n";
    }
    out += options::fillIn("Example: @PROGRAM@ --project all-led --xtal 10 --dir @EXAMPLE_FOLDER@\n", facts);
    out += options::wrapped(
        options::fillIn(whole ? "The output, its JSON objects and the exit statuses are described in @DOCS@."
                              : "--help describes every option in full; the output and the exit statuses "
                                "are described in @DOCS@.",
                        facts),
        80, "");
    return out;
}

} // namespace

std::span<const CompanionOption> companionOptions()
{
    return kOptions;
}

std::vector<OptionSpec> companionOptionSpecs()
{
    std::vector<OptionSpec> specs;
    specs.reserve(kOptions.size());
    for (const CompanionOption& entry : kOptions)
        specs.push_back(entry.spec);
    return specs;
}

const CompanionOption* optionNamed(std::string_view name)
{
    for (const CompanionOption& entry : kOptions)
        for (const std::string& each : options::commandNames(entry.spec))
            if (each == name)
                return &entry;
    return nullptr;
}

options::Facts companionFacts(Platform platform)
{
    options::Facts facts = options::coreFacts();
    facts["PROGRAM"] = kProgramName;
    facts["VERSION"] = KELVARA_VERSION;
    facts["DEFAULT_PROJECT"] = projectOf(CliOptions{}.project).name;
    facts["EXIT_DONE"] = std::to_string(kExitDone);
    facts["EXIT_REFUSED"] = std::to_string(kExitRefused);
    facts["EXIT_ERROR"] = std::to_string(kExitError);
    facts["EXIT_INTERRUPTED"] = std::to_string(kExitInterrupted);
    const bool windows = platform == Platform::Windows;
    facts["EXAMPLE_FOLDER"] = windows ? "C:\\firmware\\counter" : "~/firmware/counter";
    facts["DOCS"] = windows ? "README.txt, beside " + std::string(kProgramName) + ".exe"
                            : "the manual page, man " + std::string(kProgramName);
    return facts;
}

std::span<const ExitStatusText> exitStatuses()
{
    return kExitStatuses;
}

std::string shortHelp(Platform platform)
{
    return helpOf(platform, false);
}

std::string longHelp(Platform platform)
{
    return helpOf(platform, true);
}

std::string noArgumentsUsage(Platform platform)
{
    return options::fillIn(
               R"(@PROGRAM@ does one press of Calculate, as the Kelvara window does, and writes
its include files. With no arguments it does nothing: name at least the project.

  @PROGRAM@ --project all-led --xtal 10 --dir @EXAMPLE_FOLDER@
  @PROGRAM@ --project all-led           # a press with the window's initial texts
  @PROGRAM@ --list-projects

)",
               companionFacts(platform)) +
           usageHint() + "\n";
}

std::string usageHint()
{
    return "Run '" + std::string(kProgramName) + " -h' for help.";
}

} // namespace kelvara::cli
