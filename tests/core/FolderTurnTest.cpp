// Presses into one folder take turns: a press holds its include folder from its
// first file to its last, so that the folder always ends with one press's whole
// set. A press that finds the folder held waits for it a bounded time, letting
// its window go on meanwhile, and then ends with the busy error, having
// written nothing. Tried with real processes pressing at once, and on the
// press's folder alone with a writer held in memory.

#include "errors/KelvaraError.h"
#include "output/MemoryIncludeWriter.h"
#include "output/PressFolder.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"
#include "tests/core/ChildProcess.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/FolderHolder.h"
#include "tests/support/LedPress.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SystemWriter.h"
#include "tests/support/TestNames.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kelvara {
namespace {

using namespace std::chrono_literals;
using test::PrintTo;
using test::RecordingWindow;

using Files = std::map<std::string, std::string>;

// The include files in `folder` with their bytes.
Files filesIn(const std::string& folder)
{
    Files files;
    for (const auto& name : test::directoryEntries(folder))
        if (std::count(test::kIncludeFiles.begin(), test::kIncludeFiles.end(), name) == 1)
            files[name] = test::readFile(folder + "/" + name).value_or("<unreadable>");
    return files;
}

struct TurnCase {
    const char* name;
    int presses; // at once, each with a crystal of its own
    int rounds;
    bool hardLinked; // t1234led.inc has a second name, so it is written in place
    bool linked;     // each press has a folder of its own, whose include files are links into "shared"
    bool kills;      // in every other round but the last, one press is killed at a random moment
};

class Turns : public testing::TestWithParam<TurnCase> {};

TEST_P(Turns, FolderEndsWithTheWholeSetOfOnePress)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    std::filesystem::create_directory("shared");
    std::vector<std::string> crystals;
    std::vector<Files> sets;
    std::vector<std::string> folders;
    for (int i = 0; i < c.presses; ++i) {
        crystals.push_back(std::to_string(4 + i));
        sets.push_back(test::ledFilesInMemory(crystals.back()));
        folders.push_back(c.linked ? "f" + std::to_string(i) : "shared");
        if (c.linked) {
            std::filesystem::create_directory(folders.back());
            for (const auto& name : test::kIncludeFiles)
                std::filesystem::create_symlink("../shared/" + name, folders.back() + "/" + name);
        }
    }
    if (c.hardLinked) {
        test::writeFile("shared/t1234led.inc", "earlier");
        std::filesystem::create_hard_link("shared/t1234led.inc", "shared/copy.inc");
    }
    // Whether `text` is what some press writes as the file `name`.
    const auto known = [&](const std::string& name, const std::string& text) {
        return std::any_of(sets.begin(), sets.end(), [&](const Files& set) {
            const auto file = set.find(name);
            return file != set.end() && file->second == text;
        });
    };

    int mixed = 0;
    int failed = 0;
    int killed = 0;
    std::mt19937 random(7);
    for (int round = 0; round < c.rounds; ++round) {
        const bool kill = c.kills && round % 2 == 1 && round + 1 < c.rounds;
        const int victim = kill ? static_cast<int>(random() % static_cast<unsigned>(c.presses)) : -1;
        const auto delay = static_cast<useconds_t>(1 + random() % 20000);
        const std::vector<int> statuses = test::runAtOnce(c.presses, [&](int i) {
            if (i == victim)
                ::ualarm(delay, 0); // its default action ends the press wherever it is
            const auto u = static_cast<std::size_t>(i);
            return test::pressLedInto(folders[u], IncludeFolder::kDefaultWait, crystals[u]) == "no error" ? 0
                                                                                                          : 1;
        });
        ASSERT_EQ(statuses.size(), crystals.size());
        bool someKilled = false;
        for (const int status : statuses) {
            const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
            killed += wasKilled ? 1 : 0;
            someKilled = someKilled || wasKilled;
            failed += wasKilled || (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? 0 : 1;
        }
        Files found = filesIn("shared");
        if (someKilled) {
            // The killed press may have been the last to rename a file: each
            // file whole, but the set may be of two presses.
            for (const auto& [name, text] : found)
                EXPECT_TRUE(known(name, text) || text == "earlier")
                    << "round " << round << ": " << name << " is torn: " << text.size() << " bytes";
        } else if (std::count(sets.begin(), sets.end(), found) == 0) {
            ++mixed;
            ADD_FAILURE() << "round " << round << ": the folder holds no one press's set, t1234led.inc is "
                          << found["t1234led.inc"] << " and z4led.inc " << found["z4led.inc"].size() / 15
                          << " nop lines";
        }
        if (c.hardLinked) {
            EXPECT_EQ(test::readFile("shared/copy.inc"), found["t1234led.inc"]) << "round " << round;
        }
    }
    std::cout << "[ figures  ] " << c.name << ": " << c.rounds << " rounds of " << c.presses
              << " presses at once, " << killed << " killed, " << mixed << " ended mixed, " << failed
              << " presses failed\n";
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(test::directoryEntries("shared").size(), sets.front().size() + (c.hardLinked ? 1 : 0))
        << "no temporary name is left";
    if (c.linked) {
        for (const auto& folder : folders)
            EXPECT_EQ(test::directoryEntries(folder).size(), test::kIncludeFiles.size()) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, Turns,
                         testing::Values(TurnCase{"TwoPresses", 2, 40, false, false, false},
                                         TurnCase{"EightPresses", 8, 15, false, false, false},
                                         TurnCase{"HardLinkedConstants", 4, 25, true, false, false},
                                         TurnCase{"TwoPressesThroughLinks", 2, 40, false, true, false},
                                         TurnCase{"FourPressesThroughLinksKilled", 4, 25, false, true, true},
                                         TurnCase{"EightPressesThroughLinksKilled", 8, 15, false, true,
                                                  true}),
                         test::RowName());

// Another process holds the folder for longer than the press waits: the press
// ends with the busy error naming the folder, its files untouched, and its
// window was given the time to go on with its events.
TEST(FolderTurn, PressFindingTheFolderHeldEndsWithTheBusyErrorWritingNothing)
{
    const test::ScratchDir dir;
    std::filesystem::create_directory("shared");
    test::writeFile("shared/iftable.inc", "earlier");
    const test::FolderHolder holder("shared");
    ASSERT_TRUE(holder.holds());

    RecordingWindow window;
    PressEnvironment environment{U'.', test::systemFolder("shared", 300ms)};
    CalculateCommand command;
    test::expectPressError(window.press(command, environment), test::folderBusy(dir.path() + "/shared"));
    EXPECT_GE(window.folderWaits(), 1);
    EXPECT_LE(window.folderWaitTime(), 300ms);
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{});
    EXPECT_EQ(window.cursorDepth(), 0);
    EXPECT_EQ(test::directoryEntries("shared"), std::vector<std::string>{"iftable.inc"});
    EXPECT_EQ(test::readFile("shared/iftable.inc"), "earlier");
}

// The folder that one of the press's files leads to through a link is held by
// another process: the press ends with the busy error naming that folder, and
// writes nothing, in its own folder or there.
TEST(FolderTurn, PressFindingTheFolderALinkLeadsToHeldEndsWithTheBusyErrorNamingIt)
{
    const test::ScratchDir dir;
    std::filesystem::create_directory("shared");
    std::filesystem::create_directory("own");
    test::writeFile("shared/iftable.inc", "earlier");
    std::filesystem::create_symlink("../shared/iftable.inc", "own/iftable.inc");
    const test::FolderHolder holder("shared");
    ASSERT_TRUE(holder.holds());

    RecordingWindow window;
    PressEnvironment environment{U'.', test::systemFolder("own", 300ms)};
    CalculateCommand command;
    test::expectPressError(window.press(command, environment), test::folderBusy(dir.path() + "/shared"));
    EXPECT_GE(window.folderWaits(), 1);
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{});
    EXPECT_EQ(test::directoryEntries("own"), std::vector<std::string>{"iftable.inc"});
    EXPECT_EQ(test::directoryEntries("shared"), std::vector<std::string>{"iftable.inc"});
    EXPECT_EQ(test::readFile("shared/iftable.inc"), "earlier");
}

// A folder let go while the press waits: the press goes on and writes its set.
TEST(FolderTurn, PressWaitsForAFolderLetGoMeanwhile)
{
    const test::ScratchDir dir;
    const test::FolderHolder holder(".", 300ms);
    ASSERT_TRUE(holder.holds());
    RecordingWindow window;
    CalculateCommand command;
    EXPECT_FALSE(window.press(command, test::pressEnvironment()).error);
    EXPECT_GE(window.folderWaits(), 1);
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{test::kLedDone});
    EXPECT_EQ(filesIn("."), test::ledFilesInMemory("10"));
}

// A press that is refused before its first file does not wait for the folder.
TEST(FolderTurn, PressRefusedBeforeItsFirstFileDoesNotTakeTheFolder)
{
    const test::ScratchDir dir;
    const test::FolderHolder holder(".");
    ASSERT_TRUE(holder.holds());
    RecordingWindow window;
    window.setField(InputField::Xtal, "25");
    CalculateCommand command;
    EXPECT_FALSE(window.press(command, test::pressEnvironment()).error);
    EXPECT_EQ(window.informationTexts(), std::vector<std::string>{test::kXtalRange});
    EXPECT_EQ(window.folderWaits(), 0);
}

// --- The press's folder alone, with a writer in memory --------------------------

struct WaitCase {
    const char* name;
    std::chrono::milliseconds wait;
    int letGoAtPause; // the other hold goes at this pause; 0: never
    bool written;
};

class PressFolderWait : public testing::TestWithParam<WaitCase> {};

TEST_P(PressFolderWait, WaitsInShortPausesUntilTheFolderIsFreeOrTheWaitIsOver)
{
    const auto& c = GetParam();
    MemoryIncludeWriter memory;
    auto other = memory.tryHold("");
    ASSERT_TRUE(other);
    IncludeFolder folder{memory, "", c.wait};
    std::vector<std::chrono::milliseconds> pauses;
    PressFolder pressFolder(folder, [&](std::chrono::milliseconds time) {
        pauses.push_back(time);
        if (static_cast<int>(pauses.size()) == c.letGoAtPause)
            other.reset();
        std::this_thread::sleep_for(time);
    });
    const auto write = [&] { pressFolder.write("iftable.inc", "new"); };
    if (c.written) {
        EXPECT_NO_THROW(write());
        EXPECT_EQ(pauses.size(), static_cast<std::size_t>(c.letGoAtPause));
    } else {
        test::expectError(write, test::folderBusy("."));
    }
    for (const auto pause : pauses)
        EXPECT_LE(pause, PressFolder::kPauseStep);
    EXPECT_EQ(memory.find("iftable.inc") != nullptr, c.written);
}

INSTANTIATE_TEST_SUITE_P(Waits, PressFolderWait,
                         testing::Values(WaitCase{"NoWaitAtAll", 0ms, 0, false},
                                         WaitCase{"HeldThroughTheWait", 100ms, 0, false},
                                         WaitCase{"LetGoAtTheThirdPause", 5000ms, 3, true}),
                         test::RowName());

// The folder, once taken, stays the press's until the press is over: a second
// file needs no new turn, and another press meanwhile finds the folder held.
TEST(PressFolder, HoldsTheFolderFromTheFirstFileToTheEnd)
{
    MemoryIncludeWriter memory;
    IncludeFolder folder{memory, "", 0ms};
    {
        PressFolder first(folder);
        EXPECT_TRUE(memory.tryHold("")) << "not taken before the first file";
        first.write("iftable.inc", "1");
        PressFolder second(folder);
        test::expectError([&] { second.write("iftable.inc", "2"); }, test::folderBusy("."));
        first.write("z4led.inc", "");
        first.finish();
        EXPECT_FALSE(memory.tryHold("")) << "still the press's after finish()";
    }
    EXPECT_TRUE(memory.tryHold(""));
    EXPECT_EQ(memory.files(), (std::vector<IncludeFile>{{"iftable.inc", "1"}, {"z4led.inc", ""}}));
}

} // namespace
} // namespace kelvara
