// File faults met by a press of Calculate: a working folder or an include file
// that may not be written, a full disk and failing system calls. Each press must
// end with the file error's text, keep every earlier file whole, leave no
// temporary file behind, and the next press, once the fault is gone, must
// succeed in the same window with the same command.
//
// Root may write whatever the permission bits say, so the permission cases run
// their presses in a child process that has become the user "nobody"; the child
// reports what it saw through a pipe and the test judges it here.

#include "calc/CalculateCommand.h"
#include "calc/Errors.h"
#include "calc/PressEnvironment.h"
#include "output/IncludeFileWriter.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;

using test::RecordingWindow;
using namespace test; // the expected texts

std::string earlier(const std::string& name)
{
    return "earlier " + name + "\r\n";
}

// What a sound press at 10 MHz with equal readings shows and writes, for the
// three projects the faults are tried with.
struct CleanPress {
    std::vector<std::string> messages;
    std::string results;
    std::map<std::string, std::string> files;
};

CleanPress cleanPress(int project)
{
    const std::string ifTable = crlfLines({"; IF: 10.000000", "           retlw      00Fh",
                                           "           retlw      042h", "           retlw      040h"});
    switch (project) {
    case 0: // AllLed
        return {{kLedDone},
                "161 175 49  1",
                {{"iftable.inc", ifTable},
                 {"t1234led.inc", equLines("", {161, 175, 49})},
                 {"z4led.inc", nopLines(1)}}};
    case 2: // VhfUhf64
        return {{kHfDone, kUhfDone},
                "31 141 49  1",
                {{"iftable.inc", ifTable},
                 {"t1234led.inc", equLines("X", {161, 175, 49})},
                 {"z4led.inc", nopLines(1)},
                 {"t123uled.inc", equLines("A", {31, 141, 49})}}};
    default: // AllLcd
        return {{},
                "11 10 240 203 8",
                {{"iftable.inc", ifTable},
                 {"t1234lcd.inc", equLines("", {11, 10, 240, 203})},
                 {"z4lcd.inc", nopLines(8)}}};
    }
}

// --- The failing system call, through the writer's seam ---------------------

enum class Call { Write, Fsync, Rename };

// Fails the how-manieth call of one kind in a press with the given errno; every
// other call goes to the real file system.
class FaultyFileSystem : public FileSystem {
  public:
    FaultyFileSystem(Call call, int failAt, int errnoValue) : call_(call), failAt_(failAt), errno_(errnoValue)
    {
    }

    ssize_t write(int fd, const void* data, std::size_t size) const override
    {
        return failsNow(Call::Write) ? -1 : FileSystem::write(fd, data, size);
    }
    int fsync(int fd) const override { return failsNow(Call::Fsync) ? -1 : FileSystem::fsync(fd); }
    int rename(const char* from, const char* to) const override
    {
        return failsNow(Call::Rename) ? -1 : FileSystem::rename(from, to);
    }

  private:
    bool failsNow(Call call) const
    {
        if (call != call_ || ++calls_ != failAt_)
            return false;
        errno = errno_;
        return true;
    }

    Call call_;
    int failAt_;
    int errno_;
    mutable int calls_ = 0;
};

// --- What a press left -------------------------------------------------------

struct Outcome {
    std::string error = "no error";
    std::vector<std::string> messages;
    std::string results;
    int cursorDepth = 0;
    std::map<std::string, std::string> entries; // every entry of the folder, with its bytes

    // Flat, length-prefixed, to cross the pipe from the child.
    std::string encode() const
    {
        std::string out;
        const auto put = [&out](const std::string& text) { out += std::to_string(text.size()) + ":" + text; };
        put(error);
        put(results);
        put(std::to_string(cursorDepth));
        put(std::to_string(messages.size()));
        for (const auto& m : messages)
            put(m);
        put(std::to_string(entries.size()));
        for (const auto& [name, bytes] : entries) {
            put(name);
            put(bytes);
        }
        return out;
    }
    static Outcome decode(const std::string& in, std::size_t& pos)
    {
        const auto take = [&]() {
            const auto colon = in.find(':', pos);
            const auto size = static_cast<std::size_t>(std::stoul(in.substr(pos, colon - pos)));
            pos = colon + 1 + size;
            return in.substr(colon + 1, size);
        };
        Outcome o;
        o.error = take();
        o.results = take();
        o.cursorDepth = std::stoi(take());
        for (int n = std::stoi(take()); n > 0; --n)
            o.messages.push_back(take());
        for (int n = std::stoi(take()); n > 0; --n) {
            const std::string name = take();
            o.entries[name] = take();
        }
        return o;
    }
};

Outcome press(CalculateCommand& command, RecordingWindow& window, const PressEnvironment& environment = {})
{
    const std::size_t shownBefore = window.informationTexts().size();
    Outcome outcome;
    try {
        command.btnCalculateClick(window, environment);
    } catch (const KelvaraError& error) {
        outcome.error = error.message();
    }
    const auto shown = window.informationTexts();
    outcome.messages.assign(shown.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown.end());
    outcome.results = window.results();
    outcome.cursorDepth = window.cursorDepth();
    for (const auto& name : test::directoryEntries())
        outcome.entries[name] = test::readFile(name).value_or("<not a readable file>");
    return outcome;
}

// --- The cases -----------------------------------------------------------------

enum class Fault { ReadOnlyFolder, ReadOnlyFile, FailingCall };

struct FaultCase {
    const char* name;
    int project; // 0 AllLed, 2 VhfUhf64, 9 AllLcd; at 10 MHz, all readings equal
    Fault fault;
    std::string readOnlyFile; // ReadOnlyFile
    Call call;                // FailingCall: this call ...
    int failAt;               // ... the how-manieth of the press ...
    int errnoValue;           // ... fails with this errno
    std::string error;        // the press ends with this error
    std::vector<std::string> messages;
    std::string results;
    std::set<std::string> rewritten; // the include files the faulty press replaced
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

// Both presses, one with the fault and the next without, in one window with one
// command; the fault is taken away in between.
struct Presses {
    std::string failure; // set when the presses could not be made as asked
    Outcome faulty;
    Outcome next;
};

void setUpWindow(RecordingWindow& window, int project)
{
    window.selectProject(project);
    if (project == 2)
        window.setField(InputField::Divide, "64");
}

Presses pressWithFailingCall(const FaultCase& c)
{
    Presses p;
    RecordingWindow window;
    setUpWindow(window, c.project);
    CalculateCommand command;
    const FaultyFileSystem faulty(c.call, c.failAt, c.errnoValue);
    PressEnvironment environment;
    environment.output.files = &faulty;
    p.faulty = press(command, window, environment);
    p.next = press(command, window);
    return p;
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// The child's part: become nobody (when root), check that the fault holds for
// this user, press, take the fault away, press again.
std::string childPresses(const FaultCase& c)
{
    if (::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
            return "!cannot become nobody: " + std::to_string(errno);
        if (::setuid(0) == 0)
            return "!root rights came back after dropping them";
    }
    const std::string faulty = c.fault == Fault::ReadOnlyFolder ? "." : c.readOnlyFile;
    if (::access(faulty.c_str(), W_OK) == 0)
        return "!" + faulty + " is writable for this user: no fault to meet";

    RecordingWindow window;
    setUpWindow(window, c.project);
    CalculateCommand command;
    const Outcome first = press(command, window);
    if (::chmod(faulty.c_str(), c.fault == Fault::ReadOnlyFolder ? 0755 : 0644) != 0)
        return "!cannot take the fault away: " + std::to_string(errno);
    const Outcome second = press(command, window);
    return first.encode() + second.encode();
}

Presses pressAsNobody(const FaultCase& c)
{
    Presses p;
    const bool root = ::geteuid() == 0;
    // Everything the child meets belongs to it, the fault aside.
    const auto handOver = [&](const char* path, mode_t mode) {
        if (root && ::chown(path, kNobody, kNoGroup) != 0)
            p.failure = std::string("cannot hand ") + path + " to nobody";
        ::chmod(path, mode);
    };
    for (const auto& name : test::kIncludeFiles)
        handOver(name.c_str(), name == c.readOnlyFile ? 0444 : 0644);
    handOver(".", c.fault == Fault::ReadOnlyFolder ? 0555 : 0755);
    if (!p.failure.empty())
        return p;

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        p.failure = "no pipe";
        return p;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        p.failure = "no fork";
        return p;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::string report = childPresses(c);
        std::size_t sent = 0;
        while (sent < report.size()) {
            const ssize_t n = ::write(pipeEnds[1], report.data() + sent, report.size() - sent);
            if (n <= 0)
                ::_exit(2);
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(".", 0755); // the folder is root's again to clean up
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        p.failure = "the child process failed, status " + std::to_string(status);
    } else if (report.empty() || report.front() == '!') {
        p.failure = report.empty() ? "the child reported nothing" : report.substr(1);
    } else {
        std::size_t pos = 0;
        p.faulty = Outcome::decode(report, pos);
        p.next = Outcome::decode(report, pos);
    }
    return p;
}

class FileFault : public testing::TestWithParam<FaultCase> {};

TEST_P(FileFault, EndsWithTheErrorKeepsEarlierFilesAndTheNextPressSucceeds)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    for (const auto& name : test::kIncludeFiles)
        test::writeFile(name, earlier(name));

    const Presses p = c.fault == Fault::FailingCall ? pressWithFailingCall(c) : pressAsNobody(c);
    ASSERT_EQ(p.failure, "");

    const CleanPress clean = cleanPress(c.project);
    std::map<std::string, std::string> afterFault;
    std::map<std::string, std::string> afterNext;
    for (const auto& name : test::kIncludeFiles) {
        afterFault[name] = c.rewritten.count(name) == 1 ? clean.files.at(name) : earlier(name);
        afterNext[name] = clean.files.count(name) == 1 ? clean.files.at(name) : earlier(name);
    }

    // The faulty press: its error, what it showed before, and whole files only.
    EXPECT_EQ(p.faulty.error, c.error);
    EXPECT_EQ(p.faulty.messages, c.messages);
    EXPECT_EQ(p.faulty.results, c.results);
    EXPECT_EQ(p.faulty.cursorDepth, 0);
    EXPECT_EQ(p.faulty.entries, afterFault); // no temporary file among them

    // The next press, the fault gone: a complete run.
    EXPECT_EQ(p.next.error, "no error");
    EXPECT_EQ(p.next.messages, clean.messages);
    EXPECT_EQ(p.next.results, clean.results);
    EXPECT_EQ(p.next.cursorDepth, 0);
    EXPECT_EQ(p.next.entries, afterNext);
}

constexpr int kAllLed = 0;
constexpr int kVhfUhf64 = 2;
constexpr int kAllLcd = 9;
const std::string kDenied = "File access denied";
const std::string kDiskFull = "Disk full";
const std::string kNoResults = "    ";
const std::string kLedResults = "161 175 49  1";
const std::string kLcdResults = "11 10 240 203 8";

FaultCase readOnlyFolder(const char* name, int project)
{
    return {name, project, Fault::ReadOnlyFolder, "", Call::Write, 0, 0, kDenied, {}, kNoResults, {}};
}

FaultCase readOnlyFile(const char* name, int project, std::string file, std::vector<std::string> messages,
                       std::string results, std::set<std::string> rewritten)
{
    return {name,     project, Fault::ReadOnlyFile, std::move(file), Call::Write, 0, 0, kDenied,
            messages, results, std::move(rewritten)};
}

FaultCase failingCall(const char* name, int project, Call call, int failAt, int errnoValue, std::string error,
                      std::vector<std::string> messages, std::string results, std::set<std::string> rewritten)
{
    return {name,
            project,
            Fault::FailingCall,
            "",
            call,
            failAt,
            errnoValue,
            std::move(error),
            std::move(messages),
            results,
            std::move(rewritten)};
}

INSTANTIATE_TEST_SUITE_P(
    ReadOnly, FileFault,
    testing::Values(
        readOnlyFolder("FolderLed", kAllLed), readOnlyFolder("FolderLcd", kAllLcd),
        readOnlyFile("IfTable", kAllLed, "iftable.inc", {}, kNoResults, {}),
        readOnlyFile("LedConstants", kAllLed, "t1234led.inc", {}, kNoResults, {"iftable.inc"}),
        readOnlyFile("LedNops", kAllLed, "z4led.inc", {}, kLedResults, {"iftable.inc", "t1234led.inc"}),
        readOnlyFile("UhfConstants", kVhfUhf64, "t123uled.inc", {kHfDone}, kLedResults,
                     {"iftable.inc", "t1234led.inc", "z4led.inc"}),
        readOnlyFile("LcdConstants", kAllLcd, "t1234lcd.inc", {}, kNoResults, {"iftable.inc"}),
        readOnlyFile("LcdNops", kAllLcd, "z4lcd.inc", {}, kLcdResults, {"iftable.inc", "t1234lcd.inc"})),
    test::RowName());

// Every file here is shorter than the writer's buffer, so each reaches the disk
// in one write at its close: the n-th write of a press is the n-th file's.
INSTANTIATE_TEST_SUITE_P(
    DiskFull, FileFault,
    testing::Values(
        failingCall("WritingIfTable", kAllLed, Call::Write, 1, ENOSPC, kDiskFull, {}, kNoResults, {}),
        failingCall("WritingLedConstants", kAllLed, Call::Write, 2, ENOSPC, kDiskFull, {}, kLedResults,
                    {"iftable.inc"}),
        failingCall("WritingLedNops", kAllLed, Call::Write, 3, ENOSPC, kDiskFull, {}, kLedResults,
                    {"iftable.inc", "t1234led.inc"}),
        failingCall("WritingUhfConstants", kVhfUhf64, Call::Write, 4, ENOSPC, kDiskFull, {kHfDone},
                    "31 141 49  1", {"iftable.inc", "t1234led.inc", "z4led.inc"}),
        failingCall("WritingLcdConstants", kAllLcd, Call::Write, 2, ENOSPC, kDiskFull, {}, kLcdResults,
                    {"iftable.inc"}),
        failingCall("WritingLcdNops", kAllLcd, Call::Write, 3, ENOSPC, kDiskFull, {}, kLcdResults,
                    {"iftable.inc", "t1234lcd.inc"}),
        failingCall("QuotaWritingLedNops", kAllLed, Call::Write, 3, EDQUOT, kDiskFull, {}, kLedResults,
                    {"iftable.inc", "t1234led.inc"}),
        failingCall("FlushingIfTable", kAllLed, Call::Fsync, 1, ENOSPC, kDiskFull, {}, kNoResults, {}),
        failingCall("FlushingLedNops", kAllLed, Call::Fsync, 3, ENOSPC, kDiskFull, {}, kLedResults,
                    {"iftable.inc", "t1234led.inc"})),
    test::RowName());

INSTANTIATE_TEST_SUITE_P(SystemCall, FileFault,
                         testing::Values(failingCall("IoErrorWritingLedConstants", kAllLed, Call::Write, 2,
                                                     EIO, "I/O error 5", {}, kLedResults, {"iftable.inc"}),
                                         failingCall("RenameOfLedConstants", kAllLed, Call::Rename, 2, EXDEV,
                                                     "I/O error 18", {}, kLedResults, {"iftable.inc"}),
                                         failingCall("RenameOfUhfConstants", kVhfUhf64, Call::Rename, 4,
                                                     EACCES, kDenied, {kHfDone}, "31 141 49  1",
                                                     {"iftable.inc", "t1234led.inc", "z4led.inc"})),
                         test::RowName());

} // namespace
} // namespace kelvara
