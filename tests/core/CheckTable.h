#pragma once

// The one table of the check of include files: a press in memory against the
// files there, each file's state, its note, and the check's exit status.
// IncludeComparisonTest runs it on the core; the companion's --check test puts
// the files into a folder and runs kelvara-cli; the press-table export hands it
// to the browser edition's tests, which hand the files to the page.

#include "errors/KelvaraError.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"
#include "press/IncludeComparison.h"
#include "press/PressEnvironment.h"
#include "tests/support/RecordingWindow.h"

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kelvara::test {

// A press's project position and the fields it sets; the others keep the
// window's initial texts.
struct CheckPress {
    int project = 0;
    std::vector<std::pair<InputField, std::string>> fields;
};

// What is done to the press's files before they are compared.
enum class ThereChange {
    None,
    RemoveZFile,     // z4led.inc is not there
    LfLineEnds,      // t1234led.inc has LF line ends instead of CR LF
    NoLastLineEnd,   // t1234led.inc lacks the CR LF that ends its last line
    UnreadableZFile, // z4led.inc is there but cannot be read
};

struct CheckCase {
    const char* name;
    CheckPress press;                // the press checked
    std::optional<CheckPress> there; // the press whose files are there; none: no file is there
    ThereChange change;
    int status; // the check's exit status
    // Each include file of the press with its state, in the order of the
    // press; the check names nothing else.
    std::vector<std::pair<std::string, std::string>> states;
    std::map<std::string, std::string> notes = {}; // the files that differ with a note instead of lines
};

inline const CheckPress kLed10 = {0, {{InputField::Xtal, "10"}}};
inline const std::vector<std::pair<std::string, std::string>> kLedSame = {
    {"iftable.inc", "same"}, {"t1234led.inc", "same"}, {"z4led.inc", "same"}};

inline const std::vector<CheckCase> kCheckCases = {
    {"EveryFileTheSame", kLed10, kLed10, ThereChange::None, kCheckSame, kLedSame},
    {"VhfUhfTheSame",
     {2, {{InputField::Divide, "64"}}},
     CheckPress{2, {{InputField::Divide, "64"}}},
     ThereChange::None,
     kCheckSame,
     {{"iftable.inc", "same"}, {"t1234led.inc", "same"}, {"z4led.inc", "same"}, {"t123uled.inc", "same"}}},
    {"AnotherCrystalDiffers",
     {0, {{InputField::Xtal, "10.5"}}},
     kLed10,
     ThereChange::None,
     kCheckDiffers,
     {{"iftable.inc", "same"}, {"t1234led.inc", "differs"}, {"z4led.inc", "differs"}}},
    {"AnotherIfDiffersInTheTableOnly",
     {0, {{InputField::Xtal, "10"}, {InputField::IF, "10.7"}}},
     kLed10,
     ThereChange::None,
     kCheckDiffers,
     {{"iftable.inc", "differs"}, {"t1234led.inc", "same"}, {"z4led.inc", "same"}}},
    {"FilesOfAnotherPress",
     kLed10,
     CheckPress{9, {{InputField::Xtal, "10"}}},
     ThereChange::None,
     kCheckDiffers,
     {{"iftable.inc", "same"}, {"t1234led.inc", "missing"}, {"z4led.inc", "missing"}}},
    {"NoFileThere",
     kLed10,
     std::nullopt,
     ThereChange::None,
     kCheckDiffers,
     {{"iftable.inc", "missing"}, {"t1234led.inc", "missing"}, {"z4led.inc", "missing"}}},
    {"MissingFile",
     kLed10,
     kLed10,
     ThereChange::RemoveZFile,
     kCheckDiffers,
     {{"iftable.inc", "same"}, {"t1234led.inc", "same"}, {"z4led.inc", "missing"}}},
    {"LineEndsOnly",
     kLed10,
     kLed10,
     ThereChange::LfLineEnds,
     kCheckDiffers,
     {{"iftable.inc", "same"}, {"t1234led.inc", "differs"}, {"z4led.inc", "same"}},
     {{"t1234led.inc", std::string(kOnlyLineEndsDiffer)}}},
    {"LastLineEndOnly",
     kLed10,
     kLed10,
     ThereChange::NoLastLineEnd,
     kCheckDiffers,
     {{"iftable.inc", "same"}, {"t1234led.inc", "differs"}, {"z4led.inc", "same"}},
     {{"t1234led.inc", std::string(kOnlyLastLineEndDiffers)}}},
    {"UnreadableFile",
     kLed10,
     kLed10,
     ThereChange::UnreadableZFile,
     kCheckFailed,
     {{"iftable.inc", "same"}, {"t1234led.inc", "same"}, {"z4led.inc", "unreadable"}}},
    {"PressRefusedByTheInputs", {0, {{InputField::Xtal, ""}}}, kLed10, ThereChange::None, kCheckFailed, {}},
    {"PressWithoutSolution", {0, {{InputField::Xtal, "0.5"}}}, kLed10, ThereChange::None, kCheckFailed, {}},
    {"PressError", {0, {{InputField::Divide, "12 "}}}, kLed10, ThereChange::None, kCheckFailed, {}},
};

inline RecordingWindow windowFor(const CheckPress& press)
{
    RecordingWindow window(false);
    window.selectProject(press.project);
    for (const auto& [field, text] : press.fields)
        window.setField(field, text);
    return window;
}

// What a press in memory did.
inline PressOutcome pressInMemory(const CheckPress& press)
{
    RecordingWindow window = windowFor(press);
    MemoryIncludeWriter memory;
    return window.press(PressEnvironment{U'.', {memory}});
}

inline std::string withLf(std::string text)
{
    std::erase(text, '\r');
    return text;
}

// The files there, by name (the plain ones; an unreadable one is not among
// them).
inline std::map<std::string, std::string> filesThere(const CheckCase& c)
{
    std::map<std::string, std::string> files;
    if (!c.there)
        return files;
    for (const IncludeFile& file : pressInMemory(*c.there).files)
        files[file.name] = file.bytes;
    switch (c.change) {
    case ThereChange::None:
        break;
    case ThereChange::RemoveZFile:
    case ThereChange::UnreadableZFile:
        files.erase("z4led.inc");
        break;
    case ThereChange::LfLineEnds:
        files["t1234led.inc"] = withLf(files["t1234led.inc"]);
        break;
    case ThereChange::NoLastLineEnd: {
        std::string& bytes = files["t1234led.inc"];
        if (bytes.ends_with("\r\n"))
            bytes.resize(bytes.size() - 2);
        break;
    }
    }
    return files;
}

// The files there as the check finds them.
inline PresentFiles presentFor(const CheckCase& c)
{
    return [files = filesThere(c),
            unreadable = c.change == ThereChange::UnreadableZFile](std::string_view name) {
        PresentFile file;
        if (unreadable && name == "z4led.inc") {
            file.kind = PresentFile::Kind::Problem;
            file.problem = "it may not be read";
        } else if (const auto found = files.find(std::string(name)); found != files.end()) {
            file.kind = PresentFile::Kind::Plain;
            file.bytes = found->second;
        }
        return file;
    };
}

// The lines of an include file's bytes, without their line ends.
inline std::vector<std::string> linesWithoutEnds(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    return lines;
}

} // namespace kelvara::test
