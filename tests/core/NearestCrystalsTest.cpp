// The nearest crystals with a solution in every pass, searched outward from a
// press's crystal on the crystal table's 1 kHz grid: rows with crystals worked
// out from the projects' largest and smallest counts, and every answer
// against a scan of the whole grid.

#include "table/NearestCrystals.h"
#include "press/InputReading.h"
#include "table/CrystalTable.h"
#include "tests/support/TestNames.h"
#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;

FieldTexts fieldsWith(ProjectKind project, const std::vector<std::pair<InputField, std::string>>& changes)
{
    FieldTexts fields = initialFieldTexts();
    fields[InputField::Divide] = std::string(predividerTextFor(project));
    for (const auto& [field, text] : changes)
        fields[field] = text;
    return fields;
}

CalcInputs setupOf(ProjectKind project, const std::vector<std::pair<InputField, std::string>>& changes)
{
    const TableStart start = startTable(project, fieldsWith(project, changes), U'.');
    EXPECT_TRUE(start.inputs.has_value()) << start.refusal;
    return start.inputs.value_or(CalcInputs{});
}

struct NearestCase {
    const char* name;
    ProjectKind project;
    std::vector<std::pair<InputField, std::string>> fields;
    const char* xtal;
    std::optional<std::int64_t> belowHz;
    std::optional<std::int64_t> aboveHz;
    const char* text;
};

// AllLed's counts run from 16,935 to 378,425 without a gap: 0.678 to 15.137 MHz
// have a solution. The UHF pass of VhfUhf256 (factor 64000) reaches 756,065:
// up to 11.813 MHz.
const NearestCase kNearestCases[] = {
    {"AboveTheBand",
     ProjectKind::AllLed,
     {},
     "16",
     15'137'000,
     std::nullopt,
     "nearest crystals with a solution: 15.137 MHz below, none above up to 20 MHz"},
    {"LowerEndOfTheRange",
     ProjectKind::AllLed,
     {},
     "0.5",
     std::nullopt,
     678'000,
     "nearest crystals with a solution: none below down to 0.5 MHz, 0.678 MHz above"},
    {"UpperEndOfTheRange",
     ProjectKind::AllLed,
     {},
     "20",
     15'137'000,
     std::nullopt,
     "nearest crystals with a solution: 15.137 MHz below, none above up to 20 MHz"},
    {"OffTheGridAboveTheBand",
     ProjectKind::AllLed,
     {},
     "16.0005",
     15'137'000,
     std::nullopt,
     "nearest crystals with a solution: 15.137 MHz below, none above up to 20 MHz"},
    {"OffTheGridJustBelowTheBand",
     ProjectKind::AllLed,
     {},
     "0.6775",
     std::nullopt,
     678'000,
     "nearest crystals with a solution: none below down to 0.5 MHz, 0.678 MHz above"},
    {"OffTheGridJustAboveTheBand",
     ProjectKind::AllLed,
     {},
     "15.1375",
     15'137'000,
     std::nullopt,
     "nearest crystals with a solution: 15.137 MHz below, none above up to 20 MHz"},
    // A crystal with a solution of its own is neither below nor above itself.
    {"InsideTheBand",
     ProjectKind::AllLed,
     {},
     "10",
     9'999'000,
     10'001'000,
     "nearest crystals with a solution: 9.999 MHz below, 10.001 MHz above"},
    {"InsideTheBandOffTheGrid",
     ProjectKind::AllLed,
     {},
     "10.0005",
     10'000'000,
     10'001'000,
     "nearest crystals with a solution: 10 MHz below, 10.001 MHz above"},
    // The predivider 0 makes every target 0, which no count reaches.
    {"NoSolutionAnywhere",
     ProjectKind::LedN,
     {{InputField::Divide, "0"}},
     "10",
     std::nullopt,
     std::nullopt,
     "nearest crystals with a solution: none between 0.5 and 20 MHz"},
    {"NoSolutionAnywhereAtTheLowerEnd",
     ProjectKind::LedN,
     {{InputField::Divide, "0"}},
     "0.5",
     std::nullopt,
     std::nullopt,
     "nearest crystals with a solution: none between 0.5 and 20 MHz"},
    // The predivider 2 doubles the factor: 378,425 / 50,000 is 7.5685.
    {"LedNPredivider2",
     ProjectKind::LedN,
     {{InputField::Divide, "2"}},
     "10",
     7'568'000,
     std::nullopt,
     "nearest crystals with a solution: 7.568 MHz below, none above up to 20 MHz"},
    // Both passes must find: the UHF pass ends at 11.813 MHz, the first pass
    // begins at 0.678 MHz.
    {"UhfPassEndsFirst",
     ProjectKind::VhfUhf256,
     {},
     "13",
     11'813'000,
     std::nullopt,
     "nearest crystals with a solution: 11.813 MHz below, none above up to 20 MHz"},
    {"FirstPassBeginsLast",
     ProjectKind::VhfUhf256,
     {},
     "0.6",
     std::nullopt,
     678'000,
     "nearest crystals with a solution: none below down to 0.5 MHz, 0.678 MHz above"},
    // A UHF ratio of 1/1000000 leaves the UHF targets below every count.
    {"UhfPassNowhere",
     ProjectKind::VhfUhf64,
     {{InputField::ExpectedU, "1"}},
     "10",
     std::nullopt,
     std::nullopt,
     "nearest crystals with a solution: none between 0.5 and 20 MHz"},
};

class NearestTable : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestTable, FindsTheNearestGridCrystalsWithASolution)
{
    const NearestCase& row = GetParam();
    const NearestCrystals nearest = nearestCrystals(setupOf(row.project, row.fields), parseNumber(row.xtal));
    EXPECT_EQ(nearest.belowHz, row.belowHz);
    EXPECT_EQ(nearest.aboveHz, row.aboveHz);
    EXPECT_EQ(nearestText(nearest), row.text);
}

INSTANTIATE_TEST_SUITE_P(Crystals, NearestTable, testing::ValuesIn(kNearestCases), test::RowName());

// Against the whole grid: for crystals all over the range, on it and between
// its steps, the nearest are the last grid crystal below and the first above
// whose every pass found constants.
TEST(Nearest, AgreesWithAScanOfTheWholeGrid)
{
    const std::vector<std::pair<ProjectKind, std::vector<std::pair<InputField, std::string>>>> setups = {
        {ProjectKind::AllLed, {}},
        {ProjectKind::VhfUhf256, {}},
        {ProjectKind::EightDigitLed, {{InputField::Observed, "1900000"}}},
        {ProjectKind::LedN, {{InputField::Divide, "3"}}},
        {ProjectKind::AllLcd, {}},
    };
    for (const auto& [project, changes] : setups) {
        const CalcInputs setup = setupOf(project, changes);
        std::vector<std::int64_t> solved;
        for (std::int64_t hz = kNearestFromHz; hz <= kNearestToHz; hz += kNearestStepHz) {
            const TableRow row = computeRow(setup, hz);
            bool all = row.passes.size() == projectOf(project).passes.size();
            for (const PassOutcome& pass : row.passes)
                all = all && !pass.error && pass.result.found;
            if (all)
                solved.push_back(hz);
        }
        for (const char* xtal : {"0.5", "0.5004", "0.6", "0.7", "3.2", "5.0001", "7.3", "7.33", "9.9995",
                                 "12", "15.2", "19.9999", "20"}) {
            SCOPED_TRACE(std::string(projectOf(project).name) + " at " + xtal);
            const double mhz = parseNumber(xtal);
            NearestCrystals expected;
            for (const std::int64_t hz : solved) {
                const double value = parseNumber(crystalText(hz));
                if (value < mhz)
                    expected.belowHz = hz;
                if (value > mhz && !expected.aboveHz)
                    expected.aboveHz = hz;
            }
            EXPECT_EQ(nearestCrystals(setup, mhz), expected);
        }
    }
}

// After a press: only when a pass it reached found nothing, with the inputs it read.
TEST(Nearest, AfterAPressOnlyWhenAPassFoundNothing)
{
    const InputReading reading =
        readInputs(fieldsWith(ProjectKind::VhfUhf256, {{InputField::Xtal, "13"}}), 1, U'.');
    ASSERT_TRUE(reading.inputs);
    const PassOutcome found{Pass::Led, 325000, {true, {221, 172, 29, 0, 1}}, std::nullopt};
    const PassOutcome none{Pass::Uhf, 832000, {}, std::nullopt};
    const auto press = [&](std::vector<PassOutcome> passes, bool read = true) {
        PressOutcome outcome;
        if (read)
            outcome.inputs = reading.inputs;
        outcome.passes = std::move(passes);
        return outcome;
    };

    EXPECT_EQ(nearestAfterPress(press({found, none})),
              std::optional<NearestCrystals>(NearestCrystals{11'813'000, std::nullopt}));
    EXPECT_EQ(nearestAfterPress(press({found})), std::nullopt);
    // A press refused before any pass, or one whose other pass raised (the
    // error ends it before that pass is reached).
    EXPECT_EQ(nearestAfterPress(press({}, false)), std::nullopt);
    PressOutcome raised = press({found});
    raised.error = PressError{"Range check error", std::nullopt};
    EXPECT_EQ(nearestAfterPress(raised), std::nullopt);
}

} // namespace
} // namespace kelvara
