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

// What the program knows of each project, pinned row by row: every front end
// and test takes these facts from the project table, so a wrong fact here
// would be wrong everywhere.
struct ProjectFacts {
    const char* name;
    ProjectKind kind;
    std::string_view shortName;
    std::string_view predivider;
    TimingFormula formulaForPredivider3;
    std::vector<Pass> passes;
    int ifDivisor;
    std::size_t itemCharacters;
    std::string_view itemStart;
};

class ProjectTable : public testing::TestWithParam<ProjectFacts> {};

TEST_P(ProjectTable, RowHoldsItsFacts)
{
    const ProjectFacts& facts = GetParam();
    const Project& row = projectOf(facts.kind);
    EXPECT_EQ(row.kind, facts.kind);
    EXPECT_EQ(row.name, facts.shortName);
    EXPECT_EQ(row.predividerText, facts.predivider);
    EXPECT_EQ(predividerTextFor(facts.kind), facts.predivider);
    EXPECT_EQ(formulaFor(facts.kind, 3), facts.formulaForPredivider3);
    EXPECT_EQ(std::vector<Pass>(row.passes.begin(), row.passes.end()), facts.passes);
    EXPECT_EQ(row.ifDivisor, facts.ifDivisor);
    EXPECT_EQ(row.itemText.size(), facts.itemCharacters);
    EXPECT_EQ(row.itemText.substr(0, facts.itemStart.size()), facts.itemStart);
    EXPECT_EQ(projectAt(static_cast<int>(facts.kind)), facts.kind);
    EXPECT_EQ(isLcdFamily(facts.kind), facts.passes.front() == Pass::Lcd);
    EXPECT_EQ(isVhfUhf(facts.kind), facts.passes.size() == 2);
    EXPECT_EQ(isAtv(facts.kind), facts.ifDivisor == 100);
}

const Pass led = Pass::Led, uhf = Pass::Uhf, lcd = Pass::Lcd;

INSTANTIATE_TEST_SUITE_P(
    Projects, ProjectTable,
    testing::Values(
        ProjectFacts{"AllLed",
                     ProjectKind::AllLed,
                     "all-led",
                     "1",
                     {25000, 60, 7, 36, 0, 0, 0, 0},
                     {led},
                     1,
                     84,
                     "All LED "},
        ProjectFacts{"VhfUhf256",
                     ProjectKind::VhfUhf256,
                     "vhf-uhf-256",
                     "256",
                     {25000, 60, 7, 36, 64000, 120, 7, 36},
                     {led, uhf},
                     1,
                     77,
                     "VHF_UHF/256 "},
        ProjectFacts{"VhfUhf64",
                     ProjectKind::VhfUhf64,
                     "vhf-uhf-64",
                     "64",
                     {25000, 60, 7, 36, 16000, 120, 7, 36},
                     {led, uhf},
                     1,
                     78,
                     "VHF_UHF/64 "},
        ProjectFacts{"VhfUhf128",
                     ProjectKind::VhfUhf128,
                     "vhf-uhf-128",
                     "128",
                     {25000, 60, 7, 36, 32000, 120, 7, 36},
                     {led, uhf},
                     1,
                     77,
                     "VHF_UHF/128 "},
        ProjectFacts{"EightDigitLed",
                     ProjectKind::EightDigitLed,
                     "eight-digit-led",
                     "1",
                     {250000, 255, 8, 36, 0, 0, 0, 0},
                     {led},
                     1,
                     81,
                     "8 digit LED "},
        ProjectFacts{"TwoDotLed",
                     ProjectKind::TwoDotLed,
                     "two-dot-led",
                     "1",
                     {25000, 60, 7, 42, 0, 0, 0, 0},
                     {led},
                     1,
                     82,
                     "2 dot LED "},
        ProjectFacts{"Atv128",
                     ProjectKind::Atv128,
                     "atv-128",
                     "1",
                     {32000, 60, 7, 36, 0, 0, 0, 0},
                     {led},
                     100,
                     82,
                     "ATV 128 "},
        ProjectFacts{"Atv256",
                     ProjectKind::Atv256,
                     "atv-256",
                     "1",
                     {64000, 60, 7, 36, 0, 0, 0, 0},
                     {led},
                     100,
                     82,
                     "ATV 256 "},
        ProjectFacts{"LedN",
                     ProjectKind::LedN,
                     "led-n",
                     "1",
                     {3 * 25000, 60, 7, 36, 0, 0, 0, 0},
                     {led},
                     1,
                     80,
                     "LED:N "},
        ProjectFacts{"AllLcd",
                     ProjectKind::AllLcd,
                     "all-lcd",
                     "1",
                     {25000, 0, 0, 0, 0, 0, 0, 0},
                     {lcd},
                     1,
                     89,
                     "All LCD "},
        ProjectFacts{
            "LcdN", ProjectKind::LcdN, "lcd-n", "1", {64000, 0, 0, 0, 0, 0, 0, 0}, {lcd}, 1, 86, "LCD:N "}),
    test::RowName());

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
