/*
 * Builds the inputs of one press from nothing but a seed and an index. Low indexes read a fixed
 * table that is built once, and from its size upward pressInputs starts a fresh generator for that
 * index, fills in defaults and overwrites some fields with drawn texts. The text helpers share
 * that one generator by reference, so the order and number of draws decide every later text. A
 * draw added, dropped or moved in any helper therefore changes what the same seed and index give.
 */
#include "tests/differential/RandomPresses.h"

#include "projects/Projects.h"
#include "text/TextRoutines.h"

#include <initializer_list>
#include <iterator>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace kelvara::test {

namespace {

// splitmix64: small, fully defined, the same on every machine. The order in
// which a compiler evaluates the operands of one expression is its own choice, so
// no expression here draws twice: each draw is a statement or an argument of its
// own, or an element of a braced list (which is evaluated in order).
class Rng {
  public:
    explicit Rng(std::uint64_t state) : state_(state) {}

    // Steps the state by an odd constant and returns a scrambled copy of it. Unsigned arithmetic
    // wraps at 2^64, which is relied on here.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0..n-1
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    // Both ends are included: between(1, 9) adds 0 to 8 to 1. `high` must not be less than `low`.
    int between(int low, int high)
    {
        return low + static_cast<int>(below(static_cast<std::uint64_t>(high - low + 1)));
    }
    // True for p of the 100 equally spaced outcomes, so 0 never holds and 100 always does. One
    // draw is spent whatever the answer.
    bool percent(int p) { return below(100) < static_cast<std::uint64_t>(p); }

    // The reference points into the caller's braced list, which dies at the end of the full
    // expression, so callers must use or copy the result there. An empty list would divide by
    // zero.
    template <typename T> const T& pick(std::initializer_list<T> items)
    {
        return *(items.begin() + below(items.size()));
    }

  private:
    std::uint64_t state_;
};

const std::string kDefaultReading = "1000000";

// Each character costs one draw, with or without the nonzero first digit. A count of 0 gives an
// empty text and draws nothing.
std::string digits(Rng& rng, int count, bool leadingNonZero = false)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + ((i == 0 && leadingNonZero) ? rng.between(1, 9) : rng.between(0, 9)));
    return text;
}

// `mantissa` / 10^decimals as a decimal text: "0.05", "12", "1.250".
std::string decimalText(std::uint64_t mantissa, int decimals)
{
    std::string text = std::to_string(mantissa);
    if (decimals == 0)
        return text;
    // Makes room for a digit before the point. For 5 with 2 decimals, two zeros give "005", and
    // the point then goes in at position 1: "0.05".
    if (text.size() <= static_cast<std::size_t>(decimals))
        text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
    text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
    return text;
}

// A mantissa of 1 to 16 digits.
std::uint64_t mantissa(Rng& rng)
{
    // With n digits the limit is 10^n and the result lies in 1 to 10^n - 1. It is never 0, so
    // `readings` can subtract 1 from a multiple of it, and five times the largest still fits in 64
    // bits.
    std::uint64_t limit = 10;
    for (int n = rng.between(1, 16); n > 1; --n)
        limit *= 10;
    return 1 + rng.below(limit - 1);
}

// Leading zeros can occur, and with 0 decimals there is no point at all.
std::string plainDecimal(Rng& rng, int maxIntDigits, int maxDecimals)
{
    std::string text = digits(rng, rng.between(1, maxIntDigits));
    if (const int decimals = rng.between(0, maxDecimals); decimals > 0)
        text += "." + digits(rng, decimals);
    return text;
}

// Pads or cuts a text to exactly `characters` characters: leading zeros, blanks,
// trailing zeros after a point, letters, or a three-byte character.
std::string toLength(Rng& rng, std::string text, std::size_t characters)
{
    while (characterCount(text) > characters)
        text.pop_back();
    // Every case adds exactly one character, so the loop lands on the length. It counts characters
    // and not bytes because the last case adds three bytes at once.
    while (characterCount(text) < characters) {
        switch (rng.below(5)) {
        case 0:
            text.insert(0, "0");
            break;
        case 1:
            text.insert(rng.percent(50) ? 0 : text.size(), " ");
            break;
        case 2:
            text += text.find('.') == std::string::npos ? "." : "0";
            break;
        case 3:
            text += rng.pick({"k", "H", "z", "x"});
            break;
        default:
            text += "\xE2\x82\xAC"; // the euro sign
        }
    }
    return text;
}

// Blanks, a sign, a comma for the point, an exponent, thousands commas.
std::string decorate(Rng& rng, std::string text)
{
    // Two of the eight outcomes leave the text alone, as do the comma cases when the text has no
    // point or is too short.
    switch (rng.below(8)) {
    case 0:
        text.insert(0, rng.pick({" ", "  ", "\t"}));
        return text + rng.pick({"", " ", "   "});
    case 1:
        return rng.pick({"-", "+", "- "}) + text;
    case 2:
        if (const auto point = text.find('.'); point != std::string::npos)
            text[point] = ',';
        return text;
    case 3:
        return text + rng.pick({"e0", "E0", "e+3", "E-2", "e10", "e-300"});
    case 4:
        // "12345" becomes "12,345".
        if (text.size() > 4 && text.find('.') == std::string::npos)
            text.insert(text.size() - 3, ",");
        return text;
    case 5:
        return text + rng.pick({" MHz", "Hz", "k", "..", ".", ",,"});
    default:
        return text;
    }
}

// Any text a number field may hold.
std::string numberText(Rng& rng)
{
    // Half of the draws (6 to 11) are plain decimals and two more are decorated ones; the odd,
    // huge, tiny and long texts get one each.
    switch (rng.below(12)) {
    case 0:
        return rng.pick({"", " ", "0", "0.0", ".", ",", "-", "abc", "\xC2\xB5s"});
    case 1: // huge
        return digits(rng, rng.between(20, 255), true);
    case 2: { // tiny
        const auto zeros = static_cast<std::size_t>(rng.between(10, 240));
        return "0." + std::string(zeros, '0') + digits(rng, rng.between(1, 10), true);
    }
    case 3: {
        const std::size_t length = rng.percent(50) ? 255 : 256;
        return toLength(rng, plainDecimal(rng, 6, 10), length);
    }
    case 4:
    case 5:
        return decorate(rng, plainDecimal(rng, 9, 12));
    default:
        return plainDecimal(rng, 9, 12);
    }
}

std::string crystalText(Rng& rng)
{
    // Half of the draws (5 to 9) fall to the plain form at the end; the rest go for the
    // surroundings of 0.5 and 20, long texts and general number texts.
    switch (rng.below(10)) {
    case 0:
        return rng.pick<std::string>({"0.5",
                                      "20",
                                      "0,5",
                                      "20,0",
                                      "20.0000000",
                                      "00000.5",
                                      "020",
                                      "0.49999999999999999999",
                                      "0.4999999999999999",
                                      "0.49",
                                      "20.01",
                                      "20.000000000000000001",
                                      "20.0000000000000001",
                                      "19.999999999999999999",
                                      "0.50000000000000000001",
                                      "6.5625",
                                      "6,5625",
                                      "-10",
                                      "1e1",
                                      "10 MHz"});
    case 1: {
        const std::size_t length = rng.percent(50) ? 255 : 256;
        return toLength(rng, plainDecimal(rng, 2, 8), length);
    }
    case 2:
    case 3: {
        // 5 to 200 tenths give "0.5" to "20.0". The digits appended next can push the top one past
        // 20, as in "20.03".
        const std::string tenths = decimalText(static_cast<std::uint64_t>(rng.between(5, 200)), 1);
        return decorate(rng, tenths + digits(rng, rng.between(0, 8)));
    }
    case 4:
        return numberText(rng);
    default: {
        // The whole part is drawn in its own statement, before the decimals. With no decimals the
        // text ends in the point, as in "7.".
        const std::string whole = std::to_string(rng.between(0, 20));
        return whole + "." + digits(rng, rng.between(0, 10));
    }
    }
}

std::string predividerText(Rng& rng, int project)
{
    // A negative project has no entry in the table, so "1" stands in for its text.
    const std::string_view own =
        project >= 0 ? kProjects[static_cast<std::size_t>(project)].predividerText : "1";
    switch (rng.below(10)) {
    case 0:
        return rng.pick<std::string>({"", " ", " 12", "12 ", "2.5", "2,5", "-3", "+7", "$1F", "0x1F",
                                      "2147483647", "2147483648", "-2147483648", "1e3", "00012", "0", "-0",
                                      "1 000", "\xE2\x82\xAC"});
    case 1:
        return std::to_string(rng.below(1000));
    case 2:
        // Covers the whole unsigned 32-bit range, so about half of these do not fit a signed
        // 32-bit integer.
        return std::to_string(rng.below(4294967296ULL));
    case 3: {
        const std::size_t length = rng.percent(50) ? 255 : 256;
        return toLength(rng, std::to_string(rng.below(100)), length);
    }
    default:
        return std::string(own);
    }
}

// An expected and an observed reading.
std::pair<std::string, std::string> readings(Rng& rng)
{
    const std::uint64_t m = mantissa(rng);
    const int d = rng.between(0, 12);
    const std::string observed = decimalText(m, d);
    // The exact half or double of the observed reading, just above or below it
    // by a last digit far out, or with random digits after it.
    const auto near = [&](std::uint64_t exact, int decimals) {
        // Take `exact` 125 with 2 decimals and `far` 3: above gives "1.250001" and below gives
        // "1.249999". Below always appends at least one 9, as "1.24" alone would be a whole last
        // digit away.
        std::string text = decimalText(exact, decimals);
        const int far = rng.between(0, 25);
        switch (rng.below(5)) {
        case 0:
            break;
        case 1: // above
            text += (decimals == 0 ? "." : "") + std::string(static_cast<std::size_t>(far), '0') + "1";
            break;
        case 2: // below
            text = decimalText(exact - 1, decimals) + (decimals == 0 ? "." : "") +
                   std::string(static_cast<std::size_t>(far) + 1, '9');
            break;
        case 3:
            text += (decimals == 0 ? "." : "") + digits(rng, far);
            break;
        default:
            text += std::string(static_cast<std::size_t>(far), '0') + "e0";
        }
        return text;
    };
    switch (rng.below(12)) {
    case 0:
        return {kDefaultReading, kDefaultReading};
    case 1:
    case 2:
    case 3:
        // Half of m / 10^d is 5m / 10^(d+1), which needs no rounding: for an observed 2.5 (m 25, d
        // 1) this is 125 with 2 decimals, 1.25.
        return {near(m * 5, d + 1), observed};
    case 4:
    case 5:
    case 6:
        return {near(m * 2, d), observed};
    case 7:
        return {near(m, d), observed};
    case 8:
        return {numberText(rng), rng.pick<std::string>({"0", "", "0.000", " ", "-0", "abc"})};
    case 9: // a quotient beyond a double, or nearly so
        // At least 10^149 over at most 10^-101 makes the quotient 10^250 or more, and the longest
        // texts reach almost 10^496. The range lies on both sides of the largest double, about 1.8
        // x 10^308.
        return {digits(rng, rng.between(150, 255), true),
                "0." + std::string(static_cast<std::size_t>(rng.between(100, 240)), '0') + "1"};
    case 10:
        return {decorate(rng, near(m * 5, d + 1)), decorate(rng, observed)};
    default:
        return {numberText(rng), numberText(rng)};
    }
}

// Fills all seven fields, so callers need only overwrite what they vary. Expected and observed
// start equal, a ratio of 1.
PressInputs defaults(int project)
{
    PressInputs inputs;
    inputs.project = project;
    inputs[InputField::Xtal] = "10";
    inputs[InputField::Divide] =
        std::string(project >= 0 ? kProjects[static_cast<std::size_t>(project)].predividerText : "1");
    inputs[InputField::IF] = "10";
    for (const auto field :
         {InputField::Expected, InputField::Observed, InputField::ExpectedU, InputField::ObservedU})
        inputs[field] = kDefaultReading;
    return inputs;
}

// The presses every series starts with.
std::vector<PressInputs> fixedPresses()
{
    // A press's place in this list is its index, so an insertion renumbers the later ones and
    // moves the point where the random presses begin.
    std::vector<PressInputs> presses;
    // The ratio is 0.49999999999999994 in the x87's precision: the plausibility
    // check refuses it. Any other rounding of the quotient lets it pass.
    PressInputs ratioJustBelowHalf = defaults(static_cast<int>(ProjectKind::LcdN));
    ratioJustBelowHalf[InputField::Xtal] = "6.5625";
    ratioJustBelowHalf[InputField::Observed] = "223526767.1941";
    ratioJustBelowHalf[InputField::Expected] = "111763383.5970499888236616402950000e0";
    presses.push_back(ratioJustBelowHalf);
    for (int project = -1; project < kProjectCount; ++project)
        presses.push_back(defaults(project));
    for (const char* xtal : {"0.5", "20", "0.49", "20.01"}) {
        PressInputs bound = defaults(0);
        bound[InputField::Xtal] = xtal;
        presses.push_back(bound);
    }
    // The ratios 1/2 and 2 exactly, then one just below 1/2 and one just above 2.
    for (const auto& [expected, observed] : std::initializer_list<std::pair<const char*, const char*>>{
             {"1", "2"}, {"2", "1"}, {"0.999999999", "2"}, {"2.000000001", "1"}}) {
        PressInputs ratio = defaults(2);
        ratio[InputField::Expected] = expected;
        ratio[InputField::Observed] = observed;
        presses.push_back(ratio);
    }
    for (const std::size_t characters : {255, 256}) {
        PressInputs longText = defaults(9);
        // Leading zeros bring the text to the wanted length while its value stays 10.
        longText[InputField::Xtal] = std::string(characters - 2, '0') + "10";
        presses.push_back(longText);
    }
    return presses;
}

const std::vector<PressInputs>& fixed()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<PressInputs> presses = fixedPresses();
    return presses;
}

} // namespace

std::uint64_t fixedPressCount()
{
    return fixed().size();
}

PressInputs pressInputs(std::uint64_t seed, std::uint64_t index)
{
    if (index < fixedPressCount())
        return fixed()[index];
    // The seed is scrambled first, then combined with the index times an odd constant. Such a
    // product is different for every 64-bit index, so no two indexes of one seed start from the
    // same state.
    Rng rng(Rng(seed).next() ^ (index * 0xD1B54A32D192ED03ULL));
    const int project =
        rng.percent(3) ? -1 : static_cast<int>(rng.below(static_cast<std::uint64_t>(kProjectCount)));
    PressInputs inputs = defaults(project);
    inputs.separator = rng.percent(30) ? U',' : U'.';
    inputs[InputField::Xtal] = crystalText(rng);
    // The chance is drawn even when the field keeps its default, here and for the fields below.
    if (rng.percent(40))
        inputs[InputField::Divide] = predividerText(rng, project);
    if (rng.percent(40))
        inputs[InputField::IF] = numberText(rng);
    std::tie(inputs[InputField::Expected], inputs[InputField::Observed]) = readings(rng);
    if (rng.percent(60))
        std::tie(inputs[InputField::ExpectedU], inputs[InputField::ObservedU]) = readings(rng);
    return inputs;
}

} // namespace kelvara::test
