// Inputs the fuzz targets of fuzz/ stopped at. Each is also a file of the
// target's corpus (fuzz/<target>/corpus/regression-*), which the fuzz_replay_*
// tests run through the target's own checks; kept here is only what those
// checks do not see.

#include "tests/support/TestNames.h"
#include "text/NumberText.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace kelvara {
namespace {

using test::PrintTo;

// The field-parsing target's own check once stumbled on this input: 255
// characters whose first kept character is a point clean to 256, "0" put in
// front. The program must read them all the same; only a second cleaning of the
// cleaned text would be refused. The target compares the number with the scan
// of the cleaned text, both the program's; the value here is worked out by hand.
struct LongCleanCase {
    const char* name;
    std::string text;
    double value;
};

class PointFirstAt255Characters : public testing::TestWithParam<LongCleanCase> {};

TEST_P(PointFirstAt255Characters, CleansTo256AndParses)
{
    const auto& c = GetParam();
    ASSERT_EQ(c.text.size(), 255U);
    EXPECT_EQ(cleanNumberText(c.text), "0" + c.text);
    EXPECT_EQ(parseNumber(c.text), c.value);
}

INSTANTIATE_TEST_SUITE_P(Texts, PointFirstAt255Characters,
                         testing::Values(
                             // Two points at the start: the scan stops at the second, having read "0".
                             LongCleanCase{"FoundByFuzzer",
                                           ".."
                                           "5" +
                                               std::string(181, '0') + std::string(11, '9') +
                                               std::string(36, '0') + "9" + std::string(23, '0'),
                                           0.0},
                             LongCleanCase{"PointFiveThenZeros", ".5" + std::string(253, '0'), 0.5},
                             LongCleanCase{"PointThenNines", "." + std::string(254, '9'), 1.0}),
                         test::RowName());

} // namespace
} // namespace kelvara
