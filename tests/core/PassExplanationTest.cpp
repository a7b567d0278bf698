// How a pass came to its constants: presses through the recording window, and
// each searched pass's explanation against numbers worked out by hand and
// with exact rational arithmetic (every extended product rounded to 64
// significand bits, a half to the even one; the gate time the exact quotient).

#include "explain/PassExplanation.h"
#include "errors/KelvaraError.h"
#include "numbers/ExactDecimal.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;
using test::RecordingWindow;

struct ExplainCase {
    const char* name;
    int project;
    std::vector<std::pair<InputField, std::string>> fields;
    std::size_t pass; // which searched pass
    std::vector<std::string> lines;
};

const ExplainCase kExplainCases[] = {
    {"AllLed10MHz",
     0,
     {},
     0,
     {"factor = 25000 (cycles per MHz)", "crystal = 10 MHz",
      "ratio = 1 (expected 1000000 / observed 1000000, VHF)",
      "factor*crystal*ratio = 250000 (extended precision)",
      "target = 250000 (rounded to the nearest whole number, a half to the even one)",
      "cycles = 60*(7*(36 + 3*161) + 6 + 3*175) + 12 + 3*49 + 1 = 250000",
      "gate = 250000*4 / (10*10^6) s = 0.1 s"}},
    // The product is exactly 251562.5, and the half goes to the even 251562.
    {"AllLed10_0625MHzHalfToEven",
     0,
     {{InputField::Xtal, "10.0625"}},
     0,
     {"factor = 25000 (cycles per MHz)", "crystal = 10.0625 MHz",
      "ratio = 1 (expected 1000000 / observed 1000000, VHF)",
      "factor*crystal*ratio = 251562.5 (extended precision)",
      "target = 251562 (rounded to the nearest whole number, a half to the even one)",
      "cycles = 60*(7*(36 + 3*161) + 6 + 3*184) + 12 + 3*30 + 0 = 251562",
      "gate = 251562*4 / (10.0625*10^6) s = 0.099999801242236024844... s"}},
    {"LcdN10MHz",
     10,
     {},
     0,
     {"factor = 64000 (cycles per MHz)", "crystal = 10 MHz",
      "ratio = 1 (expected 1000000 / observed 1000000, VHF)",
      "factor*crystal*ratio = 640000 (extended precision)",
      "target = 640000 (rounded to the nearest whole number, a half to the even one)",
      "cycles = 248*(25*(4 + 9*11) + 4) + 5 + 9*44 + 7 = 640000", "gate = 640000*4 / (10*10^6) s = 0.256 s"}},
    {"VhfUhf64UhfPass",
     2,
     {},
     1,
     {"factor = 16000 (cycles per MHz)", "crystal = 10 MHz",
      "ratio = 1 (expected 1000000 / observed 1000000, UHF)",
      "factor*crystal*ratio = 160000 (extended precision)",
      "target = 160000 (rounded to the nearest whole number, a half to the even one)",
      "cycles = 120*(7*(36 + 3*31) + 6 + 3*141) + 12 + 3*49 + 1 = 160000",
      "gate = 160000*4 / (10*10^6) s = 0.064 s"}},
    // The factor is the predivider times 25000; the ratio is not 1.
    {"LedNPredivider2Corrected",
     8,
     {{InputField::Divide, "2"}, {InputField::Xtal, "4"}, {InputField::Observed, "999980"}},
     0,
     {"factor = 50000 (cycles per MHz: the predivider 2 times 25000)", "crystal = 4 MHz",
      "ratio = 1.0000200004000079356814012498944066464900970458984375 (expected 1000000 / observed 999980, "
      "VHF)",
      "factor*crystal*ratio = 200004.0000800015871362802499788813292980194091796875 (extended precision)",
      "target = 200004 (rounded to the nearest whole number, a half to the even one)",
      "cycles = 60*(7*(36 + 3*121) + 6 + 3*178) + 12 + 3*4 + 0 = 200004",
      "gate = 200004*4 / (4*10^6) s = 0.200004 s"}},
    {"AllLed16MHzNoSolution",
     0,
     {{InputField::Xtal, "16"}},
     0,
     {"factor = 25000 (cycles per MHz)", "crystal = 16 MHz",
      "ratio = 1 (expected 1000000 / observed 1000000, VHF)",
      "factor*crystal*ratio = 400000 (extended precision)",
      "target = 400000 (rounded to the nearest whole number, a half to the even one)",
      "cycles = no T1, T2, T3, Z give 400000 in 60*(7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z"}},
    // An observed reading of 0 gives the ratio 1.
    {"ObservedZeroUhfNoSolution",
     1,
     {{InputField::Xtal, "13"}, {InputField::ObservedU, "0"}},
     1,
     {"factor = 64000 (cycles per MHz)", "crystal = 13 MHz", "ratio = 1 (the observed UHF reading is 0)",
      "factor*crystal*ratio = 832000 (extended precision)",
      "target = 832000 (rounded to the nearest whole number, a half to the even one)",
      "cycles = no T1, T2, T3, Z give 832000 in 120*(7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z"}},
    {"AllLcd10_001MHz",
     9,
     {{InputField::Xtal, "10.001"}},
     0,
     {"factor = 25000 (cycles per MHz)", "crystal = 10.0009999999999994457766661071218550205230712890625 MHz",
      "ratio = 1 (expected 1000000 / observed 1000000, VHF)",
      "factor*crystal*ratio = 250024.9999999999861444166526780463755130767822265625 (extended precision)",
      "target = 250025 (rounded to the nearest whole number, a half to the even one)",
      "cycles = 240*(10*(4 + 9*11) + 4) + 5 + 9*206 + 6 = 250025",
      "gate = 250025*4 / (10.0009999999999994457766661071218550205230712890625*10^6) s = "
      "0.10000000000000000554... s"}},
};

struct Press {
    RecordingWindow window{false};
    CalculateCommand command;
};

void press(const ExplainCase& row, Press& p)
{
    p.window.selectProject(row.project);
    p.window.setField(InputField::Divide, row.project == 1 ? "256" : row.project == 2 ? "64" : "1");
    for (const auto& [field, text] : row.fields)
        p.window.setField(field, text);
    MemoryIncludeWriter memory;
    const PressEnvironment environment{U'.', {memory}};
    p.window.press(p.command, environment);
}

class ExplainTable : public testing::TestWithParam<ExplainCase> {};

TEST_P(ExplainTable, NamesEveryNumberOfThePass)
{
    const ExplainCase& row = GetParam();
    Press p;
    press(row, p);
    ASSERT_LT(row.pass, p.window.passes().size());
    const PassOutcome& outcome = p.window.passes()[row.pass];
    const PassExplanation e = explainPass(outcome, *p.window.record().inputs);
    EXPECT_EQ(explanationLines(e), row.lines);

    // The numbers behind the lines: the target is the product rounded half to
    // even, and a found pass's cycle count is the target.
    EXPECT_EQ(e.target, outcome.target);
    EXPECT_EQ(roundToNearestInt64(e.product), std::optional<std::int64_t>(outcome.target));
    EXPECT_EQ(e.found, outcome.result.found);
    if (e.found) {
        EXPECT_EQ(e.cycles, outcome.target);
        EXPECT_EQ(e.constants, outcome.result.constants);
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, ExplainTable, testing::ValuesIn(kExplainCases), test::RowName());

// Every found pass of every project at crystals across the range: the loop
// formula's count is the target, and the gate time is cycles x 4 over the
// crystal's clock.
TEST(Explain, EveryFoundPassCountsItsTarget)
{
    for (const Project& project : kProjects)
        for (const char* xtal : {"0.7", "1", "4", "7.3", "10", "11.8", "15.137", "20"}) {
            SCOPED_TRACE(std::string(project.name) + " " + xtal);
            Press p;
            press({"", static_cast<int>(project.kind), {{InputField::Xtal, xtal}}, 0, {}}, p);
            for (const PassOutcome& outcome : p.window.passes()) {
                const PassExplanation e = explainPass(outcome, *p.window.record().inputs);
                EXPECT_EQ(roundToNearestInt64(e.product), std::optional<std::int64_t>(outcome.target));
                if (!outcome.result.found)
                    continue;
                EXPECT_EQ(e.cycles, outcome.target);
                // gate x crystal x 10^6 / 4 gives the cycles back, to the
                // last bits of an extended quotient.
                const Extended back = Extended(static_cast<double>(e.gateNumerator)) /
                                      Extended(static_cast<double>(e.gateDenominator)) *
                                      Extended(e.crystalMhz) * Extended(1'000'000) / Extended(4);
                const Extended off = back - Extended(e.cycles);
                EXPECT_TRUE(off < Extended(1e-6) && -off < Extended(1e-6)) << exactDecimal(back);
            }
        }
}

} // namespace
} // namespace kelvara
