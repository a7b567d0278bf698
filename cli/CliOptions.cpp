#include "cli/CliOptions.h"

#include "errors/KelvaraError.h"
#include "press/InputFields.h"
#include "text/NumberText.h"
#include "text/TextRoutines.h"

#include <CLI/CLI.hpp>

#ifdef _WIN32
#include "text/WideText.h"

#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#ifndef KELVARA_VERSION
#error "KELVARA_VERSION must be defined by the build"
#endif

namespace kelvara::cli {

namespace {

// How much of a text a usage error or a warning quotes: a line stays short
// whatever was typed.
constexpr std::size_t kQuotedMost = 32;
constexpr std::size_t kQuotedProjectMost = 20;

// The text cut after `most` characters, the last three of them "...".
std::string cut(std::string_view text, std::size_t most = kQuotedMost)
{
    if (characterCount(text) <= most)
        return std::string(text);
    std::size_t at = 0;
    for (std::size_t kept = 0; kept + 3 < most; ++kept)
        nextCharacter(text, at);
    return std::string(text.substr(0, at)) + "...";
}

// The text in double quotes, cut after `most` characters.
std::string inQuotes(std::string_view text, std::size_t most = kQuotedMost)
{
    return "\"" + cut(text, most) + "\"";
}

// A path in double quotes, its start left out when it is longer than `most`
// characters: the end names the folder.
std::string quotedPath(std::string_view text, std::size_t most = kQuotedMost)
{
    const std::size_t count = characterCount(text);
    if (count <= most)
        return "\"" + std::string(text) + "\"";
    std::size_t at = 0;
    for (std::size_t skipped = 0; skipped < count - most + 3; ++skipped)
        nextCharacter(text, at);
    return "\"..." + std::string(text.substr(at)) + "\"";
}

// The facts of the texts, made once.
const options::Facts& facts()
{
    static const options::Facts kFacts = companionFacts(kThisPlatform);
    return kFacts;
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

// The candidate nearest to `word`, compared without leading dashes, the first
// in order among equals; none when even the nearest takes more than half the
// word's letters and one to reach.
std::optional<std::string> nearest(std::string_view word, const std::vector<std::string>& candidates)
{
    const auto bare = [](std::string_view text) {
        return text.substr(std::min(text.find_first_not_of('-'), text.size()));
    };
    std::optional<std::string> best;
    std::size_t bestDistance = bare(word).size() / 2 + 2;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = editDistance(bare(word), bare(candidate));
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// --project: "0".."10" or a short name in any case; else which project comes
// nearest, or what a project is.
std::variant<ProjectKind, std::string> projectOfText(const std::string& text)
{
    std::vector<std::string> names;
    for (const Project& row : kProjects) {
        if (text == std::to_string(static_cast<int>(row.kind)) || CLI::detail::to_lower(text) == row.name)
            return row.kind;
        names.emplace_back(row.name);
    }
    const std::string problem = "unknown project " + inQuotes(text, kQuotedProjectMost);
    if (const std::optional<std::string> closest = nearest(text, names))
        return problem + "; did you mean " + *closest + "? (--list-projects)";
    return problem + "; give " + facts().at("PROJECT_NUMBERS") + " or a name of --list-projects";
}

// Why the folder of --dir cannot take the files, or nothing.
std::optional<std::string> folderProblem(const std::string& path)
{
#ifdef _WIN32
    // The program's texts are UTF-8; the system takes the path as UTF-16.
    const DWORD attributes = ::GetFileAttributesW(toUtf16(path).c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    const bool folder = exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    const bool folder = exists && S_ISDIR(status.st_mode);
#endif
    if (!exists)
        return "--dir " + quotedPath(path) + ": there is no such folder";
    if (!folder)
        return "--dir " + quotedPath(path) + " is not a folder";
    return std::nullopt;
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

// The predivider a press converts the text to, when it converts it.
std::optional<std::int32_t> predividerValue(std::string_view text)
{
    try {
        return StrToInt(text);
    } catch (const KelvaraError&) {
        return std::nullopt;
    }
}

// "-p,--project" as CLI11 takes the names.
std::string cliNames(const options::OptionSpec& spec)
{
    std::string names;
    for (const std::string& name : options::commandNames(spec))
        names += (names.empty() ? "" : ",") + name;
    return names;
}

std::string briefOf(const CompanionOption& entry)
{
    return options::fillIn(entry.spec.brief, facts());
}

std::string longName(const CompanionOption& entry)
{
    return "--" + std::string(entry.spec.longName);
}

// Where the options' values go, and each table entry's CLI11 option.
struct Bindings {
    CliOptions options;
    std::string project;
    std::map<InputField, std::string> fields;
    std::vector<std::string> range;
    std::map<const CompanionOption*, CLI::Option*> parsed;

    CLI::Option* of(OptionId id)
    {
        for (const auto& [entry, option] : parsed)
            if (entry->id == id)
                return option;
        return nullptr;
    }
};

// The CLI11 app of the option table.
void addOptions(CLI::App& app, Bindings& b)
{
    for (const CompanionOption& entry : companionOptions()) {
        const std::string names = cliNames(entry.spec);
        const std::string brief = briefOf(entry);
        CLI::Option* option = nullptr;
        switch (entry.id) {
        case OptionId::Project:
            option = app.add_option(names, b.project, brief);
            break;
        case OptionId::Field:
            b.fields[entry.field] = std::string(inputFieldFacts(entry.field).initialText);
            option = app.add_option(names, b.fields[entry.field], brief);
            break;
        case OptionId::Dir:
            option = app.add_option(names, b.options.dir, brief);
            break;
        case OptionId::XtalRange:
            option = app.add_option(names, b.range, brief)->delimiter(':')->expected(entry.spec.values);
            break;
        case OptionId::DryRun:
            option = app.add_flag(names, b.options.dryRun, brief);
            break;
        case OptionId::Check:
            option = app.add_flag(names, b.options.check, brief);
            break;
        case OptionId::Explain:
            option = app.add_flag(names, b.options.explain, brief);
            break;
        case OptionId::Strict:
            option = app.add_flag(names, brief);
            break;
        case OptionId::Json:
            option = app.add_flag(names, b.options.json, brief);
            break;
        case OptionId::ListProjects:
            option = app.add_flag(names, b.options.listProjects, brief);
            break;
        case OptionId::Summary:
            option = app.add_flag(names, b.options.summary, brief);
            break;
        case OptionId::Csv:
            option = app.add_flag(names, b.options.csv, brief);
            break;
        case OptionId::ShortHelp:
            option = app.set_help_flag(names, brief);
            break;
        case OptionId::Help:
            option = app.set_help_all_flag(names, brief);
            break;
        case OptionId::Version:
            option = app.set_version_flag(names, std::string(kProgramName) + " " + KELVARA_VERSION, brief);
            break;
        }
        // A value option given twice is named by the checks after the parse.
        if (entry.spec.values > 0)
            option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                ->option_text(std::string(entry.spec.value));
        b.parsed[&entry] = option;
    }
    for (const CompanionOption& entry : companionOptions()) {
        for (const std::string& name : options::nameList(entry.spec.excludes))
            if (name != "*")
                b.parsed[&entry]->excludes(app.get_option("--" + name));
        for (const std::string& name : options::nameList(entry.spec.needs))
            b.parsed[&entry]->needs(app.get_option("--" + name));
    }
}

// The first option given with one it cannot go with, or given without one it
// needs, in the table's order.
std::string conflictOf(Bindings& b)
{
    const auto given = [&b](const std::string& name) {
        const CompanionOption* entry = optionNamed("--" + name);
        return entry != nullptr && b.parsed.at(entry)->count() > 0;
    };
    for (const CompanionOption& entry : companionOptions()) {
        if (b.parsed.at(&entry)->count() == 0)
            continue;
        for (const std::string& name : options::nameList(entry.spec.needs))
            if (!given(name))
                return longName(entry) + " needs --" + name;
        for (const std::string& name : options::nameList(entry.spec.excludes))
            if (name != "*" && given(name))
                return longName(entry) + " cannot go with --" + name;
    }
    return "options that cannot go together";
}

// A value option at the end of the command line: CLI11 names it first in its
// words ("--xtal: 1 required TEXT missing").
std::string missingValue(std::string_view parserWords)
{
    const CompanionOption* entry = optionNamed(parserWords.substr(0, parserWords.find(':')));
    if (entry == nullptr)
        return "an option lacks its value";
    if (entry->spec.values > 1)
        return longName(*entry) + " needs " + std::to_string(entry->spec.values) +
               " values: " + std::string(entry->spec.value);
    return longName(*entry) + " needs a value: " + briefOf(*entry);
}

// The unknown option among the arguments CLI11 did not take, with the nearest
// option's name; or the first stray argument.
std::string unexpectedArguments(const std::vector<std::string>& extras)
{
    for (const std::string& extra : extras) {
        if (extra == "--")
            break; // what follows it is no option
        if (extra.size() < 2 || extra[0] != '-')
            continue;
        const std::string name = extra.substr(0, extra.find('='));
        std::string problem = "unknown option " + cut(name);
        if (name.starts_with("--")) {
            std::vector<std::string> longNames;
            for (const CompanionOption& entry : companionOptions())
                if (!entry.spec.longName.empty())
                    longNames.push_back(longName(entry));
            if (const std::optional<std::string> closest = nearest(name, longNames))
                problem += "; did you mean " + *closest + "?";
        }
        return problem;
    }
    return "unexpected argument " + inQuotes(extras.empty() ? std::string() : extras.front());
}

// A flag given a value ("--dry-run=0", "-n=1"), which CLI11 would read as a
// truth value or as more letters; not an argument that is the value of the
// option before it (--xtal --dry-run=0 is the text "--dry-run=0").
std::optional<std::string> flagWithValue(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (const CompanionOption* before = optionNamed(argv[i - 1]);
            i > 1 && before && before->spec.values > 0)
            continue;
        const std::size_t equals = arg.find('=');
        if (equals == std::string_view::npos || !arg.starts_with('-') ||
            (!arg.starts_with("--") && equals != 2))
            continue;
        const CompanionOption* entry = optionNamed(arg.substr(0, equals));
        if (entry != nullptr && entry->spec.values == 0)
            return std::string(arg.substr(0, equals)) + " takes no value";
    }
    return std::nullopt;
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

// A value option given more often than it takes values.
std::optional<std::string> repeatedValue(Bindings& b)
{
    for (const CompanionOption& entry : companionOptions()) {
        const CLI::Option* option = b.parsed.at(&entry);
        const auto values = static_cast<std::size_t>(entry.spec.values);
        if (values == 1 && option->count() > 1)
            return longName(entry) + " is given more than once";
        if (values > 1 && option->count() > 0 && option->results().size() != values)
            return longName(entry) + " takes " + std::to_string(values) + " values, " +
                   std::string(entry.spec.value) + ", not " + std::to_string(option->results().size());
    }
    return std::nullopt;
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv)
{
    ParsedCommandLine parsed;
    for (int i = 1; i < argc; ++i)
        parsed.json = parsed.json || std::string_view(argv[i]) == "--json";
    if (argc <= 1) {
        parsed.noArguments = true;
        parsed.exitStatus = kExitError;
        parsed.out = noArgumentsUsage(kThisPlatform);
        return parsed;
    }

    CLI::App app{std::string(), std::string(kProgramName)};
    Bindings b;
    addOptions(app, b);
    CliOptions& options = b.options;

    const auto refuse = [&parsed](const std::string& line) {
        parsed.exitStatus = kExitError;
        parsed.usageError = line;
        parsed.err = std::string(kProgramName) + ": " + line + "\n" + usageHint() + "\n";
        return parsed;
    };
    if (const std::optional<std::string> problem = flagWithValue(argc, argv))
        return refuse(*problem);
    try {
        app.parse(splitEmptyValues(app, argc, argv));
    } catch (const CLI::CallForHelp&) {
        parsed.out = shortHelp(kThisPlatform);
        return parsed;
    } catch (const CLI::CallForAllHelp&) {
        parsed.out = longHelp(kThisPlatform);
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        parsed.out = std::string(version.what()) + "\n";
        return parsed;
    } catch (const CLI::ExtrasError&) {
        return refuse(unexpectedArguments(app.remaining()));
    } catch (const CLI::ExcludesError&) {
        return refuse(conflictOf(b));
    } catch (const CLI::RequiresError&) {
        return refuse(conflictOf(b));
    } catch (const CLI::ArgumentMismatch& error) {
        return refuse(missingValue(error.what()));
    } catch (const CLI::ParseError& error) {
        return refuse(error.what());
    }
    if (const std::optional<std::string> problem = repeatedValue(b))
        return refuse(*problem);

    if (b.of(OptionId::Project)->count() > 0) {
        const auto project = projectOfText(b.project);
        if (const auto* problem = std::get_if<std::string>(&project))
            return refuse(*problem);
        options.project = std::get<ProjectKind>(project);
    }
    if (b.of(OptionId::Dir)->count() > 0)
        if (const std::optional<std::string> problem = folderProblem(options.dir))
            return refuse(*problem);
    if (b.of(OptionId::XtalRange)->count() > 0) {
        std::array<double, 3> values{};
        constexpr std::array<const char*, 3> kParts = {"FROM", "TO", "STEP"};
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::optional<double> value = rangeNumber(b.range[i]);
            if (!value)
                return refuse(std::string("--xtal-range: ") + kParts[i] + " " + inQuotes(b.range[i]) +
                              " is not a number of MHz");
            values[i] = *value;
        }
        const RangeCheck check = checkCrystalRange(values[0], values[1], values[2]);
        if (!check.problem.empty())
            return refuse("--xtal-range: " + check.problem);
        options.xtalRange = check.range;
    }

    std::map<InputField, const CLI::Option*> given;
    for (const CompanionOption& entry : companionOptions())
        if (entry.id == OptionId::Field && b.parsed.at(&entry)->count() > 0)
            given[entry.field] = b.parsed.at(&entry);
    const auto name = [](InputField field) { return "--" + std::string(inputFieldFacts(field).name); };

    // The texts the press reads otherwise than they are written.
    for (const InputFieldFacts& facts : kInputFields) {
        if (facts.field == InputField::Divide || !given.contains(facts.field))
            continue;
        if (const auto readAs = lossyReading(b.fields.at(facts.field)))
            options.warnings.push_back(name(facts.field) + " " + inQuotes(b.fields.at(facts.field)) +
                                       " is read as " + *readAs);
    }
    if (!options.warnings.empty() && b.of(OptionId::Strict)->count() > 0)
        return refuse(options.warnings.front());

    const Project& project = projectOf(options.project);
    if (!given.contains(InputField::Divide)) {
        b.fields[InputField::Divide] = std::string(predividerTextFor(options.project));
    } else if (!project.factorTimesPredivider) {
        // A predivider the press converts, and to another number than the
        // project's own, which it then does not use.
        const std::string& text = b.fields.at(InputField::Divide);
        const std::optional<std::int32_t> value = predividerValue(text);
        if (value && value != predividerValue(predividerTextFor(options.project)))
            options.warnings.push_back(name(InputField::Divide) + " " + inQuotes(text) + " is not used by " +
                                       std::string(project.name) + "; only " +
                                       facts().at("PREDIVIDER_PROJECTS") + " multiplies by it");
    }
    // An observed reading of 0, which gives the ratio 1 whatever is expected.
    const bool uhf =
        std::find(project.passes.begin(), project.passes.end(), Pass::Uhf) != project.passes.end();
    for (const auto& [field, band] :
         {std::pair{InputField::Observed, "VHF"}, std::pair{InputField::ObservedU, "UHF"}}) {
        if (!given.contains(field) || (field == InputField::ObservedU && !uhf))
            continue;
        const std::string& text = b.fields.at(field);
        if (characterCount(text) <= 255 && parseNumber(text) == 0.0)
            options.warnings.push_back(name(field) + " is 0: the " + band +
                                       " correction is off, the ratio is 1");
    }

    options.fields = b.fields;
    parsed.options = std::move(options);
    return parsed;
}

} // namespace kelvara::cli
