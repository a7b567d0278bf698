#include "projects/Projects.h"
#include "errors/KelvaraError.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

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

// The project list as the user sees it: each item's length in characters and
// how it begins, and the predivider text choosing it sets. The formulas are
// the target counts' above and the runs' (RunTable.h); the passes, the IF
// divisor and the short names are what the runs, the IF table and the
// companion's rows press with.
struct ProjectItem {
    const char* name;
    ProjectKind kind;
    std::size_t itemCharacters;
    std::string_view itemStart;
    std::string_view predivider;
};

class ProjectTable : public testing::TestWithParam<ProjectItem> {};

TEST_P(ProjectTable, ItemAndPredividerAreTheListsOwn)
{
    const ProjectItem& item = GetParam();
    const Project& row = projectOf(item.kind);
    EXPECT_EQ(row.itemText.size(), item.itemCharacters);
    EXPECT_EQ(row.itemText.substr(0, item.itemStart.size()), item.itemStart);
    EXPECT_EQ(predividerTextFor(item.kind), item.predivider);
    EXPECT_EQ(projectAt(static_cast<int>(item.kind)), item.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, ProjectTable,
    testing::Values(ProjectItem{"AllLed", ProjectKind::AllLed, 84, "All LED ", "1"},
                    ProjectItem{"VhfUhf256", ProjectKind::VhfUhf256, 77, "VHF_UHF/256 ", "256"},
                    ProjectItem{"VhfUhf64", ProjectKind::VhfUhf64, 78, "VHF_UHF/64 ", "64"},
                    ProjectItem{"VhfUhf128", ProjectKind::VhfUhf128, 77, "VHF_UHF/128 ", "128"},
                    ProjectItem{"EightDigitLed", ProjectKind::EightDigitLed, 81, "8 digit LED ", "1"},
                    ProjectItem{"TwoDotLed", ProjectKind::TwoDotLed, 82, "2 dot LED ", "1"},
                    ProjectItem{"Atv128", ProjectKind::Atv128, 82, "ATV 128 ", "1"},
                    ProjectItem{"Atv256", ProjectKind::Atv256, 82, "ATV 256 ", "1"},
                    ProjectItem{"LedN", ProjectKind::LedN, 80, "LED:N ", "1"},
                    ProjectItem{"AllLcd", ProjectKind::AllLcd, 89, "All LCD ", "1"},
                    ProjectItem{"LcdN", ProjectKind::LcdN, 86, "LCD:N ", "1"}),
    test::RowName());

// The groups follow from each row's passes and IF divisor: the LCD family has
// the one LCD pass, the VHF/UHF projects a UHF pass after their first, the ATV
// projects divide the IF by 100; only LED:N's factor grows with the predivider.
TEST(ProjectTable, GroupsFollowFromTheRows)
{
    for (const Project& row : kProjects) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(isLcdFamily(row.kind), row.passes.size() == 1 && row.passes[0] == Pass::Lcd);
        EXPECT_EQ(isVhfUhf(row.kind), row.passes.size() == 2 && row.passes[1] == Pass::Uhf);
        EXPECT_EQ(isAtv(row.kind), row.ifDivisor == 100);
        EXPECT_EQ(row.factorTimesPredivider, row.kind == ProjectKind::LedN);
        EXPECT_EQ(formulaFor(row.kind, 3).cyclesPerMhz,
                  row.formula.cyclesPerMhz * (row.factorTimesPredivider ? 3 : 1));
        EXPECT_EQ(row.predividerText, predividerTextFor(row.kind));
    }
}

// Every project has its row, in combo-box order, and nothing beyond them is one.
TEST(ProjectTable, EveryPositionHasItsRowAndNoOther)
{
    EXPECT_EQ(kProjectCount, 11);
    for (std::size_t i = 0; i < std::size(kProjects); ++i)
        EXPECT_EQ(static_cast<std::size_t>(kProjects[i].kind), i);
    EXPECT_FALSE(projectAt(-1));
    EXPECT_FALSE(projectAt(kProjectCount));
    EXPECT_EQ(predividerTextFor(std::nullopt), "1");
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
