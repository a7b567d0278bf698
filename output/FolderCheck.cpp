#include "output/FolderCheck.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvara {

namespace {

std::string workingDirectory()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// The path made absolute, with "." and empty components and trailing slashes
// dropped; ".." is kept, since it means something else behind a link.
std::string absolutePath(const std::string& given)
{
    const std::string joined =
        !given.empty() && given.front() == '/' ? given : workingDirectory() + "/" + given;
    std::string clean;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string part = joined.substr(start, end - start);
        if (!part.empty() && part != ".")
            clean += "/" + part;
        start = end + 1;
    }
    return clean.empty() ? "/" : clean;
}

std::string parentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

} // namespace

FolderChoice chooseIncludeFolder(const std::string& given)
{
    FolderChoice choice;
    choice.folder = absolutePath(given);
    const std::string quoted = "\"" + given + "\"";

    struct stat st {};
    if (given.empty() || ::stat(choice.folder.c_str(), &st) != 0) {
        const int error = given.empty() ? ENOENT : errno;
        if (error == ENOENT)
            choice.problem = "The folder " + quoted + " does not exist.";
        else if (error == ENOTDIR)
            choice.problem = quoted + " is not a folder.";
        else
            choice.problem = "The folder " + quoted + " cannot be opened: " + std::strerror(error) + ".";
        return choice;
    }
    if (S_ISREG(st.st_mode)) {
        choice.folder = parentOf(choice.folder);
    } else if (!S_ISDIR(st.st_mode)) {
        choice.problem = quoted + " is not a folder.";
        return choice;
    }
    if (::access(choice.folder.c_str(), W_OK | X_OK) != 0)
        choice.problem = "The folder \"" + choice.folder + "\" may not be written.";
    return choice;
}

} // namespace kelvara
