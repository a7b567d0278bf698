// The extended numbers, operation by operation, on 1024 operand pairs of
// everyday size per iteration (items per second = operations per second); on
// x86-64 the same with the processor's x87 long double beside them
// (BM_X87/...), for scale.

#include "numbers/Extended.h"
#include "numbers/PowersOfTen.h"
#include "tests/support/X87Reference.h"
#include "text/NumberText.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kelvara;

// Times each operation by handing a small lambda to a shared loop, which walks one table of
// operands and keeps every result alive. The table is built on first use and then shared by the
// software and the x87 benchmarks, so both sides work on the same values. The decimal scan stands
// apart: it times a single text per iteration and uses no table.
constexpr std::size_t kPairs = 1024;

// Three parallel arrays of kPairs entries: index i picks one a, one b and one digit from 0 to 9.
struct Operands {
    std::vector<Extended> a;
    std::vector<Extended> b;
    std::vector<unsigned> digits;
};

// Values from 1e-3 to 1e9 with random significands, as the readings and
// frequencies of a press are.
const Operands& operands()
{
    static const Operands values = [] {
        Operands o;
        std::mt19937_64 random(20261215);
        // Drawing the exponent uniformly spreads the values evenly over the twelve decades, about
        // 85 of 1024 in each, instead of crowding them near 1e9.
        std::uniform_real_distribution<double> exponent(-3.0, 9.0);
        std::uniform_int_distribution<unsigned> digit(0, 9);
        for (std::size_t i = 0; i < kPairs; ++i) {
            // A value taken from a double leaves the low 11 of the 64 significand bits zero.
            // Multiplying in Extended fills them, except for digit 0, where the factor is exactly
            // 1.
            o.a.push_back(Extended(std::pow(10.0, exponent(random))) * Extended(1.0 + 1e-9 * digit(random)));
            o.b.push_back(Extended(std::pow(10.0, exponent(random))));
            o.digits.push_back(digit(random));
        }
        return o;
    }();
    return values;
}

template <class Operation> void run(benchmark::State& state, Operation operation)
{
    // Fetched before the timed loop, so that building the table on the first call is not measured.
    const Operands& o = operands();
    for (auto _ : state)
        for (std::size_t i = 0; i < kPairs; ++i)
            benchmark::DoNotOptimize(operation(o.a[i], o.b[i], o.digits[i]));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPairs));
}

void BM_ExtendedAdd(benchmark::State& state)
{
    run(state, [](Extended a, Extended b, unsigned) { return a + b; });
}
void BM_ExtendedMultiply(benchmark::State& state)
{
    run(state, [](Extended a, Extended b, unsigned) { return a * b; });
}
void BM_ExtendedDivide(benchmark::State& state)
{
    run(state, [](Extended a, Extended b, unsigned) { return a / b; });
}
void BM_ExtendedTimesTenPlus(benchmark::State& state)
{
    run(state, [](Extended a, Extended, unsigned digit) { return timesTenPlus(a, digit); });
}
void BM_ExtendedToDouble(benchmark::State& state)
{
    run(state, [](Extended a, Extended, unsigned) { return narrowToDouble(a).value; });
}
void BM_ExtendedRoundToInt64(benchmark::State& state)
{
    // The operands stay near or below 1e9, so this times the in-range path only.
    run(state, [](Extended a, Extended, unsigned) { return roundToNearestInt64(a); });
}
void BM_ExtendedCompare(benchmark::State& state)
{
    run(state, [](Extended a, Extended b, unsigned) { return a < b; });
}
void BM_ExtendedPowerOfTen(benchmark::State& state)
{
    // The factor 28 spreads the ten digits over the exponents 0, 28, ... 252, and the largest
    // still fits in eight bits.
    run(state,
        [](Extended, Extended, unsigned digit) { return powerOfTen(static_cast<std::uint8_t>(digit * 28)); });
}

// The decimal scan of a whole text of 255 digits with a point: 254 steps of
// value x 10 + digit and one division by a power of ten.
void BM_ExtendedScan255(benchmark::State& state)
{
    std::string text = "1.";
    // Adds 253 digits to the two characters above, 255 characters in all. The digits cycle through
    // all ten values: 1.4185296307, then 4185 again.
    for (std::size_t i = 2; i < 255; ++i)
        text += static_cast<char>('0' + (i * 7) % 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(scanDecimal(text));
}

BENCHMARK(BM_ExtendedAdd);
BENCHMARK(BM_ExtendedMultiply);
BENCHMARK(BM_ExtendedDivide);
BENCHMARK(BM_ExtendedTimesTenPlus);
BENCHMARK(BM_ExtendedToDouble);
BENCHMARK(BM_ExtendedRoundToInt64);
BENCHMARK(BM_ExtendedCompare);
BENCHMARK(BM_ExtendedPowerOfTen);
BENCHMARK(BM_ExtendedScan255);

#ifdef KELVARA_HAVE_X87
template <class Operation> void runX87(benchmark::State& state, Operation operation)
{
    // The operands are converted ahead of the timed loop, so only the x87 operation itself is
    // compared.
    const Operands& o = operands();
    std::vector<long double> a;
    std::vector<long double> b;
    for (std::size_t i = 0; i < kPairs; ++i) {
        a.push_back(test::toX87(o.a[i]));
        b.push_back(test::toX87(o.b[i]));
    }
    for (auto _ : state)
        for (std::size_t i = 0; i < kPairs; ++i)
            benchmark::DoNotOptimize(operation(a[i], b[i], o.digits[i]));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPairs));
}

void BM_X87Add(benchmark::State& state)
{
    runX87(state, [](long double a, long double b, unsigned) { return a + b; });
}
void BM_X87Multiply(benchmark::State& state)
{
    runX87(state, [](long double a, long double b, unsigned) { return a * b; });
}
void BM_X87Divide(benchmark::State& state)
{
    runX87(state, [](long double a, long double b, unsigned) { return a / b; });
}
void BM_X87TimesTenPlus(benchmark::State& state)
{
    runX87(state, [](long double a, long double, unsigned digit) { return a * 10.0L + digit; });
}

BENCHMARK(BM_X87Add);
BENCHMARK(BM_X87Multiply);
BENCHMARK(BM_X87Divide);
BENCHMARK(BM_X87TimesTenPlus);
#endif

} // namespace
