#include "press/IncludeComparison.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace kelvara {

namespace {

// The file's lines, each with what ends it but the LF.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view shown(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// "a" for one line, "a,b" else; a range of no lines names the line before it.
std::string hunkRange(std::size_t start, std::size_t count)
{
    if (count == 1)
        return std::to_string(start + 1);
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

std::string withoutCarriageReturns(std::string_view text)
{
    std::string plain;
    std::copy_if(text.begin(), text.end(), std::back_inserter(plain), [](char c) { return c != '\r'; });
    return plain;
}

// The text without what ends its last line (LF, CR LF or CR), if anything does.
std::string_view withoutLastLineEnd(std::string_view text)
{
    if (text.ends_with('\n'))
        text.remove_suffix(1);
    if (text.ends_with('\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string_view checkStateName(CheckedFile::State state)
{
    switch (state) {
    case CheckedFile::State::Same:
        return "same";
    case CheckedFile::State::Differs:
        return "differs";
    case CheckedFile::State::Missing:
        return "missing";
    case CheckedFile::State::Unreadable:
        return "unreadable";
    }
    return "";
}

int IncludeCheck::exitStatus() const
{
    if (!pressComplete)
        return kCheckFailed;
    int status = kCheckSame;
    for (const CheckedFile& file : files) {
        if (file.state == CheckedFile::State::Unreadable)
            return kCheckFailed;
        if (file.state != CheckedFile::State::Same)
            status = kCheckDiffers;
    }
    return status;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): before, then after, as a diff takes them
std::vector<std::string> changedLines(std::string_view before, std::string_view after)
{
    const std::vector<std::string_view> a = linesOf(before);
    const std::vector<std::string_view> b = linesOf(after);
    // The longest common subsequence of the lines, from the ends backwards.
    std::vector<std::vector<std::uint32_t>> common(a.size() + 1, std::vector<std::uint32_t>(b.size() + 1));
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            common[i][j] =
                a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<std::string> lines;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i;
            ++j;
            continue;
        }
        // A hunk: the lines up to the next common one.
        const std::size_t fromA = i;
        const std::size_t fromB = j;
        while ((i < a.size() || j < b.size()) && !(i < a.size() && j < b.size() && a[i] == b[j])) {
            if (j == b.size() || (i < a.size() && common[i + 1][j] >= common[i][j + 1]))
                ++i;
            else
                ++j;
        }
        lines.push_back("@@ -" + hunkRange(fromA, i - fromA) + " +" + hunkRange(fromB, j - fromB) + " @@");
        for (std::size_t k = fromA; k < i; ++k)
            lines.push_back(std::string(1, '-').append(shown(a[k])));
        for (std::size_t k = fromB; k < j; ++k)
            lines.push_back(std::string(1, '+').append(shown(b[k])));
    }
    return lines;
}

IncludeCheck checkIncludeFiles(const PressOutcome& press, const PresentFiles& present)
{
    IncludeCheck check;
    check.pressComplete = press.everyPassFound();
    if (!check.pressComplete)
        return check;
    for (const IncludeFile& file : press.files) {
        CheckedFile checked;
        checked.name = file.name;
        const PresentFile there = present(file.name);
        checked.link = there.link;
        switch (there.kind) {
        case PresentFile::Kind::Missing:
            checked.state = CheckedFile::State::Missing;
            break;
        case PresentFile::Kind::Problem:
            checked.state = CheckedFile::State::Unreadable;
            checked.problem = there.problem;
            break;
        case PresentFile::Kind::Plain:
            if (there.bytes == file.bytes) {
                checked.state = CheckedFile::State::Same;
                break;
            }
            checked.state = CheckedFile::State::Differs;
            if (withoutCarriageReturns(there.bytes) == withoutCarriageReturns(file.bytes))
                checked.note = std::string(kOnlyLineEndsDiffer);
            else if (withoutLastLineEnd(there.bytes) == withoutLastLineEnd(file.bytes))
                checked.note = std::string(kOnlyLastLineEndDiffers);
            else
                checked.diff = changedLines(there.bytes, file.bytes);
            if (!checked.note && checked.diff.empty())
                checked.note = std::string(kOnlyLastLineEndDiffers);
            break;
        }
        check.files.push_back(std::move(checked));
    }
    return check;
}

} // namespace kelvara
