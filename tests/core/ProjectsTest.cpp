#include "calc/Projects.h"
#include "calc/Errors.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>
#include <string>

namespace kelvara {
namespace {

using test::PrintTo;
using namespace test; // the expected texts

struct TargetCase {
    const char* name;
    ProjectKind project;
    std::int32_t predivider;
    double xtalMhz;
    double ratioVhf;
    double ratioUhf;
    TargetCount first;
    TargetCount uhf; // 0: the project has no UHF pass
};

class TargetCounts : public testing::TestWithParam<TargetCase> {};

TEST_P(TargetCounts, FactorTimesCrystalTimesRatio)
{
    const auto& c = GetParam();
    const TimingFormula formula = formulaFor(c.project, c.predivider);
    EXPECT_EQ(computeTargetCount(formula.cyclesPerMhz, c.xtalMhz, c.ratioVhf), c.first);
    if (c.uhf != 0)
        EXPECT_EQ(computeTargetCount(formula.uhfCyclesPerMhz, c.xtalMhz, c.ratioUhf), c.uhf);
    else
        EXPECT_EQ(formula.uhfCyclesPerMhz, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, TargetCounts,
    testing::Values(
        TargetCase{"AllLed10MHz", ProjectKind::AllLed, 1, 10.0, 1.0, 1.0, 250000, 0},
        TargetCase{"AllLedExactHalfGoesEven", ProjectKind::AllLed, 1, 10.0625, 1.0, 1.0, 251562, 0},
        TargetCase{"AllLedHalfUpToEven", ProjectKind::AllLed, 1, 10.06254, 1.0, 1.0, 251564, 0},
        TargetCase{"EightDigit4MHz", ProjectKind::EightDigitLed, 1, 4.0, 1.0, 1.0, 1000000, 0},
        TargetCase{"EightDigitRatio2", ProjectKind::EightDigitLed, 1, 20.0, 2.0, 1.0, 10000000, 0},
        TargetCase{"VhfUhf64", ProjectKind::VhfUhf64, 64, 10.0, 1.0, 1.0, 250000, 160000},
        TargetCase{"VhfUhf256", ProjectKind::VhfUhf256, 256, 10.0, 1.0, 1.0, 250000, 640000},
        TargetCase{"VhfUhf128", ProjectKind::VhfUhf128, 128, 10.0, 1.0, 1.0, 250000, 320000},
        TargetCase{"VhfUhfOwnUhfRatio", ProjectKind::VhfUhf64, 64, 10.0, 1.0, 0.5, 250000, 80000},
        TargetCase{"Atv128", ProjectKind::Atv128, 1, 10.0, 1.0, 1.0, 320000, 0},
        TargetCase{"Atv256", ProjectKind::Atv256, 1, 10.0, 1.0, 1.0, 640000, 0},
        TargetCase{"LedN2", ProjectKind::LedN, 2, 10.0, 1.0, 1.0, 500000, 0},
        TargetCase{"LedN0", ProjectKind::LedN, 0, 10.0, 1.0, 1.0, 0, 0},
        TargetCase{"LcdNIgnoresPredivider", ProjectKind::LcdN, 77, 10.0, 1.0, 1.0, 640000, 0},
        TargetCase{"AllLcd", ProjectKind::AllLcd, 1, 10.0, 1.0, 1.0, 250000, 0},
        TargetCase{"TwoDotLed", ProjectKind::TwoDotLed, 1, 10.0, 1.0, 1.0, 250000, 0}),
    test::RowName());

// 251562.5 and 251563.5 are exact in extended precision: half to even both ways.
TEST(ComputeTargetCount, RoundsHalfToEven)
{
    EXPECT_EQ(computeTargetCount(2, 125781.25, 1.0), 251562U);
    EXPECT_EQ(computeTargetCount(2, 125781.75, 1.0), 251564U);
    EXPECT_EQ(computeTargetCount(1, 0.5, 1.0), 0U);
    EXPECT_EQ(computeTargetCount(1, 1.5, 1.0), 2U);
}

// The product stays in extended precision: 25000 x 0.5003 is 12507.4999999...
// there, which rounds to 12507, while a product rounded to double would be
// exactly 12507.5 and go to 12508.
TEST(ComputeTargetCount, KeepsTheProductExtended)
{
    EXPECT_EQ(computeTargetCount(25000, 0.5003, 1.0), 12507U);
}

struct ErrorCase {
    const char* name;
    std::int32_t factor;
    double xtalMhz;
    double ratio;
    std::string message;
};

class TargetCountErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(TargetCountErrors, RaiseTheirMessage)
{
    const auto& c = GetParam();
    expectError([&] { computeTargetCount(c.factor, c.xtalMhz, c.ratio); }, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TargetCountErrors,
    testing::Values(ErrorCase{"LedNFactorTooLarge", 85899 * 25000, 10.0, 1.0, kRangeCheck},
                    ErrorCase{"LedN4295At20MHzRatio2", 4295 * 25000, 20.0, 2.0, kRangeCheck},
                    ErrorCase{"JustAbove32Bits", 1, 4294967295.5 + 1.0, 1.0, kRangeCheck},
                    ErrorCase{"HugeUhfRatio", 64000, 20.0, 1e300, kInvalidFloatOp},
                    ErrorCase{"Just2To63", 1, 9223372036854775808.0, 1.0, kInvalidFloatOp}),
    test::RowName());

TEST(ComputeTargetCount, LargestValueFits)
{
    EXPECT_EQ(computeTargetCount(1, 4294967295.0, 1.0), 4294967295U);
}

TEST(FormulaFor, LedNFactorOverflowsAt85900)
{
    EXPECT_EQ(formulaFor(ProjectKind::LedN, 85899).cyclesPerMhz, 2147475000);
    expectError([] { formulaFor(ProjectKind::LedN, 85900); }, kIntegerOverflow);
    expectError([] { formulaFor(ProjectKind::LedN, 2147483647); }, kIntegerOverflow);
}

TEST(FormulaFor, TheTable)
{
    const TimingFormula expected[] = {
        {25000, 60, 7, 36, 0, 0, 0, 0},        {25000, 60, 7, 36, 64000, 120, 7, 36},
        {25000, 60, 7, 36, 16000, 120, 7, 36}, {25000, 60, 7, 36, 32000, 120, 7, 36},
        {250000, 255, 8, 36, 0, 0, 0, 0},      {25000, 60, 7, 42, 0, 0, 0, 0},
        {32000, 60, 7, 36, 0, 0, 0, 0},        {64000, 60, 7, 36, 0, 0, 0, 0},
        {3 * 25000, 60, 7, 36, 0, 0, 0, 0},    {25000, 0, 0, 0, 0, 0, 0, 0},
        {64000, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int i = 0; i < kProjectCount; ++i)
        EXPECT_EQ(formulaFor(static_cast<ProjectKind>(i), 3), expected[i]) << "project " << i;
}

TEST(Projects, PositionsAndGroups)
{
    EXPECT_FALSE(projectAt(-1));
    EXPECT_FALSE(projectAt(11));
    EXPECT_EQ(projectAt(10), ProjectKind::LcdN);
    for (int i = 0; i < kProjectCount; ++i) {
        const auto p = static_cast<ProjectKind>(i);
        EXPECT_EQ(isLcdFamily(p), i >= 9) << i;
        EXPECT_EQ(isVhfUhf(p), i >= 1 && i <= 3) << i;
        EXPECT_EQ(isAtv(p), i == 6 || i == 7) << i;
    }
}

TEST(Projects, ItemTextsCharacterCounts)
{
    const std::size_t lengths[] = {84, 77, 78, 77, 81, 82, 82, 82, 80, 89, 86};
    for (int i = 0; i < kProjectCount; ++i)
        EXPECT_EQ(kProjectItemTexts[static_cast<std::size_t>(i)].size(), lengths[i]) << i;
    EXPECT_EQ(kProjectItemTexts[0].substr(0, 7), "All LED");
    EXPECT_EQ(kProjectItemTexts[10].substr(0, 5), "LCD:N");
}

TEST(CycleCounts, LargestCountsAndSmallest)
{
    EXPECT_EQ(ledCycleCount(255, 8, 36, 255, 255, 255, 8), 1831430U);
    EXPECT_EQ(ledCycleCount(60, 7, 36, 1, 1, 1, 0), 16935U);
    EXPECT_EQ(ledCycleCount(60, 7, 36, 251, 255, 255, 8), 378425U);
    EXPECT_EQ(lcdCycleCount(255, 255, 255, 255, 8), 149495803U);
    EXPECT_EQ(lcdCycleCount(1, 1, 1, 1, 0), 31U);
    EXPECT_EQ(lcdCycleCount(11, 10, 240, 203, 8), 250000U);
}

TEST(CycleCounts, LedArithmeticIsChecked)
{
    expectError([] { ledCycleCount(2147483647, 7, 36, 1, 1, 1, 0); }, kIntegerOverflow);
    expectError([] { ledCycleCount(-1, 7, 36, 1, 1, 1, 0); }, kRangeCheck);
}

} // namespace
} // namespace kelvara
