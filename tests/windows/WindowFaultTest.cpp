// The Windows window, Kelvara.exe under wine, where a press meets trouble: a
// folder in an include file's place (the window's table, which the Qt
// window's tests run too), a file that another program has open for writing,
// a folder that may not be written, and a folder another press holds; Close
// during a press, a press during a press; and the command line.

#include "disk/WindowsIncludeWriter.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/TestNames.h"
#include "tests/support/WindowTable.h"
#include "tests/windows/WindowProcess.h"
#include "tests/windows/WindowTestNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kelvara::wintest {
namespace {

using test::PrintTo;

const std::vector<std::string> kAllLedFiles = {"iftable.inc", "t1234led.inc", "z4led.inc"};

std::vector<std::string> resultFields(const WindowProcess& window)
{
    std::vector<std::string> texts;
    for (const char* name : {"ledtT1", "ledtT2", "ledtT3", "ledtT4", "ledtZ"})
        texts.push_back(window.text(name));
    return texts;
}

std::vector<std::string> textsOf(const std::vector<BoxSeen>& boxes)
{
    std::vector<std::string> texts;
    for (const BoxSeen& box : boxes)
        texts.push_back(box.text);
    return texts;
}

// The full path the writer names a folder by.
std::string fullPath(const std::wstring& folder)
{
    wchar_t full[4096] = {};
    const DWORD length = ::GetFullPathNameW(folder.c_str(), 4096, full, nullptr);
    return narrow(std::wstring(full, length));
}

class BlockedFileTest : public testing::TestWithParam<test::BlockedFileRow> {};

TEST_P(BlockedFileTest, ErrorBoxThenAUsableWindow)
{
    const test::BlockedFileRow& row = GetParam();
    const ScratchFolder folder;
    ASSERT_TRUE(::CreateDirectoryW(folder.pathOf(row.blocked).c_str(), nullptr));
    WindowProcess window({folder.path()});
    ASSERT_TRUE(window.hasWindow());

    const auto boxes = window.click("btnCalculate", &folder);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front().icon);
    EXPECT_EQ(boxes.front().caption, L"Kelvara");
    EXPECT_EQ(boxes.front().text, test::inErrorBox(test::kFileAccessDenied));
    EXPECT_EQ(resultFields(window), row.results);
    // The press wrote them, and put the folder back before its error box.
    EXPECT_EQ(boxes.front().files, std::vector<std::string>{row.blocked});
    for (const std::string& name : row.written)
        EXPECT_FALSE(folder.read(name)) << name;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{row.blocked});
    EXPECT_EQ(::GetFileAttributesW(folder.pathOf(row.blocked).c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

    // Once the folder is gone the same press works.
    ASSERT_TRUE(::RemoveDirectoryW(folder.pathOf(row.blocked).c_str()));
    EXPECT_EQ(textsOf(window.click("btnCalculate")), std::vector<std::string>{test::kLedDone});
    EXPECT_EQ(window.results(), "161 175 49  1");
    EXPECT_EQ(folder.entries(), kAllLedFiles);
}

INSTANTIATE_TEST_SUITE_P(Faults, BlockedFileTest, testing::ValuesIn(test::kBlockedFileRows),
                         RowNamedBy<&test::BlockedFileRow::blocked>());

// Another program writing iftable.inc: the sharing violation's number, the
// file as it was, and a usable window once the other program lets go.
TEST(WindowFaultTest, FileInUseEndsThePressWithTheSharingViolation)
{
    const ScratchFolder folder;
    folder.write("iftable.inc", "; theirs\r\n");
    WindowProcess window({folder.path()});
    ASSERT_TRUE(window.hasWindow());
    const HANDLE other = ::CreateFileW(folder.pathOf("iftable.inc").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);

    const auto boxes = window.click("btnCalculate", &folder);
    ::CloseHandle(other);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front().icon);
    EXPECT_EQ(boxes.front().text, test::inErrorBox(test::ioError(32)));
    EXPECT_EQ(window.results(), "    ");
    EXPECT_EQ(folder.read("iftable.inc"), "; theirs\r\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"iftable.inc"});

    EXPECT_EQ(textsOf(window.click("btnCalculate")), std::vector<std::string>{test::kLedDone});
    EXPECT_EQ(folder.read("iftable.inc"), test::kIfTable10);
}

// A folder that may not be written, made by scripts/test-windows.sh (another
// user's, or root's immutable one): the window refuses it at start when the
// system tells that new files may not be made there, and otherwise its press
// ends with "File access denied." and writes nothing.
TEST(WindowFaultTest, FolderThatMayNotBeWritten)
{
    wchar_t given[4096] = {};
    if (::GetEnvironmentVariableW(L"KELVARA_UNWRITABLE_FOLDER", given, 4096) == 0)
        GTEST_SKIP()
            << "no folder that may not be written (KELVARA_UNWRITABLE_FOLDER; scripts/test-windows.sh makes "
               "one where the file system lets it)";
    const std::wstring path = given;
    const ScratchFolder working;
    WindowProcess window({working.path(), {path}, windowProgram(), true, true});
    if (!window.hasWindow()) {
        const auto boxes = boxesOfProcess(window.process(), 20000);
        ASSERT_EQ(boxes.size(), 1u) << "neither a window nor an error box";
        const BoxSeen box = readBox(boxes.front());
        closeBox(boxes.front());
        const std::string problem = test::folderNotWritable(fullPath(path));
        EXPECT_TRUE(box.icon);
        EXPECT_EQ(box.text, problem);
        EXPECT_EQ(window.exitCode(10000), std::optional<DWORD>(2));
        EXPECT_EQ(window.errors(), "Kelvara: " + problem + "\n");
        return;
    }
    const auto boxes = window.click("btnCalculate");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front().icon);
    EXPECT_EQ(boxes.front().text, test::inErrorBox(test::kFileAccessDenied));
    EXPECT_EQ(window.results(), "    ");
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((path + L"\\*.inc").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a file was written";
    if (search != INVALID_HANDLE_VALUE)
        ::FindClose(search);
    EXPECT_TRUE(working.entries().empty());
}

// Another press holds the folder for longer than a press waits (five
// seconds): the error box names the folder, no file is written.
TEST(WindowFaultTest, FolderHeldThroughTheWaitEndsWithTheErrorBox)
{
    const ScratchFolder folder;
    WindowsIncludeWriter other;
    const auto hold = other.tryHold(folder.utf8Path());
    ASSERT_NE(hold, nullptr);
    WindowProcess window({folder.path()});
    ASSERT_TRUE(window.hasWindow());

    const auto started = std::chrono::steady_clock::now();
    const auto boxes = window.click("btnCalculate", &folder);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4500));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes.front().icon);
    EXPECT_EQ(boxes.front().text, test::inErrorBox(test::folderBusy(fullPath(folder.path()))));
    EXPECT_TRUE(folder.entries().empty());
    EXPECT_EQ(window.results(), "    ");
}

// A press that finds the folder held waits with the window answering: a
// field's text is read meanwhile, a second click of Calculate is dropped and
// Close waits for the press. Once the other press lets go the window's press
// writes its files, shows its box, and then the program ends.
TEST(WindowFaultTest, PressWaitingForTheFolderKeepsTheWindowAnswering)
{
    const ScratchFolder folder;
    WindowsIncludeWriter other;
    auto hold = other.tryHold(folder.utf8Path());
    ASSERT_NE(hold, nullptr);
    WindowProcess window({folder.path()});
    ASSERT_TRUE(window.hasWindow());

    std::string answered;
    std::atomic<bool> stop{false};
    std::thread meanwhile([&] {
        ::Sleep(500);
        answered = window.text("edtXtal");
        ::PostMessageW(window.control("btnCalculate"), BM_CLICK, 0, 0);
        ::PostMessageW(window.window(), WM_CLOSE, 0, 0);
        ::Sleep(500);
        hold.reset();
        while (!stop)
            ::Sleep(5);
    });
    const auto boxes = window.click("btnCalculate", &folder);
    stop = true;
    meanwhile.join();

    EXPECT_EQ(answered, "10");
    EXPECT_EQ(textsOf(boxes), std::vector<std::string>{test::kLedDone});
    EXPECT_EQ(boxes.front().files, kAllLedFiles);
    EXPECT_EQ(window.exitCode(10000), std::optional<DWORD>(0)) << "Close took effect after the press";
    EXPECT_EQ(folder.entries(), kAllLedFiles);
}

// While its box is open the folder is the window press's; afterwards it is free.
TEST(WindowFaultTest, OpenBoxKeepsTheFolderTheWindowPresss)
{
    const ScratchFolder folder;
    WindowProcess window({folder.path()});
    ASSERT_TRUE(window.hasWindow());
    std::vector<bool> heldByAnother;
    const auto boxes = window.click("btnCalculate", &folder, [&](const BoxSeen&) {
        WindowsIncludeWriter other;
        heldByAnother.push_back(other.tryHold(folder.utf8Path()) != nullptr);
    });
    EXPECT_EQ(textsOf(boxes), std::vector<std::string>{test::kLedDone});
    EXPECT_EQ(heldByAnother, std::vector<bool>{false});
    WindowsIncludeWriter other;
    EXPECT_NE(other.tryHold(folder.utf8Path()), nullptr);
}

// --- Close -------------------------------------------------------------------

struct CloseRow {
    const char* name;
    enum { Button, AltO, WindowClosed } way;
};

void PrintTo(const CloseRow& c, std::ostream* out)
{
    *out << c.name;
}

class CloseTest : public testing::TestWithParam<CloseRow> {};

TEST_P(CloseTest, EndsTheProgramAtOnce)
{
    const ScratchFolder folder;
    WindowProcess window({folder.path()});
    ASSERT_TRUE(window.hasWindow());
    switch (GetParam().way) {
    case CloseRow::Button:
        window.click("btnClose");
        break;
    case CloseRow::AltO:
        window.setFocus(window.control("edtXtal"));
        window.pressKey('O', {VK_MENU});
        break;
    case CloseRow::WindowClosed:
        ::PostMessageW(window.window(), WM_CLOSE, 0, 0);
        break;
    }
    EXPECT_EQ(window.exitCode(10000), std::optional<DWORD>(0));
    EXPECT_TRUE(folder.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest,
                         testing::Values(CloseRow{"CloseClicked", CloseRow::Button},
                                         CloseRow{"AltO", CloseRow::AltO},
                                         CloseRow{"WindowClosed", CloseRow::WindowClosed}),
                         test::RowName());

// --- The command line --------------------------------------------------------

TEST(WindowCommandLineTest, VersionAndHelpOnTheStandardOutput)
{
    const ScratchFolder folder;
    for (const wchar_t* option : {L"--version", L"-V", L"-v"}) {
        WindowProcess run({folder.path(), {option}, windowProgram(), true, false});
        EXPECT_EQ(run.output(), "Kelvara " KELVARA_VERSION "\n") << narrow(option);
        EXPECT_EQ(run.exitCode(0), std::optional<DWORD>(0));
    }
    for (const wchar_t* option : {L"--help", L"-h", L"/?"}) {
        WindowProcess run({folder.path(), {option}, windowProgram(), true, false});
        const std::string help = run.output();
        EXPECT_EQ(help.substr(0, 32), "Usage: Kelvara [options] [FOLDER") << narrow(option);
        EXPECT_NE(help.find("--version"), std::string::npos);
        EXPECT_EQ(run.exitCode(0), std::optional<DWORD>(0));
    }
    EXPECT_TRUE(folder.entries().empty());
}

// Started with no console to answer on (as from Explorer): the version in
// the information box.
TEST(WindowCommandLineTest, VersionInABoxWithoutAConsole)
{
    // This program lets go of its console for the while, so that the window
    // finds none to attach to; its own output goes to a file or pipe.
    HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(output, &mode))
        GTEST_SKIP() << "the test's output is a console, which it cannot let go of";
    ::FreeConsole();
    const ScratchFolder folder;
    WindowProcess run({folder.path(), {L"--version"}, windowProgram(), false, false});
    const auto boxes = boxesOfProcess(run.process(), 20000);
    ASSERT_EQ(boxes.size(), 1u) << "no box";
    const BoxSeen box = readBox(boxes.front());
    closeBox(boxes.front());
    EXPECT_EQ(box.caption, L"Kelvara");
    EXPECT_FALSE(box.icon);
    EXPECT_EQ(box.text, "Kelvara " KELVARA_VERSION "\n");
    EXPECT_EQ(run.exitCode(10000), std::optional<DWORD>(0));
}

struct RefusalRow {
    const char* name;
    std::vector<std::string> args; // "@" stands for the scratch folder
    std::string problem;           // "@" stands for the scratch folder
};

void PrintTo(const RefusalRow& c, std::ostream* out)
{
    *out << c.name;
}

std::string withFolder(std::string text, const std::string& folder)
{
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

class RefusalTest : public testing::TestWithParam<RefusalRow> {};

// The error box with the reason, the same line on the error output, exit
// status 2, and no window.
TEST_P(RefusalTest, ErrorBoxAndExitStatusTwo)
{
    const RefusalRow& row = GetParam();
    const ScratchFolder folder;
    folder.write("notes.txt", "x");
    std::vector<std::wstring> args;
    for (const std::string& arg : row.args)
        args.push_back(wide(withFolder(arg, folder.utf8Path())));
    WindowProcess run({folder.path(), args, windowProgram(), true, false});
    const auto boxes = boxesOfProcess(run.process(), 20000);
    ASSERT_EQ(boxes.size(), 1u) << "no error box";
    const BoxSeen box = readBox(boxes.front());
    closeBox(boxes.front());
    const std::string problem = withFolder(row.problem, folder.utf8Path());
    EXPECT_TRUE(box.icon);
    EXPECT_EQ(box.caption, L"Kelvara");
    EXPECT_EQ(box.text, problem);
    EXPECT_EQ(run.exitCode(10000), std::optional<DWORD>(2));
    EXPECT_EQ(run.errors(), "Kelvara: " + problem + "\n");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"notes.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusalTest,
    testing::Values(RefusalRow{"MissingFolder", {"@\\gone"}, test::folderMissing("@\\gone")},
                    RefusalRow{"TwoFolders", {"@", "@"}, test::oneFolderOnly(2)},
                    RefusalRow{"UnknownOption", {"--frobnicate"}, test::unknownOption("frobnicate")}),
    test::RowName());

// A file stands for its folder: the files of a press go there, not to the
// working directory, and the caption names the folder.
TEST(WindowCommandLineTest, FileGivenMeansItsFolder)
{
    const ScratchFolder working;
    const ScratchFolder firmware;
    firmware.write("counter.asm", "; source\r\n");
    WindowProcess window({working.path(), {firmware.pathOf("counter.asm")}});
    ASSERT_TRUE(window.hasWindow());
    EXPECT_EQ(narrow(windowText(window.window())),
              "Kelvara for LED and LCD Projects \xE2\x80\x94 " + fullPath(firmware.path()));
    EXPECT_EQ(textsOf(window.click("btnCalculate")), std::vector<std::string>{test::kLedDone});
    EXPECT_EQ(firmware.entries(),
              (std::vector<std::string>{"counter.asm", "iftable.inc", "t1234led.inc", "z4led.inc"}));
    EXPECT_TRUE(working.entries().empty());
}

// The boxes' title is the executable's name as it is on the disk, cut at its
// first "." with the rest in lower case, however the program was started.
TEST(WindowCommandLineTest, TitleFromTheExecutablesName)
{
    const ScratchFolder folder;
    const std::wstring renamed = folder.pathOf("kELVARA.Portable.exe");
    ASSERT_TRUE(::CopyFileW(windowProgram().c_str(), renamed.c_str(), FALSE));
    struct Started {
        std::wstring path;
        std::wstring title;
    };
    std::wstring lowerCase = windowProgram();
    const std::size_t slash = lowerCase.find_last_of(L"\\/");
    lowerCase.replace(slash + 1, std::wstring::npos, L"kelvara.exe");
    for (const Started& started : {Started{lowerCase, L"Kelvara"}, Started{renamed, L"kelvara"}}) {
        const ScratchFolder working;
        WindowProcess window({working.path(), {}, started.path});
        ASSERT_TRUE(window.hasWindow());
        window.setText("edtXtal", "");
        const auto boxes = window.click("btnCalculate");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().caption, started.title) << narrow(started.path);
        EXPECT_EQ(boxes.front().text, test::kXtalEmpty);
    }
}

} // namespace
} // namespace kelvara::wintest
