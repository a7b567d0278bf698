// Inputs the fuzz targets of fuzz/ stopped at, kept as regular cases.

#include "calc/CalculateCommand.h"
#include "calc/Errors.h"
#include "calc/Lines.h"
#include "calc/PressEnvironment.h"
#include "calc/TextRoutines.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace kelvara {
namespace {

using test::PrintTo;

using namespace std::string_literals;

// The field-parsing target's seed "1, NUL, 2, DEL, 3, CR, LF": the conversion
// error quoted the text only up to its NUL character, because the message was
// read through what(). A field text may hold any character, and the error must
// quote all of it.
struct NulCase {
    const char* name;
    std::string text;
};

void PrintTo(const NulCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConversionErrorWithNul : public testing::TestWithParam<NulCase> {};

TEST_P(ConversionErrorWithNul, QuotesTheWholeText)
{
    const std::string& text = GetParam().text;
    std::string message;
    try {
        StrToInt(text);
    } catch (const KelvaraError& error) {
        message = error.message();
    }
    EXPECT_EQ(message, "'" + text + "' is not a valid integer value");
}

INSTANTIATE_TEST_SUITE_P(Texts, ConversionErrorWithNul,
                         testing::Values(NulCase{"FoundBySeed", "1\0"
                                                                "2\x7f"
                                                                "3\r\n"s},
                                         NulCase{"NulInside", "1\0"
                                                              "2"s},
                                         NulCase{"NulFirst", "\0"
                                                             "12"s},
                                         NulCase{"NulLast", "12\0"s}, NulCase{"OnlyNul", "\0"s}),
                         test::RowName());

// Through a press: a NUL at either end is trimmed away by the predivider check,
// so the text reaches the conversion, and its error must carry the whole field.
class PressWithNulInPredivider : public testing::TestWithParam<NulCase> {};

TEST_P(PressWithNulInPredivider, EndsWithTheWholeFieldText)
{
    const std::string& text = GetParam().text;
    const test::ScratchDir dir;
    test::RecordingWindow window;
    window.setField(InputField::Divide, text);
    CalculateCommand command;
    std::string message;
    try {
        command.btnCalculateClick(window, PressEnvironment{});
    } catch (const KelvaraError& error) {
        message = error.message();
    }
    EXPECT_EQ(message, "'" + text + "' is not a valid integer value");
    EXPECT_TRUE(window.informationTexts().empty());
    EXPECT_TRUE(test::directoryEntries().empty());
    EXPECT_EQ(window.cursorDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, PressWithNulInPredivider,
                         testing::Values(NulCase{"NulFirst", "\0"
                                                             "12"s},
                                         NulCase{"NulLast", "12\0"s},
                                         NulCase{"NulAfterBlanks", "  \0"
                                                                   "7"s},
                                         NulCase{"NulBothEnds", "\0"
                                                                "5\0"s}),
                         test::RowName());

// The field-parsing target's own check once stumbled on this input: 255
// characters whose first kept character is a point clean to 256, "0" put in
// front. The program must read them all the same; only a second cleaning of the
// cleaned text would be refused.
struct LongCleanCase {
    const char* name;
    std::string text;
    double value;
};

void PrintTo(const LongCleanCase& c, std::ostream* out)
{
    *out << c.name;
}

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
