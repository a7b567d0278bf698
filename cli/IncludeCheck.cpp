#include "cli/IncludeCheck.h"

#include "cli/PressOutput.h"
#include "cli/ProjectNames.h"
#include "output/MemoryIncludeWriter.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#include <iterator>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvara::cli {

namespace {

std::filesystem::path pathOf(const std::string& folder, std::string_view name)
{
    const std::u8string bytes(name.begin(), name.end());
    if (folder.empty())
        return std::filesystem::path(bytes);
    const std::u8string dir(folder.begin(), folder.end());
    return std::filesystem::path(dir) / std::filesystem::path(bytes);
}

std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

[[maybe_unused]] std::string readProblem(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "it may not be read";
    case ELOOP:
        return "its links lead round in a circle";
    case ENOTDIR:
        return "a part of its path is not a folder";
    default:
        return "it cannot be read (I/O error " + std::to_string(error) + ")";
    }
}

// The file's bytes through an open that never waits (a FIFO would) and that
// is checked to be a plain file before anything is read.
void readPlainFile(const std::filesystem::path& path, FolderFile& file)
{
#ifdef _WIN32
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) {
        file.kind = FolderFile::Kind::Problem;
        file.problem = "it is a folder";
        return;
    }
    if (!std::filesystem::is_regular_file(status)) {
        file.kind = FolderFile::Kind::Problem;
        file.problem = "it is not a plain file";
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.kind = FolderFile::Kind::Problem;
        file.problem = "it may not be read";
        return;
    }
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    file.kind = FolderFile::Kind::Plain;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            file.kind = FolderFile::Kind::Missing;
            return;
        }
        file.kind = FolderFile::Kind::Problem;
        file.problem = readProblem(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        file.kind = FolderFile::Kind::Problem;
        file.problem = folder ? "it is a folder" : "it is not a plain file";
        return;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            file.kind = FolderFile::Kind::Problem;
            file.problem = readProblem(error);
            return;
        }
        if (got == 0)
            break;
        file.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    file.kind = FolderFile::Kind::Plain;
#endif
}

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

std::string_view stateName(CheckedFile::State state)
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

} // namespace

FolderFile readFolderFile(const std::string& folder, std::string_view name)
{
    FolderFile file;
    const std::filesystem::path path = pathOf(folder, name);
    std::error_code error;
    const auto own = std::filesystem::symlink_status(path, error);
    if (own.type() == std::filesystem::file_type::not_found) {
        file.kind = FolderFile::Kind::Missing;
        return file;
    }
    if (std::filesystem::is_symlink(own)) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        file.link = error ? std::string() : utf8(target);
    }
    readPlainFile(path, file);
    return file;
}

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

int CheckReport::exitStatus() const
{
    if (press.exitStatus() != kExitDone)
        return kExitError;
    int status = kExitDone;
    for (const CheckedFile& file : files) {
        if (file.state == CheckedFile::State::Unreadable)
            return kExitError;
        if (file.state != CheckedFile::State::Same)
            status = kExitRefused;
    }
    return status;
}

CheckReport runCheck(const CliOptions& options, char32_t decimalSeparator)
{
    CheckReport report;
    MemoryIncludeWriter memory;
    report.press = runPress(options, decimalSeparator, memory);
    if (report.press.exitStatus() != kExitDone)
        return report;
    for (const IncludeFile& made : memory.files()) {
        CheckedFile checked;
        checked.name = made.name;
        const FolderFile present = readFolderFile(options.dir, made.name);
        checked.link = present.link;
        switch (present.kind) {
        case FolderFile::Kind::Missing:
            checked.state = CheckedFile::State::Missing;
            break;
        case FolderFile::Kind::Problem:
            checked.state = CheckedFile::State::Unreadable;
            checked.problem = present.problem;
            break;
        case FolderFile::Kind::Plain:
            if (present.bytes == made.bytes) {
                checked.state = CheckedFile::State::Same;
                break;
            }
            checked.state = CheckedFile::State::Differs;
            if (withoutCarriageReturns(present.bytes) == withoutCarriageReturns(made.bytes))
                checked.note = "only the line ends differ: the press ends every line with CR LF";
            else
                checked.diff = changedLines(present.bytes, made.bytes);
            if (!checked.note && checked.diff.empty())
                checked.note = "only the end of the last line differs";
            break;
        }
        report.files.push_back(std::move(checked));
    }
    return report;
}

std::string checkText(const CheckReport& report)
{
    if (report.press.exitStatus() != kExitDone) {
        // The press's own lines: its passes and messages; it has no files.
        PressReport press = report.press;
        press.files.clear();
        return pressText(press);
    }
    std::string text;
    for (const CheckedFile& file : report.files) {
        if (file.state == CheckedFile::State::Unreadable)
            continue;
        text += std::string(stateName(file.state)) + "=" + file.name;
        if (file.link)
            text += " link=" + *file.link;
        text += '\n';
        if (file.note)
            text += "  " + *file.note + "\n";
        for (const std::string& line : file.diff)
            text += "  " + line + "\n";
    }
    return text;
}

std::string checkErrorText(const CheckReport& report)
{
    if (report.press.exitStatus() != kExitDone) {
        std::string text = pressErrorText(report.press);
        return text + std::string(kProgramName) + ": the press makes no include files to compare\n";
    }
    std::string text;
    for (const CheckedFile& file : report.files)
        if (file.state == CheckedFile::State::Unreadable)
            text += std::string(kProgramName) + ": cannot check \"" + file.name + "\" in the folder \"" +
                    report.press.folder + "\": " + file.problem + "\n";
    return text;
}

std::string checkJson(const CheckReport& report, const std::vector<std::string>& warnings)
{
    Json files = Json::array();
    Json error = report.press.error
                     ? errorJson(*report.press.error, report.press.errorFile, report.press.folder)
                     : Json(nullptr);
    for (const CheckedFile& file : report.files) {
        files.push_back({{"name", file.name},
                         {"state", stateName(file.state)},
                         {"link", file.link ? Json(*file.link) : Json(nullptr)},
                         {"diff", file.diff},
                         {"note", file.note ? Json(*file.note) : Json(nullptr)}});
        if (file.state == CheckedFile::State::Unreadable && error.is_null())
            error = {{"message", file.problem},
                     {"text", "cannot check \"" + file.name + "\": " + file.problem},
                     {"file", file.name},
                     {"folder", report.press.folder}};
    }
    Json passes = Json::array();
    for (const auto& outcome : report.press.passes)
        passes.push_back({{"pass", passName(outcome.pass)},
                          {"target", outcome.target},
                          {"found", outcome.result.found},
                          {"constants", constantsJson(outcome.pass, outcome.result)}});
    const Json object = {
        {"project",
         {{"index", static_cast<int>(report.press.project)}, {"name", projectName(report.press.project)}}},
        {"folder", report.press.folder},
        {"passes", passes},
        {"files", files},
        {"messages", report.press.messages},
        {"warnings", warnings},
        {"error", error},
        {"exit_status", report.exitStatus()},
    };
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace kelvara::cli
