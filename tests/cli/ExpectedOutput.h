#pragma once

// The companion's output as checked in: one file per row and kind of output
// under tests/cli/expected/, read as a diff in review. `make expected`
// writes them anew from the program as it is (KELVARA_WRITE_EXPECTED=1).

#include "tests/cli/CliRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kelvara::test {

// The text with this machine's working directory (as the program names it,
// and as JSON writes that name) in place of "<folder>", so that one file
// serves every machine and the Windows build.
inline std::string withFolderNamed(std::string text)
{
    const auto replaceAll = [&text](const std::string& from, const std::string& to) {
        if (from.empty())
            return;
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    const std::string folder = cliWorkingDirectory();
    std::string escaped;
    for (const char c : folder) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    replaceAll(escaped, "<folder>");
    replaceAll(folder, "<folder>");
    return text;
}

// Fails the test, at the caller's line, unless `actual` is the text of the
// checked-in file `name` (under tests/cli/expected/), where no file stands
// for no text; writes it instead (removes it for no text) when
// KELVARA_WRITE_EXPECTED is set.
inline void expectSameAsFile(const std::string& actual, const std::string& name,
                             const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    const std::filesystem::path path =
        std::filesystem::path(KELVARA_SOURCE_DIR) / "tests/cli/expected" / name;
    if (std::getenv("KELVARA_WRITE_EXPECTED") != nullptr) {
        std::error_code error;
        if (actual.empty()) {
            std::filesystem::remove(path, error);
            return;
        }
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary);
        out << actual;
        if (!out)
            ADD_FAILURE_AT(file, line) << "cannot write " << path;
        return;
    }
    std::ostringstream expected;
    if (std::ifstream in(path, std::ios::binary); in)
        expected << in.rdbuf();
    if (actual != expected.str())
        ADD_FAILURE_AT(file, line) << "the output differs from " << path
                                   << " (make expected writes it anew)\n"
                                   << "  actual:\n"
                                   << actual << "\n  expected:\n"
                                   << expected.str();
}

} // namespace kelvara::test
