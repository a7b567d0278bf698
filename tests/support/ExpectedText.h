#pragma once

#include <string>
#include <vector>

namespace kelvara::test {

// The program's messages and file lines as the tests expect them, spelled out
// here once rather than taken from the code under test.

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

} // namespace kelvara::test
