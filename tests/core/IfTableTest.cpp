#include "errors/KelvaraError.h"
#include "output/IncludeFiles.h"
#include "output/PressFolder.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SystemWriter.h"
#include "tests/support/TestNames.h"
#include "text/NumberText.h"

#include <clocale>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kelvara {
namespace {

// Writes "iftable.inc" as the only file of a press that succeeds, into the
// working directory.
void writeIfTableHere(std::optional<ProjectKind> project, double ifMhz)
{
    PressFolder folder(test::systemFolder());
    folder.write(kIfTableFile, ifTableFile(project, ifMhz));
    folder.finish();
}

using test::PrintTo;
using namespace test; // the expected texts

struct IfCase {
    const char* name;
    std::optional<ProjectKind> project;
    std::string ifText; // as typed into the field
    std::uint32_t value;
    std::string shown; // line 1 after "; IF: "
    std::string hex;   // the six digits written on lines 2 to 4
};

class IfTableFile : public testing::TestWithParam<IfCase> {};

TEST_P(IfTableFile, WritesTheExactBytes)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    const double ifMhz = parseNumber(c.ifText);
    EXPECT_EQ(ifTableValue(c.project, ifMhz), c.value);
    writeIfTableHere(c.project, ifMhz);
    EXPECT_EQ(test::readFile("iftable.inc"), ifTableLines(c.shown, c.hex));
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"iftable.inc"});
}

constexpr auto kAll = ProjectKind::AllLed;

INSTANTIATE_TEST_SUITE_P(
    Values, IfTableFile,
    testing::Values(IfCase{"Default", kAll, "10", 1000000, "10.000000", "0F4240"},
                    IfCase{"TenPointSeven", kAll, "10.7", 1070000, "10.700000", "1053B0"},
                    IfCase{"FourPointFive", kAll, "4.5", 450000, " 4.500000", "06DDD0"},
                    IfCase{"Small", kAll, "0.455", 45500, " 0.455000", "00B1BC"},
                    IfCase{"Atv128DividesBy100", ProjectKind::Atv128, "38.9", 38900, "38.900000", "0097F4"},
                    IfCase{"Atv256DividesBy100", ProjectKind::Atv256, "38.9", 38900, "38.900000", "0097F4"},
                    IfCase{"SameIfOtherProject", ProjectKind::LcdN, "38.9", 3890000, "38.900000", "3B5B50"},
                    IfCase{"NoProjectCountsAsNotAtv", std::nullopt, "38.9", 3890000, "38.900000", "3B5B50"},
                    IfCase{"Zero", kAll, "0", 0, " 0.000000", "000000"},
                    IfCase{"EmptyField", kAll, "", 0, " 0.000000", "000000"},
                    IfCase{"SeventhDigitDropped", kAll, "200", 20000000, "200.000000", "312D00"},
                    IfCase{"Largest24Bit", kAll, "167.77215", 16777215, "167.772150", "FFFFFF"},
                    IfCase{"First25Bit", kAll, "167.77216", 16777216, "167.772160", "000000"},
                    IfCase{"Largest32Bit", kAll, "42949.67295", 4294967295U, "42949.672950", "FFFFFF"},
                    IfCase{"TinyRoundsUpOnLine1", kAll, "0.0000005", 0, " 0.000001", "000000"},
                    IfCase{"StaysBelowTheHalf", kAll, "9.9999995", 1000000, " 9.999999", "0F4240"},
                    IfCase{"CarriesIntoIntegerDigits", kAll, "99.9999996", 10000000, "100.000000", "989680"},
                    IfCase{"AtvLine1ShowsTheEnteredIf", ProjectKind::Atv128, "10.7", 10700, "10.700000",
                           "0029CC"}),
    test::RowName());

// The value is the extended number nearest to the decimal: with at most 19
// digits the scan's one division of two exact numbers rounds it once.
struct FixedCase {
    const char* name;
    const char* value;
    const char* text;
};

class FixedPoint : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedPoint, SixDecimalsWidthNine)
{
    EXPECT_EQ(fixedPointText(scanDecimal(GetParam().value)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FixedPoint,
    testing::Values(FixedCase{"Zero", "0", " 0.000000"}, FixedCase{"Half", "0.5", " 0.500000"},
                    FixedCase{"Ten", "10", "10.000000"}, FixedCase{"Hundreds", "123.456", "123.456000"},
                    FixedCase{"BelowSixteenSeventeenDecimals", "15.0000004999999999", "15.000000"},
                    FixedCase{"RoundUpAtSeventhDecimal", "1.0000005", " 1.000001"},
                    FixedCase{"NinesCarry", "9.9999999", "10.000000"},
                    FixedCase{"LargestIf", "4294967.295", "4294967.295000"},
                    FixedCase{"MillionsRoundUp", "4294967.2949999", "4294967.295000"}),
    test::RowName());

struct IfErrorCase {
    const char* name;
    std::optional<ProjectKind> project;
    double ifMhz;
    std::string message;
};

class IfTableErrors : public testing::TestWithParam<IfErrorCase> {};

TEST_P(IfTableErrors, RaiseBeforeTheFileIsTouched)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "earlier press\r\n");
    expectError([&] { writeIfTableHere(c.project, c.ifMhz); }, c.message);
    EXPECT_EQ(test::readFile("iftable.inc"), "earlier press\r\n");
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"iftable.inc"});
}

INSTANTIATE_TEST_SUITE_P(
    Limits, IfTableErrors,
    testing::Values(IfErrorCase{"JustTooLarge", ProjectKind::AllLed, 42949.673, kRangeCheck},
                    IfErrorCase{"AtvJustTooLarge", ProjectKind::Atv256, 4294967.2955, kRangeCheck},
                    IfErrorCase{"Beyond64Bits", ProjectKind::AllLed, 1e20, kInvalidFloatOp},
                    IfErrorCase{"Huge", ProjectKind::AllLed, 1e250, kInvalidFloatOp}),
    test::RowName());

TEST(IfTable, AtvLimitIsHundredTimesHigher)
{
    EXPECT_EQ(ifTableValue(ProjectKind::Atv128, 4294967.295), 4294967295U);
    expectError([] { ifTableValue(ProjectKind::AllLed, 4294967.295); }, kRangeCheck);
}

// The point on line 1 is "." whatever the locale the process runs in.
TEST(IfTable, BytesDoNotDependOnTheLocale)
{
    const test::ScratchDir dir;
    writeIfTableHere(ProjectKind::AllLed, 10.7);
    const auto plain = test::readFile("iftable.inc");
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is missing";
    writeIfTableHere(ProjectKind::AllLed, 10.7);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(test::readFile("iftable.inc"), plain);
}

} // namespace
} // namespace kelvara
