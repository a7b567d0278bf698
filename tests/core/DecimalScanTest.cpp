// The decimal scan of the number fields in extended precision, before its
// rounding to a double. A table pins the bits of hard texts on every processor;
// on x86-64 every field text of the fuzz corpora and a seeded random set of
// texts up to 255 characters must also give the bits of the scan as the
// program did it with the x87 unit's long double, and the same double.

#include "tests/support/TestNames.h"
#include "tests/support/X87Reference.h"
#include "text/NumberText.h"
#include "text/TextRoutines.h"

#ifdef KELVARA_READ_PRESS_CORPUS
#include "fuzz/press/PressInput.h"
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using test::hexBits;
using test::PrintTo;

struct ScanCase {
    const char* name;
    std::string text; // a field text
    std::uint16_t signAndExponent;
    std::uint64_t significand;
};

class DecimalScan : public testing::TestWithParam<ScanCase> {};

TEST_P(DecimalScan, GivesTheseBits)
{
    const auto& c = GetParam();
    EXPECT_EQ(hexBits(scanDecimal(cleanNumberText(c.text))),
              hexBits(Extended::fromBits(c.signAndExponent, c.significand)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalScan,
    testing::Values(ScanCase{"Ten", "10", 0x4002, 0xA000000000000000},
                    ScanCase{"OneTenth", "0.1", 0x3FFB, 0xCCCCCCCCCCCCCCCD},
                    ScanCase{"Half", ".5", 0x3FFE, 0x8000000000000000},
                    ScanCase{"SecondPointStopsTheScan", "1.2.3", 0x4002, 0xC000000000000000},
                    ScanCase{"PointPointFive", "..5", 0x0000, 0x0000000000000000},
                    ScanCase{"Crystal", "6.5625", 0x4001, 0xD200000000000000},
                    ScanCase{"Observed", "223526767.1941", 0x401A, 0xD52BF6F31B089A02},
                    // The "e" goes, its "0" stays: 27 decimals.
                    ScanCase{"ExpectedWithExponentDigit", "111763383.5970499888236616402950000e0", 0x4019,
                             0xD52BF6F31B089400},
                    ScanCase{"DigitsPast2To64", "18446744073709551617", 0x403F, 0x8000000000000000},
                    ScanCase{"NinetyNineDecimals", "0." + std::string(99, '3'), 0x3FFD, 0xAAAAAAAAAAAAAAAA},
                    // 10^43 rounded digit by digit, over the power the program has
                    // always divided by, which is one unit above the nearest.
                    ScanCase{"FortyThreeDecimals", "1." + std::string(43, '0'), 0x3FFF, 0x8000000000000001},
                    ScanCase{"NinesAt255", std::string(255, '9'), 0x434E, 0x8865899617FB1874},
                    ScanCase{"PointThenNinesAt255", "." + std::string(254, '9'), 0x3FFF, 0x8000000000000002}),
    test::RowName());

#ifdef KELVARA_HAVE_X87

// The scan and the number of `text` against the x87 scan of its cleaned text;
// a text the cleaning refuses (over 255 characters) has no scan.
void expectAsOnTheX87(const std::string& text, const std::string& source)
{
    if (characterCount(text) > 255)
        return;
    const std::string cleaned = cleanNumberText(text);
    const long double hardware = test::x87Scan(cleaned);
    EXPECT_EQ(hexBits(scanDecimal(cleaned)), hexBits(test::fromX87(hardware)))
        << source << ": \"" << cleaned << "\"";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(parseNumber(text)),
              std::bit_cast<std::uint64_t>(static_cast<double>(hardware)))
        << source << ": \"" << cleaned << "\"";
}

std::vector<std::filesystem::path> corpusFiles(const char* folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    return files;
}

std::string bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#endif

TEST(DecimalScanAgainstTheX87, EveryTextOfTheFieldsCorpus)
{
#ifdef KELVARA_HAVE_X87
    const auto files = corpusFiles(KELVARA_FIELDS_CORPUS);
    ASSERT_GE(files.size(), 30U);
    for (const auto& file : files) {
        // The fuzz target reads at most 600 bytes of an input as the field text.
        std::string text = bytesOf(file);
        text.resize(std::min<std::size_t>(text.size(), 600));
        expectAsOnTheX87(text, file.filename().string());
    }
#else
    GTEST_SKIP() << "no x87 unit here: the DecimalScan table checks the scan";
#endif
}

TEST(DecimalScanAgainstTheX87, EveryFieldTextOfThePressCorpus)
{
#if defined(KELVARA_HAVE_X87) && defined(KELVARA_READ_PRESS_CORPUS)
    const auto files = corpusFiles(KELVARA_PRESS_CORPUS);
    ASSERT_GE(files.size(), 20U);
    for (const auto& file : files) {
        const std::string bytes = bytesOf(file);
        const auto input =
            fuzz::readPressInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        for (const auto& [field, text] : input.fields)
            expectAsOnTheX87(text, file.filename().string());
    }
#elif defined(KELVARA_HAVE_X87)
    GTEST_SKIP() << "the press corpus is read with fuzzer/FuzzedDataProvider.h, which comes with clang";
#else
    GTEST_SKIP() << "no x87 unit here: the DecimalScan table checks the scan";
#endif
}

#ifdef KELVARA_HAVE_X87
// Texts of 1 to 255 characters (a fifth of them 255): digits with no, one or two
// points anywhere, a leading point, long runs of nines and zeros, and now and
// then a blank, comma, sign or letter for the cleaning to drop or turn.
std::string randomText(std::mt19937_64& random)
{
    const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::size_t length = below(5) == 0 ? 255 : 1 + below(255);
    std::string text;
    const std::size_t style = below(4);
    for (std::size_t i = 0; i < length; ++i) {
        if (style == 1)
            text += below(50) == 0 ? '0' : '9';
        else if (style == 2)
            text += below(50) == 0 ? '1' : '0';
        else
            text += static_cast<char>('0' + below(10));
    }
    for (std::size_t points = below(3); points > 0; --points)
        text[below(length)] = '.';
    if (below(8) == 0)
        text[0] = '.';
    if (below(10) == 0)
        text[below(length)] = " ,-eZ"[below(5)];
    return text;
}
#endif

TEST(DecimalScanAgainstTheX87, SeededRandomTextsUpTo255Characters)
{
#ifdef KELVARA_HAVE_X87
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 200000; ++i) {
        expectAsOnTheX87(randomText(random), "random text " + std::to_string(i));
        if (HasFailure())
            return; // one difference is enough to look at
    }
#else
    GTEST_SKIP() << "no x87 unit here: the DecimalScan table checks the scan";
#endif
}

} // namespace
} // namespace kelvara
