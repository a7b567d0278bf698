// The closed-form LED and LCD searches against the values worked out by hand for
// typical presses and against the literal nested loops they stand in for.
//
// The literal loops are slow, so the comparison windows are chosen by what the
// loops cost: an LED target with its solution at searchStart costs at most
// 585,225 combinations, one that falls below searchStart 11 up to 6,437,475 and
// one above the largest count all 146,891,475. An LCD target whose solution lies
// at searchStart costs at most 49.5 million combinations inside the targets a
// press can produce; every T1 value it falls below searchStart adds 149,232,375.
// Where the literal LCD loops are out of reach (the gaps above 17.7 million and
// the targets above the largest count) a walk of T1, T2 and T3 in loop order,
// with T4 and Z taken from the rest, stands in for them; it is itself checked
// against the literal loops on every target they are run for.

#include "projects/Projects.h"
#include "search/LcdSearch.h"
#include "search/LedSearch.h"
#include "tests/support/LiteralSearch.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

namespace kelvara {
namespace {

using test::PrintTo;

constexpr TargetCount kHighestTarget = std::numeric_limits<TargetCount>::max();

// Every random target list in this file is drawn from this starting value,
// which each test that uses it prints so that a failure can be replayed.
constexpr std::uint32_t kRandomSeed = 20240611;

std::string describe(const SearchResult& result)
{
    if (!result.found)
        return "no solution";
    std::ostringstream text;
    const LoopConstants& k = result.constants;
    text << "T1 " << unsigned{k.t1} << " T2 " << unsigned{k.t2} << " T3 " << unsigned{k.t3} << " T4 "
         << unsigned{k.t4} << " Z " << unsigned{k.z};
    return text.str();
}

const SearchResult kNoSolution{};

SearchResult solution(unsigned t1, unsigned t2, unsigned t3, unsigned t4, unsigned z)
{
    return {true,
            {static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2), static_cast<std::uint8_t>(t3),
             static_cast<std::uint8_t>(t4), static_cast<std::uint8_t>(z)}};
}

// Collects the targets where two searches disagree and reports the first few.
class Disagreements {
  public:
    void check(TargetCount target, const SearchResult& fast, const SearchResult& oracle,
               const char* oracleName)
    {
        if (fast == oracle)
            return;
        if (++count_ <= 10)
            text_ << "\n  target " << target << ": fast " << describe(fast) << ", " << oracleName << ' '
                  << describe(oracle);
    }
    int count() const { return count_; }
    std::string report() const { return std::to_string(count_) + " disagreement(s):" + text_.str(); }

  private:
    int count_ = 0;
    std::ostringstream text_;
};

// ---------------------------------------------------------------------------
// LED search: the cases worked out for presses of the LED projects.

enum class LedPass { First, Uhf };

struct LedEdgeCase {
    const char* name;
    ProjectKind project;
    std::int32_t predivider;
    LedPass pass;
    double xtalMhz;
    double ratio;
    TargetCount target;
    unsigned searchStart;
    SearchResult expected;
};

const LedEdgeCase kLedEdgeCases[] = {
    {"AllLed10MHz", ProjectKind::AllLed, 1, LedPass::First, 10.0, 1.0, 250000, 161,
     solution(161, 175, 49, 0, 1)},
    {"AllLed4MHz", ProjectKind::AllLed, 1, LedPass::First, 4.0, 1.0, 100000, 41, solution(41, 182, 29, 0, 1)},
    // Below the count of T1 = 11, so the solution lies under searchStart.
    {"AllLed1MHzSolutionBelowSearchStart", ProjectKind::AllLed, 1, LedPass::First, 1.0, 1.0, 25000, 11,
     solution(7, 3, 49, 0, 1)},
    // Below the smallest count, 16,935.
    {"AllLed0_5MHzNoSolution", ProjectKind::AllLed, 1, LedPass::First, 0.5, 1.0, 12500, 11, kNoSolution},
    {"AllLed15MHzCoarsePhaseToItsBound", ProjectKind::AllLed, 1, LedPass::First, 15.0, 1.0, 375000, 251,
     solution(251, 240, 16, 0, 0)},
    // Above the largest count, 378,425.
    {"AllLed16MHzNoSolution", ProjectKind::AllLed, 1, LedPass::First, 16.0, 1.0, 400000, 251, kNoSolution},
    {"AllLed10_0625MHzHalfToEven", ProjectKind::AllLed, 1, LedPass::First, 10.0625, 1.0, 251562, 161,
     solution(161, 184, 30, 0, 0)},
    {"EightDigitLed4MHz", ProjectKind::EightDigitLed, 1, LedPass::First, 4.0, 1.0, 1000000, 131,
     solution(131, 161, 44, 0, 1)},
    // 10,000,000 is far above the project's largest count at T1 = 251, 1,806,950.
    {"EightDigitLed20MHzRatio2NoSolution", ProjectKind::EightDigitLed, 1, LedPass::First, 20.0, 2.0, 10000000,
     251, kNoSolution},
    {"TwoDotLed10MHz", ProjectKind::TwoDotLed, 1, LedPass::First, 10.0, 1.0, 250000, 161,
     solution(161, 161, 49, 0, 1)},
    {"Atv128At10MHz", ProjectKind::Atv128, 1, LedPass::First, 10.0, 1.0, 320000, 221,
     solution(221, 144, 42, 0, 2)},
    // 640,000 is above the largest count of the 60/7/36 formula, 378,425.
    {"Atv256At10MHzNoSolution", ProjectKind::Atv256, 1, LedPass::First, 10.0, 1.0, 640000, 251, kNoSolution},
    {"VhfUhf64At10MHzFirstPass", ProjectKind::VhfUhf64, 1, LedPass::First, 10.0, 1.0, 250000, 161,
     solution(161, 175, 49, 0, 1)},
    {"VhfUhf64At10MHzUhfPass", ProjectKind::VhfUhf64, 1, LedPass::Uhf, 10.0, 1.0, 160000, 31,
     solution(31, 141, 49, 0, 1)},
    {"VhfUhf256At10MHzUhfPass", ProjectKind::VhfUhf256, 1, LedPass::Uhf, 10.0, 1.0, 640000, 221,
     solution(221, 144, 89, 0, 1)},
    {"VhfUhf128At10MHzUhfPass", ProjectKind::VhfUhf128, 1, LedPass::Uhf, 10.0, 1.0, 320000, 91,
     solution(91, 165, 102, 0, 2)},
    // 1,280,000 is above the UHF formula's largest count at T1 = 251, 756,065.
    {"VhfUhf256At20MHzUhfPassNoSolution", ProjectKind::VhfUhf256, 1, LedPass::Uhf, 20.0, 1.0, 1280000, 251,
     kNoSolution},
    {"LedNPredivider0TargetZero", ProjectKind::LedN, 0, LedPass::First, 10.0, 1.0, 0, 11, kNoSolution},
    // 500,000 is above the largest count of the 60/7/36 formula, 378,425.
    {"LedNPredivider2At10MHzNoSolution", ProjectKind::LedN, 2, LedPass::First, 10.0, 1.0, 500000, 251,
     kNoSolution},
};

class SearchLedEdgeTest : public ::testing::TestWithParam<LedEdgeCase> {};

TEST_P(SearchLedEdgeTest, FindsTheFirstSolutionOfTheLoopOrder)
{
    const LedEdgeCase& row = GetParam();
    const TimingFormula formula = formulaFor(row.project, row.predivider);
    const bool uhf = row.pass == LedPass::Uhf;
    const std::int32_t factor = uhf ? formula.uhfCyclesPerMhz : formula.cyclesPerMhz;
    const std::int32_t a = uhf ? formula.uhfOuterCount : formula.outerCount;
    const std::int32_t b = uhf ? formula.uhfInnerCount : formula.innerCount;
    const std::int32_t c = uhf ? formula.uhfInnerBase : formula.innerBase;

    const TargetCount target = computeTargetCount(factor, row.xtalMhz, row.ratio);
    ASSERT_EQ(target, row.target);
    EXPECT_EQ(unsigned{ledSearchStart(a, b, c, target)}, row.searchStart);
    const SearchResult fast = searchLedConstants(a, b, c, target);
    EXPECT_EQ(fast, row.expected) << "fast: " << describe(fast) << ", expected: " << describe(row.expected);
    const SearchResult literal = test::literalLedSearch(a, b, c, target);
    EXPECT_EQ(literal, row.expected) << "literal: " << describe(literal);
}

INSTANTIATE_TEST_SUITE_P(SearchCases, SearchLedEdgeTest, ::testing::ValuesIn(kLedEdgeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------------------
// LCD search: the cases worked out for presses of the LCD projects and for a
// few bare targets.

struct LcdEdgeCase {
    const char* name;
    bool byPress; // the target comes from project, crystal and ratio
    ProjectKind project;
    double xtalMhz;
    double ratio;
    TargetCount target;
    unsigned searchStart;
    SearchResult expected;
    bool runLiteral; // false where the literal loops would take minutes
};

const LcdEdgeCase kLcdEdgeCases[] = {
    {"AllLcd10MHz", true, ProjectKind::AllLcd, 10.0, 1.0, 250000, 11, solution(11, 10, 240, 203, 8), true},
    {"LcdN10MHz", true, ProjectKind::LcdN, 10.0, 1.0, 640000, 11, solution(11, 25, 248, 44, 7), true},
    {"AllLcd0_5MHzRatio0_5SmallestPressTarget", true, ProjectKind::AllLcd, 0.5, 0.5, 6250, 11,
     solution(11, 1, 37, 254, 0), true},
    {"LcdN0_5MHzRatio0_5", true, ProjectKind::LcdN, 0.5, 0.5, 16000, 11, solution(11, 1, 128, 255, 4), true},
    {"LcdN20MHzRatio2LargestPressTarget", true, ProjectKind::LcdN, 20.0, 2.0, 2560000, 21,
     solution(21, 53, 250, 193, 8), true},
    {"Target848644BelowFirstCoarseCount", false, ProjectKind::AllLcd, 0, 0, 848644, 11,
     solution(11, 33, 249, 143, 5), true},
    {"Target848645EqualsFirstCoarseCount", false, ProjectKind::AllLcd, 0, 0, 848645, 21,
     solution(21, 19, 231, 71, 0), true},
    // The smallest count: found only at T1 = 1, after every T1 from 11 down
    // (about 1.5 billion literal combinations).
    {"Target31SmallestCount", false, ProjectKind::AllLcd, 0, 0, 31, 11, solution(1, 1, 1, 1, 0), true},
    // Below the smallest count: no solution after 11 x 149,232,375 combinations.
    {"Target30BelowSmallestCount", false, ProjectKind::AllLcd, 0, 0, 30, 11, kNoSolution, true},
    {"TargetZero", false, ProjectKind::AllLcd, 0, 0, 0, 11, kNoSolution, false},
    // The slowest targets of the closed-form search: many T1 in a row whose long
    // T2 ranges hold no solution. 20,265,145 = 243 x (241 x 346 + 4) + 5 + 9 x 152
    // + 2, at T1 = 38 after T1 = 51 down to 39 came up empty.
    {"Target20265145FoundAfterThirteenEmptyT1", false, ProjectKind::AllLcd, 0, 0, 20265145, 51,
     solution(38, 241, 243, 152, 2), false},
    {"Target30391153NoSolutionFromT1Is71Down", false, ProjectKind::AllLcd, 0, 0, 30391153, 71, kNoSolution,
     false},
    {"Target106430119NoSolutionFromT1Is201Down", false, ProjectKind::AllLcd, 0, 0, 106430119, 201,
     kNoSolution, false},
    // 129,598,150 = 255 x (255 x 1993 + 4) + 5 + 9 x 255 + 5, at T1 = 221 after
    // twenty T1 without a solution.
    {"Target129598150FoundAfterTwentyEmptyT1", false, ProjectKind::AllLcd, 0, 0, 129598150, 241,
     solution(221, 255, 255, 255, 5), false},
    // The largest count T1 up to 251 can form: every T at 255 and Z = 8; with T2
    // at 254 the count stays below 146,575,839, so T2 = 255 is the first match.
    {"Target147154903LargestReachableCount", false, ProjectKind::AllLcd, 0, 0, 147154903, 251,
     solution(251, 255, 255, 255, 8), true},
    {"Target147154904AboveLargestCount", false, ProjectKind::AllLcd, 0, 0, 147154904, 251, kNoSolution,
     false},
    // The count of every T at 255 needs T1 = 255, which the search never tries.
    {"Target149495803NeedsT1Above251", false, ProjectKind::AllLcd, 0, 0, 149495803, 251, kNoSolution, false},
    {"HighestTarget", false, ProjectKind::AllLcd, 0, 0, kHighestTarget, 251, kNoSolution, false},
};

class SearchLcdEdgeTest : public ::testing::TestWithParam<LcdEdgeCase> {};

TEST_P(SearchLcdEdgeTest, FindsTheFirstSolutionOfTheLoopOrder)
{
    const LcdEdgeCase& row = GetParam();
    TargetCount target = row.target;
    if (row.byPress) {
        target = computeTargetCount(formulaFor(row.project, 1).cyclesPerMhz, row.xtalMhz, row.ratio);
        ASSERT_EQ(target, row.target);
        // The predivider plays no part in the LCD projects' factor.
        EXPECT_EQ(computeTargetCount(formulaFor(row.project, 7).cyclesPerMhz, row.xtalMhz, row.ratio),
                  target);
    }
    EXPECT_EQ(unsigned{lcdSearchStart(target)}, row.searchStart);
    const SearchResult fast = searchLcdConstants(target);
    EXPECT_EQ(fast, row.expected) << "fast: " << describe(fast) << ", expected: " << describe(row.expected);
    const SearchResult walk = test::walkLcdSearch(target);
    EXPECT_EQ(walk, row.expected) << "walk: " << describe(walk);
    if (row.runLiteral) {
        const SearchResult literal = test::literalLcdSearch(target);
        EXPECT_EQ(literal, row.expected) << "literal: " << describe(literal);
    }
}

INSTANTIATE_TEST_SUITE_P(SearchCases, SearchLcdEdgeTest, ::testing::ValuesIn(kLcdEdgeCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------------------
// LED search against the literal loops, for every formula set an LED pass uses.

struct LedFormulaSet {
    const char* name;
    std::int32_t a;
    std::int32_t b;
    std::int32_t c;

    // The count at T1 = T2 = T3 = 1, Z = 0: nothing smaller is reachable.
    TargetCount smallest() const { return ledCycleCount(a, b, c, 1, 1, 1, 0); }
    // The count the coarse phase forms for t1.
    TargetCount coarse(std::uint8_t t1) const { return ledCycleCount(a, b, c, t1, 255, 255, 0); }
    // The count at T1 = 251, T2 = T3 = 255, Z = 8: nothing larger is reachable.
    TargetCount largest() const { return ledCycleCount(a, b, c, 251, 255, 255, 8); }
};

LedFormulaSet firstPassSet(const char* name, ProjectKind project)
{
    const TimingFormula f = formulaFor(project, 1);
    return {name, f.outerCount, f.innerCount, f.innerBase};
}

LedFormulaSet uhfPassSet(const char* name, ProjectKind project)
{
    const TimingFormula f = formulaFor(project, 1);
    return {name, f.uhfOuterCount, f.uhfInnerCount, f.uhfInnerBase};
}

// AllLed's set is also that of the VHF/UHF first passes, both ATV projects and
// LedN; the three VHF/UHF projects share one UHF set.
const LedFormulaSet kLedFormulaSets[] = {
    firstPassSet("AllLed", ProjectKind::AllLed),
    firstPassSet("EightDigitLed", ProjectKind::EightDigitLed),
    firstPassSet("TwoDotLed", ProjectKind::TwoDotLed),
    uhfPassSet("VhfUhfUhfPass", ProjectKind::VhfUhf256),
};

bool isCheckedSet(std::int32_t a, std::int32_t b, std::int32_t c)
{
    for (const LedFormulaSet& set : kLedFormulaSets)
        if (set.a == a && set.b == b && set.c == c)
            return true;
    return false;
}

TEST(SearchLedFormulaSets, CoverEveryPassOfEveryLedProject)
{
    for (int position = 0; position <= 8; ++position) {
        const ProjectKind project = *projectAt(position);
        const TimingFormula f = formulaFor(project, 1);
        EXPECT_TRUE(isCheckedSet(f.outerCount, f.innerCount, f.innerBase)) << "project " << position;
        if (isVhfUhf(project)) {
            EXPECT_TRUE(isCheckedSet(f.uhfOuterCount, f.uhfInnerCount, f.uhfInnerBase))
                << "UHF pass of project " << position;
        }
    }
}

// A window of consecutive targets around a count of the formula set.
enum class LedAnchor { Zero, Smallest, CoarseAt1, CoarseAt121, CoarseAt241, Largest, Highest };

struct LedWindow {
    const char* name;
    LedAnchor anchor;
    std::int64_t from; // offsets from the anchor, both included
    std::int64_t to;
};

const LedWindow kLedWindows[] = {
    {"TargetZero", LedAnchor::Zero, 0, 2},
    // Below the smallest count, then targets whose solution lies under searchStart 11.
    {"AroundSmallestCount", LedAnchor::Smallest, -60, 140},
    // searchStart turns from 11 to 21 at the coarse count of T1 = 1 and from 131
    // to 141 at that of T1 = 121; at that of T1 = 241 it is 251 on both sides.
    {"AroundCoarseCountOfT1Is1", LedAnchor::CoarseAt1, -400, 400},
    {"AroundCoarseCountOfT1Is121", LedAnchor::CoarseAt121, -400, 400},
    {"AroundCoarseCountOfT1Is241", LedAnchor::CoarseAt241, -400, 400},
    // Up to the largest count and one above it.
    {"UpToLargestCount", LedAnchor::Largest, -600, 1},
    {"HighestTargets", LedAnchor::Highest, -1, 0},
};

std::int64_t anchorValue(const LedFormulaSet& set, LedAnchor anchor)
{
    switch (anchor) {
    case LedAnchor::Zero:
        return 0;
    case LedAnchor::Smallest:
        return set.smallest();
    case LedAnchor::CoarseAt1:
        return set.coarse(1);
    case LedAnchor::CoarseAt121:
        return set.coarse(121);
    case LedAnchor::CoarseAt241:
        return set.coarse(241);
    case LedAnchor::Largest:
        return set.largest();
    case LedAnchor::Highest:
        return kHighestTarget;
    }
    return 0;
}

class SearchLedOracleTest : public ::testing::TestWithParam<std::tuple<LedFormulaSet, LedWindow>> {};

TEST_P(SearchLedOracleTest, AgreesWithLiteralLoopsOnEveryTargetOfTheWindow)
{
    const auto& [set, window] = GetParam();
    const std::int64_t anchor = anchorValue(set, window.anchor);
    Disagreements disagreements;
    int withoutSolution = 0;
    int expectedWithoutSolution = 0;
    for (std::int64_t t = anchor + window.from; t <= anchor + window.to; ++t) {
        const auto target = static_cast<TargetCount>(t);
        const SearchResult literal = test::literalLedSearch(set.a, set.b, set.c, target);
        disagreements.check(target, searchLedConstants(set.a, set.b, set.c, target), literal, "literal");
        withoutSolution += literal.found ? 0 : 1;
        // Every target from the smallest to the largest count has a solution.
        expectedWithoutSolution += target < set.smallest() || target > set.largest() ? 1 : 0;
    }
    EXPECT_EQ(disagreements.count(), 0) << disagreements.report();
    EXPECT_EQ(withoutSolution, expectedWithoutSolution);
}

INSTANTIATE_TEST_SUITE_P(SearchWindows, SearchLedOracleTest,
                         ::testing::Combine(::testing::ValuesIn(kLedFormulaSets),
                                            ::testing::ValuesIn(kLedWindows)),
                         [](const auto& testInfo) {
                             return std::string(std::get<0>(testInfo.param).name) + "_" +
                                    std::get<1>(testInfo.param).name;
                         });

class SearchLedRandomTest : public ::testing::TestWithParam<LedFormulaSet> {};

TEST_P(SearchLedRandomTest, AgreesWithLiteralLoopsOnRandomTargets)
{
    const LedFormulaSet& set = GetParam();
    std::cout << "random targets from seed " << kRandomSeed << '\n';
    std::mt19937 random(kRandomSeed);
    // From 0 to a little above the largest count, so that a few targets on
    // either side have no solution.
    std::uniform_int_distribution<TargetCount> pick(0, set.largest() + set.largest() / 50);
    Disagreements disagreements;
    int found = 0;
    constexpr int kTargets = 200;
    for (int i = 0; i < kTargets; ++i) {
        const TargetCount target = pick(random);
        const SearchResult literal = test::literalLedSearch(set.a, set.b, set.c, target);
        disagreements.check(target, searchLedConstants(set.a, set.b, set.c, target), literal, "literal");
        found += literal.found ? 1 : 0;
    }
    EXPECT_EQ(disagreements.count(), 0) << disagreements.report();
    EXPECT_GT(found, kTargets / 2);
}

INSTANTIATE_TEST_SUITE_P(SearchSets, SearchLedRandomTest, ::testing::ValuesIn(kLedFormulaSets),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---------------------------------------------------------------------------
// LCD search against the literal loops where they are affordable, and against
// the three-loop walk everywhere else.

struct LcdWindow {
    const char* name;
    TargetCount first; // both included
    TargetCount last;
    int withoutSolution; // targets of the window that have none, or one of the two below
};

constexpr int kSomeWithoutSolution = -1; // at least one, the count left open
constexpr int kAnyWithoutSolution = -2;  // no claim

// Windows cheap enough for the literal loops.
const LcdWindow kLcdLiteralWindows[] = {
    // 112..120 are found at T1 = 10, below searchStart 11; the rest at T1 = 11
    // with T2 = 1.
    {"SolutionsBelowAndAtSearchStart", 112, 3000, 0},
    {"AroundSmallestPressTarget", 5000, 20000, 0},
    // searchStart turns from 11 to 21 at 848,645, the coarse count of T1 = 1.
    {"AroundCoarseCountOfT1Is1", 848595, 848695, 0},
    {"AroundLargestPressTarget", 2559970, 2560030, 0},
    // 4,161,443 is the first target above 121 that has no solution at its
    // searchStart (21): it and the next two are found at T1 = 20.
    {"FirstTargetsBelowSearchStart", 4161441, 4161447, 0},
};

class SearchLcdLiteralWindowTest : public ::testing::TestWithParam<LcdWindow> {};

TEST_P(SearchLcdLiteralWindowTest, AgreesWithLiteralLoopsOnEveryTargetOfTheWindow)
{
    const LcdWindow& window = GetParam();
    Disagreements fast;
    Disagreements walk;
    int withoutSolution = 0;
    for (TargetCount target = window.first; target <= window.last; ++target) {
        const SearchResult literal = test::literalLcdSearch(target);
        fast.check(target, searchLcdConstants(target), literal, "literal");
        walk.check(target, test::walkLcdSearch(target), literal, "literal");
        withoutSolution += literal.found ? 0 : 1;
    }
    EXPECT_EQ(fast.count(), 0) << fast.report();
    EXPECT_EQ(walk.count(), 0) << "the walk: " << walk.report();
    EXPECT_EQ(withoutSolution, window.withoutSolution);
}

INSTANTIATE_TEST_SUITE_P(SearchWindows, SearchLcdLiteralWindowTest, ::testing::ValuesIn(kLcdLiteralWindows),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The largest count T1 up to 251 can reach (see the edge cases above).
constexpr TargetCount kLargestLcdCount = 147154903;

// Windows where the literal loops would run for minutes: the walk checks them.
const LcdWindow kLcdWalkWindows[] = {
    {"BelowSmallestCount", 0, 40, 31},
    // 17,716,418 is the first target with no solution at all for T1 up to 41;
    // 17,716,452 the next one.
    {"FirstTargetsWithoutSolution", 17716218, 17716618, kSomeWithoutSolution},
    // searchStart turns from 131 to 141 at the coarse count of T1 = 121; at that
    // of T1 = 241 the coarse phase reaches its bound and gives 251 on both sides.
    {"AroundCoarseCountOfT1Is121", lcdCycleCount(121, 255, 255, 255, 0) - 200,
     lcdCycleCount(121, 255, 255, 255, 0) + 200, kAnyWithoutSolution},
    {"AroundCoarseCountOfT1Is241", lcdCycleCount(241, 255, 255, 255, 0) - 200,
     lcdCycleCount(241, 255, 255, 255, 0) + 200, kAnyWithoutSolution},
    // Around the slowest targets of the closed-form search (see the edge cases).
    {"AroundSlowTarget20265145", 20265135, 20265155, kAnyWithoutSolution},
    {"AroundSlowestTarget30391153", 30391143, 30391163, kSomeWithoutSolution},
    {"AroundSlowTarget41866625", 41866615, 41866635, kAnyWithoutSolution},
    {"AroundLargestReachableCount", kLargestLcdCount - 300, kLargestLcdCount + 20, 20},
    {"HighestTargets", kHighestTarget - 2, kHighestTarget, 3},
};

class SearchLcdWalkWindowTest : public ::testing::TestWithParam<LcdWindow> {};

TEST_P(SearchLcdWalkWindowTest, AgreesWithTheWalkOnEveryTargetOfTheWindow)
{
    const LcdWindow& window = GetParam();
    Disagreements disagreements;
    int withoutSolution = 0;
    for (std::uint64_t t = window.first; t <= window.last; ++t) {
        const auto target = static_cast<TargetCount>(t);
        const SearchResult walk = test::walkLcdSearch(target);
        disagreements.check(target, searchLcdConstants(target), walk, "walk");
        withoutSolution += walk.found ? 0 : 1;
    }
    EXPECT_EQ(disagreements.count(), 0) << disagreements.report();
    if (window.withoutSolution == kSomeWithoutSolution) {
        EXPECT_GT(withoutSolution, 0) << "the window is meant to hold targets without solution";
    } else if (window.withoutSolution != kAnyWithoutSolution) {
        EXPECT_EQ(withoutSolution, window.withoutSolution);
    }
}

INSTANTIATE_TEST_SUITE_P(SearchWindows, SearchLcdWalkWindowTest, ::testing::ValuesIn(kLcdWalkWindows),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SearchLcdRandom, AgreesWithLiteralLoopsOnRandomPressTargets)
{
    std::cout << "random targets from seed " << kRandomSeed << '\n';
    std::mt19937 random(kRandomSeed);
    // The targets a press can produce: 6,250 (AllLcd, 0.5 MHz, ratio 0.5) to
    // 2,560,000 (LcdN, 20 MHz, ratio 2).
    std::uniform_int_distribution<TargetCount> pick(6250, 2560000);
    Disagreements fast;
    Disagreements walk;
    for (int i = 0; i < 100; ++i) {
        const TargetCount target = pick(random);
        const SearchResult literal = test::literalLcdSearch(target);
        EXPECT_TRUE(literal.found) << "target " << target;
        fast.check(target, searchLcdConstants(target), literal, "literal");
        walk.check(target, test::walkLcdSearch(target), literal, "literal");
    }
    EXPECT_EQ(fast.count(), 0) << fast.report();
    EXPECT_EQ(walk.count(), 0) << "the walk: " << walk.report();
}

TEST(SearchLcdRandom, AgreesWithTheWalkOnRandomTargetsUpToTheLargestCount)
{
    std::cout << "random targets from seed " << kRandomSeed << '\n';
    std::mt19937 random(kRandomSeed);
    std::uniform_int_distribution<TargetCount> pick(0, kLargestLcdCount + kLargestLcdCount / 100);
    Disagreements disagreements;
    int found = 0;
    int withoutSolution = 0;
    for (int i = 0; i < 400; ++i) {
        const TargetCount target = pick(random);
        const SearchResult walk = test::walkLcdSearch(target);
        disagreements.check(target, searchLcdConstants(target), walk, "walk");
        (walk.found ? found : withoutSolution) += 1;
    }
    EXPECT_EQ(disagreements.count(), 0) << disagreements.report();
    // Above 17.7 million the LCD counts leave gaps, so both kinds occur.
    EXPECT_GT(found, 0);
    EXPECT_GT(withoutSolution, 0);
}

} // namespace
} // namespace kelvara
