// numbers_proof: the extended numbers of numbers/ against the x87 unit of this
// processor, bit for bit, on random operands of every kind: each operation the
// program uses is run on the same operands both ways and every difference is
// counted and its first cases printed. Not a test (it runs for a long time):
//
//   numbers_proof [--count N] [--seed S] [--only OPERATION]
//
// N operand pairs per operation (default 10^9), drawn from seed S (default 1).
// The operands are drawn to hit what is hard to get right: results that lie
// exactly or almost halfway between two neighbours, carries out of the
// significand, cancellation, the edges of the exponent range (overflow to
// infinity, denormal results, underflow to zero), denormal operands, zeros,
// infinities and NaNs, and for the conversions the edges of their targets
// (2^63 for integers; overflow, subnormals and halfway cases for doubles).
// Exit status 0 when no difference was found.

#include "numbers/Extended.h"
#include "tests/support/X87Reference.h"

#include <bit>
#include <cfenv>
#include <cfloat>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef KELVARA_HAVE_X87
#error "numbers_proof compares with the x87 long double of x86-64"
#endif

namespace {

using namespace kelvara;

using Hardware = long double; // the x87 80-bit type: the reference

std::uint64_t bitsOf(double d)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    return bits;
}

// xoshiro256**: fast, and the same sequence for the same seed everywhere.
class Random {
  public:
    explicit Random(std::uint64_t seed)
    {
        for (auto& word : state_) { // splitmix64
            seed += 0x9E3779B97F4A7C15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    std::uint64_t next()
    {
        const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = std::rotl(state_[3], 45);
        return result;
    }

    // 0..n-1
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>((next() >> 32) * n >> 32); }

    // from..to, both included
    int between(int from, int to)
    {
        return from + static_cast<int>(below(static_cast<std::uint32_t>(to - from + 1)));
    }

    bool chance(std::uint32_t percent) { return below(100) < percent; }

  private:
    std::uint64_t state_[4];
};

constexpr int kBias = Extended::kBias;
constexpr int kMaxField = 0x7FFE; // the largest exponent of a finite value
constexpr std::uint64_t kTop = Extended::kIntegerBit;

// A significand with its top bit set, shaped to make roundings hard: random;
// only a few leading bits (exact products, halfway sums); long runs of ones
// (carries); or a random head over a tail that sits at, just under or just over
// a half of some lower place.
std::uint64_t drawSignificand(Random& random)
{
    const std::uint64_t bits = random.next();
    switch (random.below(8)) {
    case 0:
    case 1:
        return kTop | bits;
    case 2: { // few significant bits
        const int keep = random.between(1, 40);
        return kTop | ((bits >> 1) & ~(~std::uint64_t{0} >> keep));
    }
    case 3: // ones at the top, a random bit pattern at the bottom
        return ~std::uint64_t{0} << random.between(0, 63) | (bits & 0xF);
    case 4: // just above the power of two
        return kTop | (bits >> random.between(1, 63));
    case 5: { // a head, then a half of the place above the tail, give or take one
        const int tail = random.between(1, 63);
        const std::uint64_t head = (kTop | bits) & (~std::uint64_t{0} << tail);
        const std::uint64_t half = std::uint64_t{1} << (tail - 1);
        const int nudge = random.between(-1, 1);
        return head | (half + static_cast<std::uint64_t>(nudge)) % (half << 1);
    }
    case 6: // all ones
        return ~std::uint64_t{0} - random.below(3);
    default: { // a 32-bit number at the top: products of two are 64 or 65 bits
        const std::uint64_t head = (bits >> 32) | 0x80000000ULL;
        return head << 32;
    }
    }
}

Extended finite(bool negative, int field, std::uint64_t significand)
{
    return Extended::fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), significand);
}

Extended drawSpecial(Random& random)
{
    const bool negative = random.chance(50);
    const std::uint16_t sign = negative ? 0x8000 : 0;
    switch (random.below(6)) {
    case 0:
        return Extended::fromBits(sign, 0);
    case 1:
        return Extended::fromBits(sign | 0x7FFF, kTop);
    case 2: // quiet NaN
        return Extended::fromBits(sign | 0x7FFF, kTop | (std::uint64_t{1} << 62) | (random.next() >> 2));
    case 3: { // signalling NaN
        const std::uint64_t payload = random.next() >> 2;
        return Extended::fromBits(sign | 0x7FFF, kTop | (payload == 0 ? 1 : payload));
    }
    case 4: // the default NaN
        return Extended::fromBits(0xFFFF, 0xC000000000000000ULL);
    default: // denormal
        return Extended::fromBits(sign, (random.next() >> random.between(1, 63)) | 1);
    }
}

// Any value: mostly finite, exponents near 1.0, at both ends of the range and
// anywhere, with a few zeros, infinities, NaNs and denormals.
Extended drawAny(Random& random)
{
    const std::uint32_t kind = random.below(100);
    if (kind < 6)
        return drawSpecial(random);
    const bool negative = random.chance(50);
    int field = 0;
    if (kind < 12)
        field = random.between(1, 80);
    else if (kind < 18)
        field = random.between(kMaxField - 80, kMaxField);
    else if (kind < 60)
        field = kBias + random.between(-80, 80);
    else
        field = random.between(1, kMaxField);
    return finite(negative, field, drawSignificand(random));
}

int fieldOf(Extended x)
{
    return x.signAndExponent() & 0x7FFF;
}

int clampField(int field)
{
    return field < 1 ? 1 : field > kMaxField ? kMaxField : field;
}

// A partner for a two-operand operation: often an exponent chosen so that the
// result lands at an edge of the range or the operands overlap in a hard way.
Extended drawPartner(Random& random, Extended a, char operation)
{
    if (!a.isFinite() || a.isZero() || fieldOf(a) == 0 || random.chance(30))
        return drawAny(random);
    const bool negative = random.chance(50);
    const std::uint64_t significand = drawSignificand(random);
    const int fa = fieldOf(a);
    int field = fa;
    switch (operation) {
    case '+':
    case '-': {
        if (random.chance(25)) // nearly the same number: cancellation
            return finite(negative, fa, (a.significand() ^ (random.next() >> random.between(1, 63))) | kTop);
        field = fa - random.between(-3, 70); // overlapping, or just past the last bit
        break;
    }
    case '*': { // the product's exponent near the denormals, the overflow, or 1
        const int target = random.chance(40)   ? random.between(-64 - 3, 3)
                           : random.chance(50) ? random.between(kMaxField - 3, kMaxField + 3)
                                               : kBias + random.between(-5, 5);
        field = target - fa + kBias;
        break;
    }
    default: { // '/': the quotient's exponent likewise
        const int target = random.chance(40)   ? random.between(-64 - 3, 3)
                           : random.chance(50) ? random.between(kMaxField - 3, kMaxField + 3)
                                               : kBias + random.between(-5, 5);
        field = fa - target + kBias;
        break;
    }
    }
    if (field < 1 && random.chance(50)) // a denormal operand instead
        return Extended::fromBits(negative ? 0x8000 : 0, significand >> random.between(1, 63));
    return finite(negative, clampField(field), significand);
}

// Values for rounding to an integer: near 2^63 (and -2^63), halves of every
// size, small numbers, and anything.
Extended drawForInteger(Random& random)
{
    const bool negative = random.chance(50);
    switch (random.below(5)) {
    case 0: // near the ends of the signed 64-bit range
        return finite(negative, kBias + random.between(61, 64), drawSignificand(random));
    case 1: { // a whole number and a half, or just off it
        const int exponent = random.between(0, 63);
        const int fractionBits = 63 - exponent;
        std::uint64_t significand = drawSignificand(random);
        if (fractionBits > 0) {
            const std::uint64_t half = std::uint64_t{1} << (fractionBits - 1);
            significand = (significand & ~((half << 1) - 1)) | half;
            significand += static_cast<std::uint64_t>(random.between(-1, 1)) * (random.chance(50) ? 1 : 0);
            significand |= kTop;
        }
        return finite(negative, kBias + exponent, significand);
    }
    case 2: // below 4
        return finite(negative, kBias + random.between(-3, 1), drawSignificand(random));
    case 3: // exactly 2^63 - 1/2 .. 2^63 + 1
        return Extended(negative ? -1 : 1) * (Extended(std::uint64_t{1} << 63) +
                                              Extended::fromBits(kBias - 1, kTop) * random.between(-3, 2));
    default:
        return drawAny(random);
    }
}

// Values for narrowing to double: at the ends of the double range (overflow,
// subnormals, underflow to zero), with halfway tails at the 53rd bit.
Extended drawForDouble(Random& random)
{
    const bool negative = random.chance(50);
    std::uint64_t significand = drawSignificand(random);
    if (random.chance(40)) { // the bits below the 53rd at, under or over half
        const std::uint64_t nudge = static_cast<std::uint64_t>(random.between(-1, 1));
        significand = ((significand & ~std::uint64_t{0x7FF}) | 0x400) + nudge;
        significand |= kTop;
    }
    switch (random.below(5)) {
    case 0: // double overflow
        return finite(negative, kBias + 1023 + random.between(-2, 2), significand);
    case 1: // subnormal doubles and their underflow to zero
        return finite(negative, kBias - 1022 - random.between(0, 56), significand);
    case 2: // normal doubles
        return finite(negative, kBias + random.between(-1022, 1023), significand);
    default:
        return drawAny(random);
    }
}

double drawDouble(Random& random)
{
    std::uint64_t bits = random.next();
    switch (random.below(5)) {
    case 0: // subnormal
        bits &= 0x800FFFFFFFFFFFFFULL;
        break;
    case 1: // infinity or NaN
        bits |= 0x7FF0000000000000ULL;
        if (random.chance(30))
            bits &= 0xFFF0000000000000ULL;
        break;
    case 2: // zero
        bits &= 0x8000000000000000ULL;
        break;
    default:
        break;
    }
    double d = 0;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::int64_t drawInteger(Random& random)
{
    const std::uint64_t bits = random.next();
    switch (random.below(4)) {
    case 0:
        return static_cast<std::int64_t>(bits);
    case 1: // any length
        return static_cast<std::int64_t>(bits) >> random.between(0, 63);
    case 2: // the 32-bit range
        return static_cast<std::int32_t>(bits);
    default: // the ends
        return static_cast<std::int64_t>(std::uint64_t{1} << 63) +
               static_cast<std::int64_t>(random.below(3)) - (random.chance(50) ? 1 : 0);
    }
}

// A value for value x 10 + digit: whole numbers below 2^64 (where the scan
// starts), and from 2^64 on (where it goes on), with anything now and then.
Extended drawForScan(Random& random)
{
    switch (random.below(5)) {
    case 0:
        return Extended(random.next() >> random.between(0, 63));
    case 1: // whole numbers just under and over 2^64 / 10
        return Extended(0x1999999999999999ULL + static_cast<std::uint64_t>(random.between(-20, 20)));
    case 2:
    case 3:
        return finite(false, kBias + random.between(64, 900), drawSignificand(random));
    default:
        return random.chance(50)
                   ? drawAny(random)
                   : finite(false, kBias + random.between(64, kMaxField - kBias), drawSignificand(random));
    }
}

std::string describe(Extended x)
{
    return test::hexBits(x);
}

std::string describe(double d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIx64, bitsOf(d));
    return text;
}

// What one drawn case exercised, counted per operation so that the report
// shows the hard cases were there.
enum Feature : unsigned {
    kHalfway = 1U << 0,        // the exact result lies exactly between two neighbours
    kInexact = 1U << 1,        // the result had to be rounded
    kCarry = 1U << 2,          // rounding carried into the next power of two
    kDenormalResult = 1U << 3, // a denormal result (a subnormal double)
    kOverflow = 1U << 4,       // too large: infinity (out of range for integers)
    kUnderflow = 1U << 5,      // tiny and rounded
    kInvalid = 1U << 6,        // an invalid operation or a signalling NaN
    kZeroDivide = 1U << 7,
    kDenormalOperand = 1U << 8,
    kSpecialOperand = 1U << 9, // zero, infinity or NaN
    kEqual = 1U << 10,         // compared equal
    kNearTwoTo63 = 1U << 11,   // 2^62 or more in magnitude, where int64 ends
};
constexpr const char* kFeatureNames[] = {"halfway",          "inexact",         "carry",   "denormal-result",
                                         "overflow",         "underflow",       "invalid", "zero-divide",
                                         "denormal-operand", "special-operand", "equal",   "near-2^63"};
constexpr int kFeatures = static_cast<int>(std::size(kFeatureNames));

struct Outcome {
    bool same = true;
    unsigned features = 0;
    std::string what; // on a difference
};

// One operation of the proof: draws its operands, runs both sides and compares.
struct Operation {
    const char* name;
    std::function<void(Random&, Outcome&)> check;
};

// The hardware's exception flags raised by `operation`, which reads its operands
// from and writes its result to volatile storage so that it stays between the
// clearing and the reading of the flags.
template <class Run> unsigned hardwareFlags(Run operation)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    operation();
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    unsigned features = 0;
    features |= (raised & FE_INEXACT) != 0 ? kInexact : 0U;
    features |= (raised & FE_OVERFLOW) != 0 ? kOverflow : 0U;
    features |= (raised & FE_UNDERFLOW) != 0 ? kUnderflow : 0U;
    features |= (raised & FE_INVALID) != 0 ? kInvalid : 0U;
    features |= (raised & FE_DIVBYZERO) != 0 ? kZeroDivide : 0U;
    return features;
}

unsigned operandFeatures(Extended x)
{
    if (!x.isFinite() || x.isZero())
        return kSpecialOperand;
    return fieldOf(x) == 0 ? kDenormalOperand : 0U;
}

unsigned resultFeatures(Extended x, unsigned flags)
{
    unsigned features = 0;
    if (x.isFinite() && !x.isZero() && fieldOf(x) == 0)
        features |= kDenormalResult;
    if ((flags & kInexact) != 0 && x.significand() == kTop && fieldOf(x) != 0x7FFF)
        features |= kCarry;
    return features;
}

// The significand of a finite value other than zero with its top bit set, and
// its exponent (of that top bit).
std::pair<std::uint64_t, int> normalized(Extended x)
{
    std::uint64_t significand = x.significand();
    int exponent = fieldOf(x) - kBias;
    if (fieldOf(x) == 0) {
        const int zeros = std::countl_zero(significand);
        significand <<= zeros;
        exponent = 1 - kBias - zeros;
    }
    return {significand, exponent};
}

__extension__ typedef unsigned __int128 Wide;

// Whether an exact 128-bit significand (not zero) lies halfway at 64 bits.
bool halfwayAt64(Wide exact)
{
    while ((exact >> 127) == 0)
        exact <<= 1;
    return static_cast<std::uint64_t>(exact) == kTop;
}

bool halfwayProduct(Extended a, Extended b)
{
    if (!a.isFinite() || !b.isFinite() || a.isZero() || b.isZero())
        return false;
    return halfwayAt64(Wide{normalized(a).first} * normalized(b).first);
}

bool halfwaySum(Extended a, Extended b, bool subtract)
{
    if (!a.isFinite() || !b.isFinite() || a.isZero() || b.isZero())
        return false;
    auto [ma, ea] = normalized(a);
    auto [mb, eb] = normalized(b);
    if (ea < eb) {
        std::swap(ma, mb);
        std::swap(ea, eb);
    }
    if (ea - eb > 63)
        return false;
    const Wide x = Wide{ma} << 63;
    const Wide y = Wide{mb} << (63 - (ea - eb));
    const bool opposite = a.isNegative() != (b.isNegative() != subtract);
    const Wide exact = opposite ? (x > y ? x - y : y - x) : x + y;
    return exact != 0 && halfwayAt64(exact);
}

bool sameBits(Extended mine, Hardware theirs)
{
    return mine.identical(test::fromX87(theirs));
}

template <class Mine, class Theirs> Operation binary(const char* name, char symbol, Mine mine, Theirs theirs)
{
    return {name, [symbol, mine, theirs](Random& random, Outcome& outcome) {
                const Extended a = drawAny(random);
                const Extended b = drawPartner(random, a, symbol);
                const Extended result = mine(a, b);
                volatile Hardware ha = test::toX87(a);
                volatile Hardware hb = test::toX87(b);
                volatile Hardware hr = 0;
                const unsigned flags = hardwareFlags([&] { hr = theirs(ha, hb); });
                const Extended expected = test::fromX87(hr);
                bool halfway = false;
                if (symbol == '*')
                    halfway = halfwayProduct(a, b);
                else if (symbol != '/')
                    halfway = halfwaySum(a, b, symbol == '-');
                outcome.features = flags | resultFeatures(expected, flags) | operandFeatures(a) |
                                   operandFeatures(b) | (halfway ? kHalfway : 0U);
                outcome.same = result.identical(expected);
                if (!outcome.same)
                    outcome.what = describe(a) + " " + symbol + " " + describe(b) + " = " +
                                   describe(expected) + ", we give " + describe(result);
            }};
}

std::optional<std::int64_t> hardwareRound(Hardware h)
{
    const Hardware rounded = std::nearbyintl(h);
    constexpr Hardware kTwoTo63 = 9223372036854775808.0L;
    if (!(rounded >= -kTwoTo63 && rounded < kTwoTo63))
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

std::string text(const std::optional<std::int64_t>& value)
{
    return value ? std::to_string(*value) : std::string("out of range");
}

std::vector<Operation> operations()
{
    std::vector<Operation> list;
    list.push_back(binary(
        "add", '+', [](Extended a, Extended b) { return a + b; },
        [](Hardware a, Hardware b) { return a + b; }));
    list.push_back(binary(
        "sub", '-', [](Extended a, Extended b) { return a - b; },
        [](Hardware a, Hardware b) { return a - b; }));
    list.push_back(binary(
        "mul", '*', [](Extended a, Extended b) { return a * b; },
        [](Hardware a, Hardware b) { return a * b; }));
    list.push_back(binary(
        "div", '/', [](Extended a, Extended b) { return a / b; },
        [](Hardware a, Hardware b) { return a / b; }));
    list.push_back({"times-ten-plus", [](Random& random, Outcome& outcome) {
                        const Extended value = drawForScan(random);
                        const unsigned digit = random.below(10);
                        const Extended result = timesTenPlus(value, digit);
                        volatile Hardware hv = test::toX87(value);
                        volatile Hardware hr = 0;
                        const unsigned flags =
                            hardwareFlags([&] { hr = hv * 10.0L + static_cast<Hardware>(digit); });
                        const Extended expected = test::fromX87(hr);
                        outcome.features = flags | resultFeatures(expected, flags) | operandFeatures(value) |
                                           (halfwayProduct(value, Extended(10)) ? kHalfway : 0U);
                        outcome.same = result.identical(expected);
                        if (!outcome.same)
                            outcome.what = describe(value) + " x 10 + " + std::to_string(digit) + " = " +
                                           describe(expected) + ", we give " + describe(result);
                    }});
    list.push_back({"to-double", [](Random& random, Outcome& outcome) {
                        const Extended value = drawForDouble(random);
                        const NarrowedDouble result = narrowToDouble(value);
                        volatile Hardware hv = test::toX87(value);
                        volatile double hr = 0;
                        const unsigned flags = hardwareFlags([&] { hr = static_cast<double>(hv); });
                        const double expected = hr;
                        const bool overflow = std::isinf(expected) && value.isFinite();
                        outcome.features = flags | operandFeatures(value);
                        if (std::fpclassify(expected) == FP_SUBNORMAL)
                            outcome.features |= kDenormalResult;
                        if (value.isFinite() && fieldOf(value) != 0 && (value.significand() & 0x7FF) == 0x400)
                            outcome.features |= kHalfway;
                        outcome.same = bitsOf(result.value) == bitsOf(expected) &&
                                       result.overflow == overflow &&
                                       bitsOf(static_cast<double>(value)) == bitsOf(expected);
                        if (!outcome.same)
                            outcome.what = describe(value) + " -> " + describe(expected) +
                                           (overflow ? " (overflow)" : "") + ", we give " +
                                           describe(result.value) + (result.overflow ? " (overflow)" : "");
                    }});
    list.push_back({"round-to-int64", [](Random& random, Outcome& outcome) {
                        const Extended value = drawForInteger(random);
                        const auto result = roundToNearestInt64(value);
                        const auto expected = hardwareRound(test::toX87(value));
                        outcome.features = operandFeatures(value) | (expected ? 0U : kOverflow);
                        if (value.isFinite() && !value.isZero()) {
                            const auto [significand, exponent] = normalized(value);
                            if (exponent >= -1 && exponent <= 62 &&
                                significand << (exponent + 1) == kTop) // exactly a half after the point
                                outcome.features |= kHalfway;
                            if (exponent >= 62)
                                outcome.features |= kNearTwoTo63;
                        }
                        outcome.same = result == expected;
                        if (!outcome.same)
                            outcome.what =
                                describe(value) + " -> " + text(expected) + ", we give " + text(result);
                    }});
    list.push_back({"from-double", [](Random& random, Outcome& outcome) {
                        const double d = drawDouble(random);
                        const Extended result(d);
                        volatile double hd = d;
                        volatile Hardware hr = 0;
                        outcome.features = hardwareFlags([&] { hr = static_cast<Hardware>(hd); });
                        if (std::fpclassify(d) == FP_SUBNORMAL)
                            outcome.features |= kDenormalOperand;
                        if (!std::isfinite(d) || d == 0)
                            outcome.features |= kSpecialOperand;
                        outcome.same = sameBits(result, hr);
                        if (!outcome.same)
                            outcome.what = describe(d) + " -> " + describe(test::fromX87(hr)) + ", we give " +
                                           describe(result);
                    }});
    list.push_back({"from-int64", [](Random& random, Outcome& outcome) {
                        const std::int64_t i = drawInteger(random);
                        const auto small = static_cast<std::int32_t>(i);
                        outcome.same = sameBits(Extended(i), static_cast<Hardware>(i)) &&
                                       sameBits(Extended(small), static_cast<Hardware>(small));
                        if (!outcome.same)
                            outcome.what = std::to_string(i) + " or " + std::to_string(small);
                    }});
    list.push_back({"from-uint64", [](Random& random, Outcome& outcome) {
                        const auto u = static_cast<std::uint64_t>(drawInteger(random));
                        const auto small = static_cast<unsigned>(u);
                        outcome.same = sameBits(Extended(u), static_cast<Hardware>(u)) &&
                                       sameBits(Extended(small), static_cast<Hardware>(small));
                        if (!outcome.same)
                            outcome.what = std::to_string(u) + " or " + std::to_string(small);
                    }});
    list.push_back({"compare", [](Random& random, Outcome& outcome) {
                        const Extended a = drawAny(random);
                        Extended b = drawAny(random);
                        switch (random.below(4)) {
                        case 0:
                            b = a;
                            break;
                        case 1:
                            b = -a;
                            break;
                        case 2: // the neighbour, in the same binade
                            b = Extended::fromBits(a.signAndExponent(), a.significand() ^ 1);
                            break;
                        default:
                            break;
                        }
                        const auto mask = [](bool lt, bool le, bool gt, bool ge, bool eq, bool ne) {
                            return lt | le << 1 | gt << 2 | ge << 3 | eq << 4 | ne << 5;
                        };
                        const Hardware ha = test::toX87(a);
                        const Hardware hb = test::toX87(b);
                        const int mine = mask(a<b, a <= b, a> b, a >= b, a == b, a != b);
                        const int theirs = mask(ha<hb, ha <= hb, ha> hb, ha >= hb, ha == hb, ha != hb);
                        outcome.features = operandFeatures(a) | operandFeatures(b) | (ha == hb ? kEqual : 0U);
                        outcome.same = mine == theirs;
                        if (!outcome.same)
                            outcome.what = describe(a) + " vs " + describe(b) + ": " +
                                           std::to_string(theirs) + ", we give " + std::to_string(mine);
                    }});
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    std::uint64_t count = 1000000000ULL;
    std::uint64_t seed = 1;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--count")
            count = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "--only")
            only = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: numbers_proof [--count N] [--seed S] [--only OPERATION]\n");
            return 2;
        }
    }

    std::uint64_t differences = 0;
    for (const Operation& operation : operations()) {
        if (!only.empty() && only != operation.name)
            continue;
        Random random(seed);
        const auto begin = std::chrono::steady_clock::now();
        std::uint64_t wrong = 0;
        std::uint64_t hits[kFeatures] = {};
        Outcome outcome;
        for (std::uint64_t i = 0; i < count; ++i) {
            outcome.features = 0;
            operation.check(random, outcome);
            for (int f = 0; f < kFeatures; ++f)
                hits[f] += (outcome.features >> f) & 1;
            if (outcome.same)
                continue;
            if (++wrong <= 10)
                std::printf("  %s differs: %s\n", operation.name, outcome.what.c_str());
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::printf("%-15s %" PRIu64 " operand pairs, %" PRIu64 " differences, %.0f s\n", operation.name,
                    count, wrong, seconds);
        std::printf("%-15s", "");
        for (int f = 0; f < kFeatures; ++f)
            if (hits[f] != 0)
                std::printf(" %s %" PRIu64, kFeatureNames[f], hits[f]);
        std::printf("\n");
        std::fflush(stdout);
        differences += wrong;
    }
    std::printf("%s\n", differences == 0 ? "no differences" : "DIFFERENCES FOUND");
    return differences == 0 ? 0 : 1;
}
