// The Windows writer, on the real Win32 calls (run under wine by `make
// test-windows`): what it keeps, what it refuses and with which message, and
// the folder's hold.

#include "disk/WindowsIncludeWriter.h"
#include "errors/KelvaraError.h"
#include "tests/support/TestNames.h"
#include "text/WideText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace kelvara {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

const std::string kOld = "; old\r\n";
const std::string kNew = "T1 equ .42\r\nT2 equ .210\r\n";

// A folder of its own for each test, under the system's temporary folder.
class WriterTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / (std::string("kelvara-") + info->test_suite_name() + "-" +
                                               info->name() + "-" + std::to_string(::GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string folder() const { return toUtf8(folder_.wstring()); }
    fs::path pathOf(const char* name) const { return folder_ / name; }

    void put(const char* name, const std::string& bytes) const
    {
        std::ofstream(pathOf(name), std::ios::binary) << bytes;
    }
    std::optional<std::string> read(const char* name) const
    {
        std::ifstream file(pathOf(name), std::ios::binary);
        if (!file)
            return std::nullopt;
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // One press's file: hold, begin, commit.
    void write(const char* name, const std::string& bytes)
    {
        auto hold = writer_.tryHold(folder());
        ASSERT_NE(hold, nullptr);
        hold->begin(name)->commit(bytes);
        hold->finish();
    }

    // The message of the error that writing the file raises, or "" when none.
    std::string errorOf(const char* name, const std::string& bytes)
    {
        try {
            write(name, bytes);
        } catch (const KelvaraError& error) {
            return error.message();
        }
        return "";
    }

    fs::path folder_;
    WindowsIncludeWriter writer_;
};

TEST_F(WriterTest, NewFileAppearsWholeAndAlone)
{
    write("iftable.inc", kNew);
    EXPECT_EQ(read("iftable.inc"), kNew);
    EXPECT_EQ(entries(), std::vector<std::string>{"iftable.inc"});
}

TEST_F(WriterTest, ReplacedFileGetsTheNewBytesAndNoTemporaryStays)
{
    put("z4led.inc", kOld + kOld + kOld);
    write("z4led.inc", kNew);
    EXPECT_EQ(read("z4led.inc"), kNew);
    EXPECT_EQ(entries(), std::vector<std::string>{"z4led.inc"});
}

// A file begun but not committed keeps its earlier text.
TEST_F(WriterTest, UncommittedFileKeepsItsText)
{
    put("z4lcd.inc", kOld);
    {
        auto hold = writer_.tryHold(folder());
        ASSERT_NE(hold, nullptr);
        auto pending = hold->begin("z4lcd.inc");
        auto other = hold->begin("iftable.inc");
    }
    EXPECT_EQ(read("z4lcd.inc"), kOld);
    EXPECT_EQ(entries(), std::vector<std::string>{"z4lcd.inc"});
}

// A press that ends with an error (its hold dropped without finish()) leaves
// the folder as it found it: the file it replaced comes back with its text,
// the file it added goes, and neither a temporary nor an earlier file's name
// is left; one that finishes keeps its files and no earlier name.
TEST_F(WriterTest, HoldDroppedWithoutFinishPutsTheFolderBack)
{
    put("iftable.inc", kOld);
    put("z4led.inc", kOld);
    put("t1234led.inc", kOld);
    ASSERT_NE(::SetFileAttributesW(pathOf("t1234led.inc").c_str(), FILE_ATTRIBUTE_READONLY), 0);
    std::string error;
    {
        auto hold = writer_.tryHold(folder());
        ASSERT_NE(hold, nullptr);
        hold->begin("iftable.inc")->commit(kNew);
        hold->begin("z4lcd.inc")->commit(kNew);
        hold->begin("iftable.inc")->commit(kNew + kNew); // again: the first earlier text stays
        EXPECT_EQ(read("iftable.inc"), kNew + kNew);
        try {
            hold->begin("t1234led.inc"); // read-only: the press ends here
        } catch (const KelvaraError& refused) {
            error = refused.message();
        }
    }
    EXPECT_EQ(error, "File access denied");
    EXPECT_EQ(read("iftable.inc"), kOld);
    EXPECT_EQ(read("z4led.inc"), kOld);
    EXPECT_EQ(read("t1234led.inc"), kOld);
    EXPECT_EQ(entries(), (std::vector<std::string>{"iftable.inc", "t1234led.inc", "z4led.inc"}));

    ::SetFileAttributesW(pathOf("t1234led.inc").c_str(), FILE_ATTRIBUTE_NORMAL);
    {
        auto hold = writer_.tryHold(folder());
        ASSERT_NE(hold, nullptr);
        hold->begin("iftable.inc")->commit(kNew);
        hold->begin("z4lcd.inc")->commit(kNew);
        hold->finish();
    }
    EXPECT_EQ(read("iftable.inc"), kNew);
    EXPECT_EQ(read("z4lcd.inc"), kNew);
    EXPECT_EQ(entries(), (std::vector<std::string>{"iftable.inc", "t1234led.inc", "z4lcd.inc", "z4led.inc"}));
}

struct RefusalCase {
    const char* name;
    enum { ReadOnlyFile, FolderInPlace, MissingFolder } setup;
    std::string message;
};

class WriterRefusalTest : public WriterTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(WriterRefusalTest, EndsWithTheMessageOfTheCauseAndKeepsTheFile)
{
    const RefusalCase& c = GetParam();
    std::string folderText = folder();
    if (c.setup == RefusalCase::ReadOnlyFile) {
        put("t1234led.inc", kOld);
        ASSERT_NE(::SetFileAttributesW(pathOf("t1234led.inc").c_str(), FILE_ATTRIBUTE_READONLY), 0);
    } else if (c.setup == RefusalCase::FolderInPlace) {
        fs::create_directory(pathOf("t1234led.inc"));
    }
    try {
        const std::string where = c.setup == RefusalCase::MissingFolder ? folderText + "\\gone" : folderText;
        auto hold = writer_.tryHold(where);
        ASSERT_NE(hold, nullptr);
        hold->begin("t1234led.inc")->commit(kNew);
        FAIL() << "no error";
    } catch (const KelvaraError& error) {
        EXPECT_EQ(error.message(), c.message);
    }
    if (c.setup == RefusalCase::ReadOnlyFile) {
        EXPECT_EQ(read("t1234led.inc"), kOld);
        EXPECT_NE(::GetFileAttributesW(pathOf("t1234led.inc").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    }
    EXPECT_LE(entries().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, WriterRefusalTest,
    testing::Values(RefusalCase{"read_only_file", RefusalCase::ReadOnlyFile, "File access denied"},
                    RefusalCase{"folder_in_the_files_place", RefusalCase::FolderInPlace,
                                "File access denied"},
                    RefusalCase{"missing_folder", RefusalCase::MissingFolder, "File not found"}),
    test::RowName());

// Another program writing the file: the press ends as it would have when
// opening it for writing, with the sharing violation's number.
TEST_F(WriterTest, FileOpenForWritingElsewhereIsASharingViolation)
{
    put("iftable.inc", kOld);
    const HANDLE other = ::CreateFileW(pathOf("iftable.inc").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(errorOf("iftable.inc", kNew), "I/O error 32");
    ::CloseHandle(other);
    EXPECT_EQ(read("iftable.inc"), kOld);
}

// Every name of a file with several sees the new text.
TEST_F(WriterTest, FileWithSeveralNamesIsWrittenInPlace)
{
    put("t123uled.inc", kOld);
    ASSERT_NE(::CreateHardLinkW(pathOf("second.inc").c_str(), pathOf("t123uled.inc").c_str(), nullptr), 0);
    write("t123uled.inc", kNew);
    EXPECT_EQ(read("t123uled.inc"), kNew);
    EXPECT_EQ(read("second.inc"), kNew);
}

// The temporaries and earlier files a killed press left are removed by the
// next press that holds the folder, for every include file's name; look-alikes
// stay.
TEST_F(WriterTest, HoldingTheFolderRemovesStaleTemporaries)
{
    for (const char* stale : {".t123uled.inc.kelvara.tmp", ".z4lcd.inc.kelvara.tmp",
                              ".iftable.inc.kelvara.tmp", ".iftable.inc.kelvara.old"})
        put(stale, "half");
    for (const char* mine : {".t123uled.inc.other.tmp", ".notes.txt.kelvara.tmp", "t123uled.inc"})
        put(mine, kOld);
    {
        auto hold = writer_.tryHold(folder());
        ASSERT_NE(hold, nullptr);
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{".notes.txt.kelvara.tmp", ".t123uled.inc.other.tmp",
                                                   "t123uled.inc"}));
}

// While one press holds the folder, another (here on another thread, as a
// second process would) gets no hold, also through another spelling of the
// same folder; once the first lets go, it does.
TEST_F(WriterTest, OnePressHoldsTheFolderAtATime)
{
    auto hold = writer_.tryHold(folder());
    ASSERT_NE(hold, nullptr);
    const auto tryOther = [this](const std::string& where) {
        bool held = false;
        std::thread([&] {
            WindowsIncludeWriter other;
            held = other.tryHold(where) != nullptr;
        }).join();
        return held;
    };
    EXPECT_FALSE(tryOther(folder()));
    EXPECT_FALSE(tryOther(folder() + "\\.\\"));
    hold.reset();
    EXPECT_TRUE(tryOther(folder()));
}

// One argument as the command line carries it (the rules of CommandLineToArgvW).
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

struct CliRun {
    DWORD status = 0;
    std::string err;
};

// Runs kelvara-cli.exe, which is built beside this program, and waits for it;
// its stderr goes to `errFile`.
CliRun runCli(const std::vector<std::wstring>& args, const fs::path& errFile)
{
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = quoted((fs::path(self).parent_path() / L"kelvara-cli.exe").wstring());
    for (const auto& arg : args)
        line += L" " + quoted(arg);

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE err = ::CreateFileW(errFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = err;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    CliRun run;
    if (err == INVALID_HANDLE_VALUE || ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0,
                                                        nullptr, nullptr, &startup, &process) == 0) {
        ADD_FAILURE() << "cannot start kelvara-cli.exe: " << ::GetLastError();
        run.status = ~DWORD{0};
        return run;
    }
    ::WaitForSingleObject(process.hProcess, 120'000);
    ::GetExitCodeProcess(process.hProcess, &run.status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(err);
    std::ifstream file(errFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    run.err = bytes.str();
    return run;
}

// Another process's press into a held folder waits its while, then ends with
// the busy error naming the folder, having written nothing; once the folder is
// let go, the same press writes its set.
TEST_F(WriterTest, PressOfAnotherProcessWaitsForTheHeldFolder)
{
    const fs::path output = folder_ / L"counter \u00e4";
    fs::create_directory(output);
    const fs::path log = folder_ / "err.txt";
    const std::vector<std::wstring> args = {L"--project=all-led", L"--dir", output.wstring()};

    auto hold = writer_.tryHold(toUtf8(output.wstring()));
    ASSERT_NE(hold, nullptr);
    const CliRun busy = runCli(args, log);
    EXPECT_EQ(busy.status, 2u);
    EXPECT_EQ(busy.err,
              "The folder \"" + toUtf8(output.wstring()) + "\" is in use by another calculation.\n");
    EXPECT_TRUE(fs::is_empty(output));

    hold.reset();
    const CliRun released = runCli(args, log);
    EXPECT_EQ(released.status, 0u) << released.err;
    EXPECT_TRUE(fs::exists(output / "iftable.inc"));
    EXPECT_TRUE(fs::exists(output / "z4led.inc"));
}

TEST_F(WriterTest, FolderNameIsTheFullPath)
{
    const fs::path before = fs::current_path();
    fs::current_path(folder_);
    EXPECT_EQ(writer_.folderName(""), folder());
    fs::current_path(before);
    EXPECT_EQ(writer_.folderName(folder()), folder());
}

// Paths are UTF-8 in the program and UTF-16 for the system.
TEST_F(WriterTest, FolderWithNonAsciiNameIsWritten)
{
    const fs::path counter = folder_ / L"Z\u00e4hler \u0393";
    fs::create_directory(counter);
    auto hold = writer_.tryHold(toUtf8(counter.wstring()));
    ASSERT_NE(hold, nullptr);
    hold->begin("z4led.inc")->commit(kNew);
    std::ifstream file(counter / "z4led.inc", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(bytes.str(), kNew);
}

} // namespace
} // namespace kelvara
