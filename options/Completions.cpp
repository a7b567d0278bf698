#include "options/Completions.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>

namespace kelvara::options {

namespace {

// A text in single quotes for a POSIX shell (bash, zsh): ' as '\''.
std::string shellQuoted(std::string_view text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// A text in fish's single quotes: \ and ' escaped by a backslash.
std::string fishQuoted(std::string_view text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// A text in PowerShell's single quotes: ' doubled.
std::string powershellQuoted(std::string_view text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

std::string joined(const std::vector<std::string>& words, std::string_view between)
{
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : std::string(between)) + word;
    return out;
}

std::string header(std::string_view shell, const CompletionSource& source)
{
    return "# " + std::string(shell) + " completion for " + std::string(source.program) +
           ", made from its option table when it was built.\n";
}

// The options that take a value of the kind (their names as a command line
// gives them).
std::vector<std::string> valueNames(const CompletionSource& source, std::optional<Completes> kind)
{
    std::vector<std::string> names;
    for (const OptionSpec& spec : source.options)
        if (spec.values > 0 && !spec.isArgument() && (!kind || spec.completes == *kind))
            for (const std::string& name : commandNames(spec))
                names.push_back(name);
    return names;
}

const OptionSpec* argumentOf(const CompletionSource& source)
{
    for (const OptionSpec& spec : source.options)
        if (spec.isArgument())
            return &spec;
    return nullptr;
}

// "kelvara-cli" -> "_kelvara_cli"
std::string functionName(std::string_view program)
{
    std::string name(1, '_');
    name += program;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !(std::isalnum(static_cast<unsigned char>(c))); }, '_');
    return name;
}

std::string bashCompgen(std::string_view words)
{
    return "mapfile -t COMPREPLY < <(compgen -W " + shellQuoted(words) + " -- \"$cur\")";
}

// The option and everything it cannot go with, for zsh's exclusion list:
// its own names, those of the options it excludes and of those that exclude
// it; "- *" when it goes with nothing else (help, version).
std::string zshExclusions(const CompletionSource& source, const OptionSpec& spec)
{
    if (spec.excludes == "*")
        return "(- *)";
    std::set<std::string> excluded;
    for (const OptionSpec& other : source.options) {
        if (other.isArgument())
            continue;
        const std::vector<std::string> theirs = nameList(other.excludes);
        const std::vector<std::string> ours = nameList(spec.excludes);
        const bool conflict = &other == &spec ||
                              std::find(ours.begin(), ours.end(), other.longName) != ours.end() ||
                              std::find(theirs.begin(), theirs.end(), spec.longName) != theirs.end();
        if (conflict)
            for (const std::string& each : commandNames(other))
                excluded.insert(each);
    }
    if (excluded.size() <= 1)
        return "";
    std::vector<std::string> list(excluded.begin(), excluded.end());
    return "(" + joined(list, " ") + ")";
}

// A zsh explanation: [, ] and : quoted by a backslash.
std::string zshExplanation(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '[' || c == ']' || c == ':' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string zshAction(const CompletionSource& source, const OptionSpec& spec)
{
    switch (spec.completes) {
    case Completes::Project: {
        std::string list(1, '(');
        list += joined(source.projects, " ");
        return list + ")";
    }
    case Completes::Folder:
        return "_files -/";
    case Completes::Nothing:
        break;
    }
    return " ";
}

std::string zshSpec(const CompletionSource& source, const OptionSpec& spec)
{
    const std::string brief = zshExplanation(fillIn(spec.brief, source.facts));
    const std::string value =
        spec.values > 0 ? ":" + zshExplanation(spec.value) + ":" + zshAction(source, spec) : std::string();
    if (spec.isArgument())
        return shellQuoted("1:" + zshExplanation(spec.value) + ":" + zshAction(source, spec));
    std::vector<std::string> names;
    for (const char letter : spec.shortNames)
        names.push_back(std::string("-") + letter + (spec.values > 0 ? "+" : ""));
    if (!spec.longName.empty())
        names.push_back("--" + std::string(spec.longName) + (spec.values > 0 ? "=" : ""));
    const std::string exclusions = zshExclusions(source, spec);
    const std::string after = shellQuoted("[" + brief + "]" + value);
    if (names.size() == 1)
        return shellQuoted(exclusions + names.front()) + after;
    return (exclusions.empty() ? "" : shellQuoted(exclusions)) + "{" + joined(names, ",") + "}" + after;
}

} // namespace

std::string bashCompletion(const CompletionSource& source)
{
    const std::string function = functionName(source.program);
    std::string out = header("bash", source);
    out += "\n" + function + "()\n{\n";
    out += "    local cur prev words cword split\n";
    out += "    _init_completion -s || return\n\n";
    out += "    case $prev in\n";
    const std::vector<std::string> projects = valueNames(source, Completes::Project);
    if (!projects.empty())
        out += "    " + joined(projects, " | ") + ")\n        " + bashCompgen(joined(source.projects, " ")) +
               "\n        return\n        ;;\n";
    const std::vector<std::string> folders = valueNames(source, Completes::Folder);
    if (!folders.empty())
        out += "    " + joined(folders, " | ") + ")\n        _filedir -d\n        return\n        ;;\n";
    const std::vector<std::string> texts = valueNames(source, Completes::Nothing);
    if (!texts.empty())
        out += "    " + joined(texts, " | ") + ")\n        return # any text\n        ;;\n";
    out += "    esac\n";
    out += "    $split && return\n\n";
    std::vector<std::string> options;
    for (const OptionSpec& spec : source.options)
        for (const std::string& name : commandNames(spec))
            options.push_back(name);
    out += "    if [[ $cur == -* ]]; then\n        " + bashCompgen(joined(options, " ")) +
           "\n        return\n    fi\n";
    if (const OptionSpec* argument = argumentOf(source); argument && argument->completes == Completes::Folder)
        out += "    _filedir -d\n";
    out += "}\ncomplete -F " + function + " " + std::string(source.program) + "\n";
    return out;
}

std::string zshCompletion(const CompletionSource& source)
{
    std::string out = "#compdef " + std::string(source.program) + "\n" + header("zsh", source) + "\n";
    out += "_arguments -s -S";
    for (const OptionSpec& spec : source.options)
        out += " \\\n  " + zshSpec(source, spec);
    return out + "\n";
}

std::string fishCompletion(const CompletionSource& source)
{
    const std::string command = "complete -c " + std::string(source.program);
    std::string out = header("fish", source) + "\n";
    // No file names where nothing else is offered.
    out += command + " -f\n";
    // The folders that complete the token, after an option's "=" as well.
    const std::string folders = "'(__fish_complete_directories (string replace -r -- \"^--[^=]*=\" \"\" "
                                "(commandline -ct)))'";
    for (const OptionSpec& spec : source.options) {
        std::string line = command;
        if (spec.isArgument()) {
            if (spec.completes == Completes::Folder)
                out += line.append(" -a ").append(folders) + "\n";
            continue;
        }
        for (const char letter : spec.shortNames)
            line += std::string(" -s ") + letter;
        if (!spec.longName.empty())
            line += " -l " + std::string(spec.longName);
        if (spec.values > 0) {
            line += " -x";
            if (spec.completes == Completes::Project)
                line += " -a " + fishQuoted(joined(source.projects, " "));
            else if (spec.completes == Completes::Folder)
                line += " -a " + folders;
        }
        out += line + " -d " + fishQuoted(fillIn(spec.brief, source.facts)) + "\n";
    }
    return out;
}

std::string powershellCompletion(const CompletionSource& source)
{
    const std::string program(source.program);
    std::string out = header("PowerShell", source);
    out += "# Dot-source it from your profile (notepad $PROFILE):\n#     . C:\\Tools\\" + program +
           "-completion.ps1\n\n";
    out += "Register-ArgumentCompleter -Native -CommandName " + powershellQuoted(program) + ", " +
           powershellQuoted(program + ".exe") + " -ScriptBlock {\n";
    out += "    param($wordToComplete, $commandAst, $cursorPosition)\n\n";
    out += "    # Each name a command line takes, what its value completes to and its brief.\n";
    out += "    $options = @(\n";
    const auto kind = [](const OptionSpec& spec) -> std::string {
        if (spec.values == 0)
            return "flag";
        switch (spec.completes) {
        case Completes::Project:
            return "project";
        case Completes::Folder:
            return "folder";
        case Completes::Nothing:
            break;
        }
        return "text";
    };
    for (const OptionSpec& spec : source.options) {
        if (spec.isArgument())
            continue;
        for (const std::string& name : commandNames(spec))
            out += "        @{ Name = " + powershellQuoted(name) +
                   "; Value = " + powershellQuoted(kind(spec)) +
                   "; Brief = " + powershellQuoted(fillIn(spec.brief, source.facts)) + " }\n";
    }
    out += "    )\n";
    std::vector<std::string> projects;
    for (const std::string& project : source.projects)
        projects.push_back(powershellQuoted(project));
    out += "    $projects = @(" + joined(projects, ", ") + ")\n\n";
    const OptionSpec* argument = argumentOf(source);
    // The program's argument, when it is a folder: what a word that is no
    // option's value and no option completes to.
    const std::string argumentBlock =
        argument != nullptr && argument->completes == Completes::Folder
            ? "    if ($value -eq 'none' -and $prefix -eq '' -and -not $word.StartsWith('-')) {\n"
              "        $value = 'folder'\n"
              "    }\n"
            : "";
    out += R"(    # The word being completed, and the option whose value it is: the word
    # before it, or the option before an "=" in it.
    $word = "$wordToComplete"
    $prefix = ''
    $previous = ''
    if ($word -match '^(--[^=]+)=(.*)$') {
        $previous = $Matches[1]
        $prefix = $previous + '='
        $word = $Matches[2]
    } else {
        $before = @($commandAst.CommandElements | Where-Object { $_.Extent.EndOffset -lt $cursorPosition })
        if ($before.Count -gt 1) {
            $previous = $before[$before.Count - 1].Extent.Text
        }
    }
    $value = 'none'
    foreach ($option in $options) {
        if ($option.Name -ceq $previous -and $option.Value -ne 'flag') {
            $value = $option.Value
        }
    }
)" + argumentBlock +
           R"(
    if ($value -eq 'project') {
        foreach ($project in $projects) {
            if ($project -like "$word*") {
                [System.Management.Automation.CompletionResult]::new($prefix + $project, $project, 'ParameterValue', $project)
            }
        }
    } elseif ($value -eq 'folder') {
        foreach ($found in [System.Management.Automation.CompletionCompleters]::CompleteFilename($word)) {
            if ($found.ResultType -eq 'ProviderContainer') {
                [System.Management.Automation.CompletionResult]::new($prefix + $found.CompletionText, $found.ListItemText, 'ProviderContainer', $found.ToolTip)
            }
        }
    } elseif ($value -eq 'none' -and $word.StartsWith('-')) {
        foreach ($option in $options) {
            if ($option.Name.StartsWith($word, [System.StringComparison]::Ordinal)) {
                [System.Management.Automation.CompletionResult]::new($option.Name, $option.Name, 'ParameterName', $option.Brief)
            }
        }
    }
}
)";
    return out;
}

} // namespace kelvara::options
