/*
 * Holds one press's files in a folder made afresh on construction and removed on destruction.
 */
#include "web/PressFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kelvara::web {

namespace {

constexpr const char* kFolder = "/press";

} // namespace

PressFiles::PressFiles()
{
    std::filesystem::remove_all(kFolder);
    std::filesystem::create_directory(kFolder);
    folder_.path = kFolder;
}

PressFiles::~PressFiles()
{
    // Taking an error_code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(kFolder, ignored);
}

std::string PressFiles::bytesOf(std::string_view name) const
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(folder_.pathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace kelvara::web
