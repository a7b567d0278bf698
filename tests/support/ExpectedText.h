#pragma once

#include <string>
#include <vector>

namespace kelvara::test {

// The program's messages, error texts and file lines as the tests expect them,
// spelled out here once rather than taken from the code under test.

// The information boxes of the runs.
inline const std::string kLedDone = "Calculation was completed, include files were created...\n"
                                    "            Now you can start compilation.";
inline const std::string kHfDone = "Calculation for HF was completed, include files were created...\n"
                                   "            Now it will start UHF calculation.";
inline const std::string kLedNone = "Calculation was completed, but solution as NOT found...\n"
                                    "            Try different parameters (lower Xtal frequency), please.";
inline const std::string kUhfDone = "Calculation for UHF was completed, include files are created...\n"
                                    "              You can start the compillation.";
inline const std::string kUhfNone = "Calculation for UHF was completed, but solution as NOT found...\n"
                                    "              Try slower Xtal, please.";
inline const std::string kLcdNone = "Calculation was completed, but solution as NOT found...\n"
                                    "            Try different parameters, please.";

// The information boxes of the input checks.
inline const std::string kXtalEmpty = "Xtal frequency cant be empty!";
inline const std::string kXtalRange = "Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!";
inline const std::string kDivideEmpty = "Predivision factor cant be empty!";
inline const std::string kDivideInvalid = "Predivision factor must be valid number!";
inline const std::string kNoProject = "Select a project / timing formula, please.";
// An IF whose table value does not fit the three bytes of "iftable.inc"; the
// ATV projects divide the IF by 100 first.
inline const std::string kIfTooLarge = "IF frequency should not be larger than 167.77215 MHz!";
inline const std::string kAtvIfTooLarge = "IF frequency should not be larger than 16777.215 MHz!";

// The plausibility box, repeating the crystal field's text as it was typed.
inline std::string implausible(const std::string& xtalText)
{
    return "Do you really have " + xtalText +
           " MHz Xtal?\nSomething is wrong... Change your selection, please.";
}

// The error texts.
inline const std::string kRangeCheck = "Range check error";
inline const std::string kIntegerOverflow = "Integer overflow";
inline const std::string kInvalidFloatOp = "Invalid floating point operation";
inline const std::string kFloatOverflow = "Floating point overflow";
inline const std::string kFileNotFound = "File not found";
inline const std::string kInvalidFilename = "Invalid filename";
inline const std::string kTooManyOpenFiles = "Too many open files";
inline const std::string kFileAccessDenied = "File access denied";
inline const std::string kDiskFull = "Disk full";

// Any other failed file operation: "I/O error <errno>".
inline std::string ioError(int errnoValue)
{
    return "I/O error " + std::to_string(errnoValue);
}

// The predivider's conversion error, quoting the whole field text.
inline std::string conversionError(const std::string& fieldText)
{
    return "'" + fieldText + "' is not a valid integer value";
}

// An error text as its box shows it, for the texts ending in a letter, digit or
// quote that a press can end with: with a point after it.
inline std::string inErrorBox(const std::string& error)
{
    return error + ".";
}

// The window's start-up problems with the folder of its command line, each
// naming the folder (or path) as it was given.
inline std::string folderMissing(const std::string& folder)
{
    return "The folder \"" + folder + "\" does not exist.";
}

inline std::string notAFolder(const std::string& path)
{
    return "\"" + path + "\" is not a folder.";
}

inline std::string folderNotWritable(const std::string& folder)
{
    return "The folder \"" + folder + "\" may not be written.";
}

// A press that found its include folder held by another press for as long as
// it waits, naming the folder as the writer does (absolute).
inline std::string folderBusy(const std::string& folder)
{
    return "The folder \"" + folder + "\" is in use by another calculation";
}

// A link of another user that a press does not follow: to a file, or (the
// file not there yet) into a folder, that is not that user's. The link, file
// and folder are named absolutely, the user by login name (else by number).
inline std::string foreignLinkToFile(const std::string& link, const std::string& user,
                                     const std::string& file)
{
    return "The link \"" + link + "\" of the user " + user + " leads to \"" + file +
           "\", which is not that user's file";
}
inline std::string foreignLinkIntoFolder(const std::string& link, const std::string& user,
                                         const std::string& folder)
{
    return "The link \"" + link + "\" of the user " + user + " leads into \"" + folder +
           "\", which is not that user's folder";
}

// The window started where no display is, with a command line it could
// start from.
inline const std::string kNoDisplay =
    "no display to open the window on; kelvara-cli does a press without a window";

// More than one folder given: how many.
inline std::string oneFolderOnly(int given)
{
    return "Give one folder only, not " + std::to_string(given) + ".";
}

// An option the window does not know, named without its dashes.
inline std::string unknownOption(const std::string& name)
{
    return "Unknown option '" + name + "'.";
}

// kelvara-cli's own texts: the hint after a usage error's line, and the
// table's refusal of a VHF correction ratio (as the table prints it) that every
// press would meet with the plausibility box.
inline const std::string kCliHint = "Run 'kelvara-cli -h' for help.";

// The line after a file error's box text: the include file and its folder.
inline std::string cliFileError(const std::string& name, const std::string& folder)
{
    return "kelvara-cli: cannot write \"" + name + "\" in the folder \"" + folder + "\"";
}

// The line a dry run prints before the window's messages.
inline const std::string kCliDryRun = "dry-run: no file was written";

inline std::string cliRatioRefused(const std::string& ratioText)
{
    return "The VHF correction ratio " + ratioText +
           " lies outside 0.5..2: a press refuses every crystal with the plausibility message.";
}

// What a program says on stderr when its output did not reach its
// destination, with the system's reason.
inline std::string outputError(const std::string& program, const std::string& reason)
{
    return program + ": cannot write the output: " + reason;
}

// The texts, each followed by CR LF.
inline std::string crlfLines(const std::vector<std::string>& texts)
{
    std::string bytes;
    for (const auto& text : texts)
        bytes += text + "\r\n";
    return bytes;
}

// A constants file: the lines "<prefix>T1          equ       .<value>", T2, ...
inline std::string equLines(const std::string& prefix, const std::vector<int>& values)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < values.size(); ++i)
        texts.push_back(prefix + "T" + std::to_string(i + 1) + "          equ       ." +
                        std::to_string(values[i]));
    return crlfLines(texts);
}

// A Z file: z lines of ten blanks and "nop".
inline std::string nopLines(int z)
{
    return crlfLines(std::vector<std::string>(static_cast<std::size_t>(z), "          nop"));
}

// "iftable.inc": line 1 "; IF: <shown>", then the six hex digits on three retlw lines.
inline std::string ifTableLines(const std::string& shown, const std::string& hex)
{
    const std::string retlw = "           retlw      0";
    return crlfLines({"; IF: " + shown, retlw + hex.substr(0, 2) + "h", retlw + hex.substr(2, 2) + "h",
                      retlw + hex.substr(4, 2) + "h"});
}

// The IF table of the window's initial IF of 10 MHz.
inline const std::string kIfTable10 = ifTableLines("10.000000", "0F4240");

} // namespace kelvara::test
