#include "options/DocTools.h"

#include "disk/PosixIncludeWriter.h"
#include "output/IncludeNames.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelvara::options {

void addFileFacts(Facts& facts)
{
    facts["TEMPORARY_NAME"] = PosixIncludeWriter::temporaryName("<name>");
    facts["TEMPORARY_EXAMPLE"] = PosixIncludeWriter::temporaryName(kIfTableFile);
}

void addArgumentFacts(Facts& facts, const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        const std::size_t equals = argument.find('=');
        if (equals == std::string::npos || equals == 0)
            throw std::runtime_error("not NAME=VALUE: " + argument);
        facts[argument.substr(0, equals)] = argument.substr(equals + 1);
    }
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return text.str();
}

void writeText(const std::string& path, std::string_view text, bool crlf)
{
    std::string bytes;
    for (const char c : text) {
        if (c == '\n' && crlf)
            bytes += '\r';
        bytes += c;
    }
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

std::string scdocDefinitions(const Definitions& definitions)
{
    std::string out;
    for (const auto& [term, text] : definitions) {
        if (!out.empty())
            out += "\n";
        out += "*" + scdocEscaped(term) + "*\n" + scdocParagraph(text);
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

std::string plainDefinitions(const Definitions& definitions)
{
    std::string out;
    for (const auto& [term, text] : definitions) {
        if (!out.empty())
            out += "\n";
        out += "  " + term + "\n" + wrapped(text, 78, "      ");
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

std::string scdocSection(std::string_view page, ScdocHeading heading)
{
    const std::string line = "\n# " + std::string(heading.name) + "\n";
    const std::size_t start = page.find(line);
    if (start == std::string_view::npos)
        throw std::runtime_error("no section " + std::string(heading.name));
    const std::size_t from = start + line.size();
    const std::size_t end = std::min(page.find("\n# ", from), page.size());
    std::string_view section = page.substr(from, end - from);
    while (section.starts_with('\n'))
        section.remove_prefix(1);
    while (section.ends_with('\n'))
        section.remove_suffix(1);
    return std::string(section);
}

std::string plainText(std::string_view scdoc)
{
    std::string out;
    bool code = false;
    std::size_t at = 0;
    while (at < scdoc.size()) {
        const std::size_t end = std::min(scdoc.find('\n', at), scdoc.size());
        std::string_view line = scdoc.substr(at, end - at);
        at = end + 1;
        if (line == "```") {
            code = !code;
            continue;
        }
        if (code) {
            out += "    " + std::string(line) + "\n";
            continue;
        }
        std::string plain = line.starts_with('\t') ? "    " : "";
        if (line.starts_with('\t'))
            line.remove_prefix(1);
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size())
                plain += line[++i];
            else if (line[i] != '*' &&
                     !(line[i] == '_' && (i == 0 || i + 1 == line.size() ||
                                          !std::isalnum(static_cast<unsigned char>(line[i - 1])) ||
                                          !std::isalnum(static_cast<unsigned char>(line[i + 1])))))
                plain += line[i];
        }
        out += plain + "\n";
    }
    return out;
}

} // namespace kelvara::options
