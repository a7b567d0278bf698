#include "options/OptionText.h"

#include <algorithm>
#include <stdexcept>

namespace kelvara::options {

namespace {

bool isMarkCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The column the briefs of optionList start in, the names before them.
constexpr std::size_t kBriefColumn = 30;
constexpr std::size_t kHelpIndent = 10;
constexpr std::size_t kWidth = 80;

} // namespace

std::string fillIn(std::string_view text, const Facts& facts)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t mark = text.find('@', at);
        if (mark == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, mark - at);
        std::size_t end = mark + 1;
        while (end < text.size() && isMarkCharacter(text[end]))
            ++end;
        if (end < text.size() && text[end] == '@') {
            const std::string_view name = text.substr(mark + 1, end - mark - 1);
            if (name.empty()) {
                out += '@';
            } else {
                const auto fact = facts.find(name);
                if (fact == facts.end())
                    throw std::invalid_argument("no fact @" + std::string(name) + "@");
                out += fact->second;
            }
            at = end + 1;
        } else {
            out += '@';
            at = mark + 1;
        }
    }
    return out;
}

std::vector<std::string> commandNames(const OptionSpec& spec)
{
    std::vector<std::string> names;
    for (const char letter : spec.shortNames)
        names.push_back(std::string("-") + letter);
    if (!spec.longName.empty())
        names.push_back("--" + std::string(spec.longName));
    return names;
}

std::vector<std::string> nameList(std::string_view names)
{
    std::vector<std::string> list;
    while (!names.empty()) {
        const std::size_t end = std::min(names.find(' '), names.size());
        if (end != 0)
            list.emplace_back(names.substr(0, end));
        names.remove_prefix(std::min(end + 1, names.size()));
    }
    return list;
}

std::string shownNames(const OptionSpec& spec)
{
    if (spec.isArgument())
        return std::string(spec.value);
    std::string text = spec.shortNames.empty() ? "    " : "";
    const std::vector<std::string> names = commandNames(spec);
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    if (!spec.value.empty())
        text += ' ';
    text += spec.value;
    return text;
}

std::string wrapped(std::string_view words, std::size_t width, std::string_view indent)
{
    std::string text;
    std::size_t lineLength = 0;
    while (!words.empty()) {
        const std::size_t end = std::min(words.find(' '), words.size());
        const std::string_view word = words.substr(0, end);
        words.remove_prefix(std::min(end + 1, words.size()));
        if (word.empty())
            continue;
        if (lineLength != 0 && lineLength + 1 + word.size() > width) {
            text += '\n';
            lineLength = 0;
        }
        if (lineLength == 0) {
            text += indent;
            lineLength = indent.size();
        } else {
            text += ' ';
            ++lineLength;
        }
        text += word;
        lineLength += word.size();
    }
    if (!text.empty())
        text += '\n';
    return text;
}

std::string optionList(std::span<const OptionSpec> specs, const Facts& facts)
{
    std::string out;
    for (const OptionSpec& spec : specs) {
        std::string line = "  " + shownNames(spec);
        line += line.size() + 2 <= kBriefColumn ? std::string(kBriefColumn - line.size(), ' ') : "  ";
        out += line + fillIn(spec.brief, facts) + "\n";
    }
    return out;
}

std::string fullHelp(const OptionSpec& spec, const Facts& facts)
{
    std::string help = fillIn(spec.help, facts);
    if (!spec.defaultText.empty())
        help += " The default is \"" + fillIn(spec.defaultText, facts) + "\".";
    return help;
}

std::string optionDescriptions(std::span<const OptionSpec> specs, const Facts& facts)
{
    std::string out;
    for (const OptionSpec& spec : specs) {
        if (!out.empty())
            out += "\n";
        out += "  " + shownNames(spec) + "\n";
        out += wrapped(fullHelp(spec, facts), kWidth, std::string(kHelpIndent, ' '));
    }
    return out;
}

std::string scdocEscaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '*' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string scdocParagraph(std::string_view text)
{
    const std::string lines = wrapped(scdocEscaped(text), 72, "\t");
    // A line that begins with a dash would start a list.
    std::string out;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = lines.find('\n', at) + 1;
        std::string line = lines.substr(at, end - at);
        if (line.starts_with("\t-"))
            line.insert(line.begin() + 1, '\\');
        out += line;
        at = end;
    }
    return out;
}

std::string manPageOptions(std::span<const OptionSpec> specs, const Facts& facts)
{
    std::string out;
    for (const OptionSpec& spec : specs) {
        if (!out.empty())
            out += "\n";
        const std::vector<std::string> names = commandNames(spec);
        for (std::size_t i = 0; i < names.size(); ++i)
            out += (i == 0 ? "*" : ", *") + scdocEscaped(names[i]) + "*";
        if (!spec.value.empty())
            out += std::string(names.empty() ? "" : " ") + "_" + scdocEscaped(spec.value) + "_";
        out += '\n';
        out += scdocParagraph(fullHelp(spec, facts));
    }
    return out;
}

} // namespace kelvara::options
