// Reading a folder's include files back, for the check of a press's files
// against them.

#include "disk/WindowsIncludeWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kelvara {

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

} // namespace

PresentFile WindowsIncludeWriter::readFile(const std::string& folder, std::string_view name) const
{
    PresentFile file;
    const std::filesystem::path path = pathOf(folder, name);
    std::error_code error;
    const auto own = std::filesystem::symlink_status(path, error);
    if (own.type() == std::filesystem::file_type::not_found)
        return file;
    if (std::filesystem::is_symlink(own)) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        file.link = error ? std::string() : utf8(target);
    }
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) {
        file.kind = PresentFile::Kind::Problem;
        file.problem = "it is a folder";
        return file;
    }
    if (!std::filesystem::is_regular_file(status)) {
        file.kind = PresentFile::Kind::Problem;
        file.problem = "it is not a plain file";
        return file;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.kind = PresentFile::Kind::Problem;
        file.problem = "it may not be read";
        return file;
    }
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    file.kind = PresentFile::Kind::Plain;
    return file;
}

} // namespace kelvara
