/*
 * Runs the press into memory and compares the include files it produced with those in the folder,
 * then reports the outcome as text, error text or JSON. runCheck drives it: the press fills a
 * memory writer, and the comparison gets a callback that reads a folder file by name. Reading
 * never throws for a bad file but records its kind, bytes, link and problem in a FolderFile. The
 * text reports share the files between them: unreadable ones go to checkErrorText, all others to
 * checkText, while checkJson lists both sorts.
 */
#include "cli/IncludeCheck.h"

#include "cli/PressOutput.h"
#include "cli/ProjectNames.h"
#include "output/MemoryIncludeWriter.h"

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

// Going through u8string makes the library take the bytes as UTF-8 on every platform; a plain char
// string would be read in the system's code page on Windows. An empty folder leaves the bare name,
// which resolves against the working directory.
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

// Only the POSIX branch below calls this, hence the attribute that keeps a Windows build free of
// an unused-function warning.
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
    // This status follows links, so a link to a folder counts as a folder. With the error_code
    // overload a failure does not throw; it yields a type that is neither folder nor regular file
    // and ends as a problem below.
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
    // O_NONBLOCK lets the open of a FIFO without a writer return at once. O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // The caller has already seen an entry under this name, so ENOENT here means a link whose
        // target is gone, or a file removed in between. Both count as missing, not as a problem.
        if (errno == ENOENT) {
            file.kind = FolderFile::Kind::Missing;
            return;
        }
        file.kind = FolderFile::Kind::Problem;
        file.problem = readProblem(errno);
        return;
    }
    struct stat info {};
    // The type is taken from the open descriptor, not from the path, so it belongs to the very
    // file that is read even if the name is replaced meanwhile. When fstat fails, info is still
    // all zero and the problem reads "not a plain file".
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
        // A signal that interrupts the read before any byte arrived is no failure; the read is
        // simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // close may change errno, so the read's error is kept before the descriptor is
            // released.
            const int error = errno;
            ::close(fd);
            file.kind = FolderFile::Kind::Problem;
            file.problem = readProblem(error);
            return;
        }
        // Zero bytes mean the end of the file. An empty file therefore ends as Plain with no
        // bytes, which differs from Missing.
        if (got == 0)
            break;
        file.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    file.kind = FolderFile::Kind::Plain;
#endif
}

} // namespace

FolderFile readFolderFile(const std::string& folder, std::string_view name)
{
    FolderFile file;
    const std::filesystem::path path = pathOf(folder, name);
    std::error_code error;
    // symlink_status looks at the name itself, not at what it points to. A dangling link thus
    // passes this test and gets its target recorded before readPlainFile finds nothing behind it.
    const auto own = std::filesystem::symlink_status(path, error);
    if (own.type() == std::filesystem::file_type::not_found) {
        file.kind = FolderFile::Kind::Missing;
        return file;
    }
    // The link is noted before the read, so a report can show it whatever the read brings. A link
    // that cannot be resolved leaves an empty text, which still marks the file as a link.
    if (std::filesystem::is_symlink(own)) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        file.link = error ? std::string() : utf8(target);
    }
    readPlainFile(path, file);
    return file;
}

CheckReport runCheck(const CliOptions& options, char32_t decimalSeparator)
{
    CheckReport report;
    MemoryIncludeWriter memory;
    // The press must run before the comparison, since memory.files() holds nothing until then.
    // Whether it ended in an error is passed on too.
    report.press = runPress(options, decimalSeparator, memory);
    report.check =
        checkIncludeFiles(report.press.passes, report.press.error.has_value(), memory.files(),
                          [&](std::string_view name) { return readFolderFile(options.dir, name); });
    return report;
}

std::string checkText(const CheckReport& report)
{
    // An incomplete press has nothing to compare, so its own text is printed instead. The file
    // steps and the nearest crystals are taken out of a copy, which leaves the report intact for
    // the other printers.
    if (!report.check.pressComplete) {
        // The press's own lines: its passes and messages; it has no files.
        PressReport press = report.press;
        std::erase_if(press.steps, [](const PressStep& step) { return step.kind == PressStep::Kind::File; });
        press.nearest.reset();
        return pressText(press);
    }
    std::string text;
    for (const CheckedFile& file : report.check.files) {
        if (file.state == CheckedFile::State::Unreadable)
            continue;
        text += std::string(checkStateName(file.state)) + "=" + file.name;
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
    // The press's error, if it has one, comes first; the line about having no files to compare
    // follows in either case.
    if (!report.check.pressComplete) {
        std::string text = pressErrorText(report.press);
        return text + std::string(kProgramName) + ": " + std::string(kNoFilesToCompare) + "\n";
    }
    std::string text;
    for (const CheckedFile& file : report.check.files)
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
    for (const CheckedFile& file : report.check.files) {
        files.push_back({{"name", file.name},
                         {"state", checkStateName(file.state)},
                         {"link", file.link ? Json(*file.link) : Json(nullptr)},
                         {"diff", file.diff},
                         {"note", file.note ? Json(*file.note) : Json(nullptr)}});
        // Only the first unreadable file fills "error", and a press error already there takes
        // precedence. Later ones still show by their state in "files".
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
        {"messages", report.press.informationTexts()},
        {"warnings", warnings},
        {"error", error},
        {"exit_status", report.exitStatus()},
    };
    // File names, links and diff lines can hold bytes that are not valid UTF-8. The default
    // handler would throw on them; this one puts the replacement character in their place.
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace kelvara::cli
