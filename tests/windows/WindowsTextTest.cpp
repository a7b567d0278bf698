// UTF-8 and UTF-16 on Windows, and the folder check of the window's folder
// argument on the real Win32 calls.

#include "process/FolderCheck.h"
#include "tests/support/TestNames.h"
#include "text/WideText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <windows.h>

namespace kelvara {
namespace {

using test::PrintTo;

struct TextCase {
    const char* name;
    std::string utf8;
    std::wstring utf16;
};

class WideTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(WideTextTest, ConvertsBothWays)
{
    EXPECT_EQ(toUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(toUtf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WideTextTest,
    testing::Values(TextCase{"empty", "", L""}, TextCase{"ascii", "iftable.inc", L"iftable.inc"},
                    TextCase{"umlaut", "Z\xc3\xa4hler", L"Z\u00e4hler"},
                    TextCase{"beyond_the_bmp", "\xf0\x9f\x93\x9f", L"\U0001F4DF"},
                    TextCase{"nul_inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)}),
    test::RowName());

TEST(WideTextTest, InvalidBytesAndLoneSurrogatesBecomeTheReplacementCharacter)
{
    EXPECT_EQ(toUtf16("10\xff"), L"10\ufffd");
    EXPECT_EQ(toUtf8(std::wstring(1, wchar_t(0xd800))), "\xef\xbf\xbd");
}

class FolderCheckTest : public testing::Test {
  protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  (L"kelvara-folder-check-\u00e4-" + std::to_wstring(::GetCurrentProcessId()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string utf8(const std::filesystem::path& path) const { return toUtf8(path.wstring()); }

    std::filesystem::path folder_;
};

TEST_F(FolderCheckTest, FolderIsTakenWithItsFullPath)
{
    const FolderChoice choice = chooseIncludeFolder(utf8(folder_) + "\\");
    EXPECT_EQ(choice.problem, "");
    EXPECT_EQ(choice.folder, utf8(folder_));
}

TEST_F(FolderCheckTest, FileStandsForItsFolder)
{
    std::ofstream(folder_ / "counter.asm") << "nop\r\n";
    const FolderChoice choice = chooseIncludeFolder(utf8(folder_ / "counter.asm"));
    EXPECT_EQ(choice.problem, "");
    EXPECT_EQ(choice.folder, utf8(folder_));
}

TEST_F(FolderCheckTest, MissingFolderIsNamedAsGiven)
{
    const std::string given = utf8(folder_ / "gone");
    EXPECT_EQ(chooseIncludeFolder(given).problem, "The folder \"" + given + "\" does not exist.");
    EXPECT_EQ(chooseIncludeFolder("").problem, "The folder \"\" does not exist.");
}

} // namespace
} // namespace kelvara
