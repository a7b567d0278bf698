#pragma once

// The one table of what each project's press shows and writes. RunsTest runs
// it on the recording window; the press-table export hands it to the browser
// edition's tests.

#include "press/CalcWindow.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"

#include <map>
#include <string>
#include <vector>

namespace kelvara::test {

// The one table of what each project's press shows and writes: a whole run
// from the stand-in window, the messages in order, the result fields at the end
// and every include file's bytes.
struct RunCase {
    const char* name;
    int project;
    std::string xtal;
    std::string expectedVhf;
    std::string expectedUhf;
    std::vector<std::string> messages;
    std::string results; // T1 T2 T3 T4 Z
    std::map<std::string, std::string> files;
    std::string ifText = "10";
    std::string ifTable = kIfTable10;
    // The predivider's text where the row sets one (LED:N); the VHF/UHF rows
    // hold their project's, as choosing it in the window sets.
    std::string divide = "";
};

inline const std::string kOne = "1000000";

inline const std::vector<RunCase> kRunCases = {
    RunCase{"AllLed10MHz",
            0,
            "10",
            kOne,
            kOne,
            {kLedDone},
            "161 175 49  1",
            {{"t1234led.inc", equLines("", {161, 175, 49})}, {"z4led.inc", nopLines(1)}}},
    RunCase{"AllLed4MHz",
            0,
            "4",
            kOne,
            kOne,
            {kLedDone},
            "41 182 29  1",
            {{"t1234led.inc", equLines("", {41, 182, 29})}, {"z4led.inc", nopLines(1)}}},
    RunCase{"AllLed1MHzBelowSearchStart",
            0,
            "1",
            kOne,
            kOne,
            {kLedDone},
            "7 3 49  1",
            {{"t1234led.inc", equLines("", {7, 3, 49})}, {"z4led.inc", nopLines(1)}}},
    RunCase{"AllLedHalfMHzNoSolution", 0, "0.5", kOne, kOne, {kLedNone}, "    ", {}},
    RunCase{"AllLed15MHzZeroNops",
            0,
            "15",
            kOne,
            kOne,
            {kLedDone},
            "251 240 16  0",
            {{"t1234led.inc", equLines("", {251, 240, 16})}, {"z4led.inc", ""}}},
    RunCase{"AllLed16MHzNoSolution", 0, "16", kOne, kOne, {kLedNone}, "    ", {}},
    RunCase{"AllLedHalfToEvenTarget",
            0,
            "10.0625",
            kOne,
            kOne,
            {kLedDone},
            "161 184 30  0",
            {{"t1234led.inc", equLines("", {161, 184, 30})}, {"z4led.inc", ""}}},
    // The smallest count of the formula, 16935: every loop constant 1, no nop.
    RunCase{"AllLedSmallestCountConstantsOne",
            0,
            "0.6774",
            kOne,
            kOne,
            {kLedDone},
            "1 1 1  0",
            {{"t1234led.inc", equLines("", {1, 1, 1})}, {"z4led.inc", ""}}},
    // A counter that reads 12.3 ppm high: the target 249996.925 rounds to
    // 249997, 3 cycles (12 ppm) short of the uncorrected one.
    RunCase{"AllLedCorrectionOfWholeCycles",
            0,
            "10",
            "999987.7",
            kOne,
            {kLedDone},
            "161 175 48  1",
            {{"t1234led.inc", equLines("", {161, 175, 48})}, {"z4led.inc", nopLines(1)}}},
    // A counter that reads 1 ppm high: less than half a cycle (2 ppm), the
    // target stays 250000 and only the crystal's trimmer can correct it.
    RunCase{"AllLedCorrectionBelowHalfACycle",
            0,
            "10",
            "999999",
            kOne,
            {kLedDone},
            "161 175 49  1",
            {{"t1234led.inc", equLines("", {161, 175, 49})}, {"z4led.inc", nopLines(1)}}},
    // The exact half of 254687.5 goes up to the even 254688.
    RunCase{"AllLedHalfUpToEvenTarget",
            0,
            "10.1875",
            kOne,
            kOne,
            {kLedDone},
            "171 131 52  0",
            {{"t1234led.inc", equLines("", {171, 131, 52})}, {"z4led.inc", ""}}},
    // 25000 x 10.0013 is 250032.50000000001... in extended precision, target
    // 250033; a product rounded to double would be 250032.5 and give 250032.
    RunCase{"AllLedProductStaysExtended",
            0,
            "10.0013",
            kOne,
            kOne,
            {kLedDone},
            "161 175 60  1",
            {{"t1234led.inc", equLines("", {161, 175, 60})}, {"z4led.inc", nopLines(1)}}},
    // The IF's 10 Hz steps: 9.9999995 MHz lies just below the half of a step
    // as a double, and is shown with six decimals cut, not rounded.
    RunCase{"AllLedIfJustBelowHalfAStep",
            0,
            "10",
            kOne,
            kOne,
            {kLedDone},
            "161 175 49  1",
            {{"t1234led.inc", equLines("", {161, 175, 49})}, {"z4led.inc", nopLines(1)}},
            "9.9999995",
            ifTableLines(" 9.999999", "0F4240")},
    RunCase{"EightDigit4MHz",
            4,
            "4",
            kOne,
            kOne,
            {kLedDone},
            "131 161 44  1",
            {{"t1234led.inc", equLines("", {131, 161, 44})}, {"z4led.inc", nopLines(1)}}},
    RunCase{"Atv128IfDividedBy100",
            6,
            "10",
            kOne,
            kOne,
            {kLedDone},
            "221 144 42  2",
            {{"t1234led.inc", equLines("", {221, 144, 42})}, {"z4led.inc", nopLines(2)}},
            "38.9",
            ifTableLines("38.900000", "0097F4")},
    RunCase{"Atv256",
            7,
            "4",
            kOne,
            kOne,
            {kLedDone},
            "171 139 9  1",
            {{"t1234led.inc", equLines("", {171, 139, 9})}, {"z4led.inc", nopLines(1)}},
            "10",
            ifTableLines("10.000000", "002710")},
    RunCase{"TwoDot10MHz",
            5,
            "10",
            kOne,
            kOne,
            {kLedDone},
            "161 161 49  1",
            {{"t1234led.inc", equLines("", {161, 161, 49})}, {"z4led.inc", nopLines(1)}}},
    // Predivider 2 doubles the factor: 50000 * 7.5685 is 378425, the largest
    // count of the formula, with T1 at its search bound, T2 and T3 at 255 and
    // eight nops.
    RunCase{"LedNLargestCount",
            8,
            "7.5685",
            kOne,
            kOne,
            {kLedDone},
            "251 255 255  8",
            {{"t1234led.inc", equLines("", {251, 255, 255})}, {"z4led.inc", nopLines(8)}},
            "10",
            kIfTable10,
            "2"},
    RunCase{"VhfUhf64BothPasses",
            2,
            "10",
            kOne,
            kOne,
            {kHfDone, kUhfDone},
            "31 141 49  1",
            {{"t1234led.inc", equLines("X", {161, 175, 49})},
             {"z4led.inc", nopLines(1)},
             {"t123uled.inc", equLines("A", {31, 141, 49})}}},
    RunCase{"VhfUhf256",
            1,
            "10",
            kOne,
            kOne,
            {kHfDone, kUhfDone},
            "221 144 89  1",
            {{"t1234led.inc", equLines("X", {161, 175, 49})},
             {"z4led.inc", nopLines(1)},
             {"t123uled.inc", equLines("A", {221, 144, 89})}}},
    RunCase{"VhfUhf128",
            3,
            "10",
            kOne,
            kOne,
            {kHfDone, kUhfDone},
            "91 165 102  2",
            {{"t1234led.inc", equLines("X", {161, 175, 49})},
             {"z4led.inc", nopLines(1)},
             {"t123uled.inc", equLines("A", {91, 165, 102})}}},
    RunCase{"VhfUhfUhfPassFindsNothingKeepsFirstPassFields",
            2,
            "10",
            kOne,
            "5000000",
            {kHfDone, kUhfNone},
            "161 175 49  1",
            {{"t1234led.inc", equLines("X", {161, 175, 49})}, {"z4led.inc", nopLines(1)}}},
    RunCase{"VhfUhfFirstPassFindsNothingUhfRunsAnyway",
            2,
            "16",
            kOne,
            kOne,
            {kLedNone, kUhfDone},
            "71 128 9  1",
            {{"t123uled.inc", equLines("A", {71, 128, 9})}}},
    RunCase{"VhfUhfNeitherPass", 1, "20", kOne, kOne, {kLedNone, kUhfNone}, "    ", {}},
    RunCase{"AllLcd10MHz",
            9,
            "10",
            kOne,
            kOne,
            {},
            "11 10 240 203 8",
            {{"t1234lcd.inc", equLines("", {11, 10, 240, 203})}, {"z4lcd.inc", nopLines(8)}}},
    RunCase{"LcdN10MHz",
            10,
            "10",
            kOne,
            kOne,
            {},
            "11 25 248 44 7",
            {{"t1234lcd.inc", equLines("", {11, 25, 248, 44})}, {"z4lcd.inc", nopLines(7)}}},
    RunCase{"AllLcdSmallestTarget",
            9,
            "0.5",
            "500000",
            kOne,
            {},
            "11 1 37 254 0",
            {{"t1234lcd.inc", equLines("", {11, 1, 37, 254})}, {"z4lcd.inc", ""}}},
    RunCase{"LcdNSmallestTarget",
            10,
            "0.5",
            "500000",
            kOne,
            {},
            "11 1 128 255 4",
            {{"t1234lcd.inc", equLines("", {11, 1, 128, 255})}, {"z4lcd.inc", nopLines(4)}}},
    RunCase{"LcdNLargestTarget",
            10,
            "20",
            "2000000",
            kOne,
            {},
            "21 53 250 193 8",
            {{"t1234lcd.inc", equLines("", {21, 53, 250, 193})}, {"z4lcd.inc", nopLines(8)}}}};

// The window of a row: the project selected (with its predivider text, as
// choosing it in the window sets) and the row's texts in the fields.
inline RecordingWindow windowFor(const RunCase& c)
{
    RecordingWindow window;
    window.selectProject(c.project);
    window.setField(InputField::Xtal, c.xtal);
    window.setField(InputField::Expected, c.expectedVhf);
    window.setField(InputField::ExpectedU, c.expectedUhf);
    window.setField(InputField::IF, c.ifText);
    if (c.project >= 1 && c.project <= 3)
        window.setField(InputField::Divide, c.project == 1 ? "256" : c.project == 2 ? "64" : "128");
    if (!c.divide.empty())
        window.setField(InputField::Divide, c.divide);
    return window;
}

// The include files a row's press leaves in an empty folder, with their bytes.
inline std::map<std::string, std::string> filesOf(const RunCase& c)
{
    auto files = c.files;
    files["iftable.inc"] = c.ifTable;
    return files;
}

} // namespace kelvara::test
