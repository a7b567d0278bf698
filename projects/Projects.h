#pragma once

#include "numbers/Extended.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

namespace kelvara {

// The firmware projects, by their position in the project combo box.
enum class ProjectKind : int {
    AllLed = 0,
    VhfUhf256 = 1,
    VhfUhf64 = 2,
    VhfUhf128 = 3,
    EightDigitLed = 4,
    TwoDotLed = 5,
    Atv128 = 6,
    Atv256 = 7,
    LedN = 8,
    AllLcd = 9,
    LcdN = 10,
};

// The search passes of a press: the first pass of an LED project, the UHF pass
// of the VHF/UHF projects, the one pass of an LCD project.
enum class Pass { Led, Uhf, Lcd };

// The pass's name in the companion's output and the browser edition: "led",
// "uhf" or "lcd".
std::string_view passName(Pass pass);

// Whether a pass's constants include T4: only the LCD pass's do. Its result
// field, its include file line, the companion's output and the page's table
// show T4 by this.
constexpr bool hasT4(Pass pass)
{
    return pass == Pass::Lcd;
}

// The constants of one project. The LED formula's own coefficients (3, 6, 3, 12
// and 3) and the whole LCD formula are fixed; the uhf* fields are set for the
// VHF/UHF projects only and are zero elsewhere.
struct TimingFormula {
    std::int32_t cyclesPerMhz = 0;
    std::int32_t outerCount = 0;
    std::int32_t innerCount = 0;
    std::int32_t innerBase = 0;
    std::int32_t uhfCyclesPerMhz = 0;
    std::int32_t uhfOuterCount = 0;
    std::int32_t uhfInnerCount = 0;
    std::int32_t uhfInnerBase = 0;

    friend bool operator==(const TimingFormula&, const TimingFormula&) = default;
};

// What one pass of a project computes with: the factor of its target count
// and, for an LED pass, A, B and C of the LED formula (the UHF pass has its
// own; an LCD pass has none).
struct PassConstants {
    std::int32_t factor = 0;
    std::int32_t outerCount = 0;
    std::int32_t innerCount = 0;
    std::int32_t innerBase = 0;
};

constexpr PassConstants passConstants(Pass pass, const TimingFormula& f)
{
    switch (pass) {
    case Pass::Uhf:
        return {f.uhfCyclesPerMhz, f.uhfOuterCount, f.uhfInnerCount, f.uhfInnerBase};
    case Pass::Lcd:
        return {f.cyclesPerMhz, 0, 0, 0};
    case Pass::Led:
        break;
    }
    return {f.cyclesPerMhz, f.outerCount, f.innerCount, f.innerBase};
}

inline constexpr Pass kLedPasses[] = {Pass::Led};
inline constexpr Pass kVhfUhfPasses[] = {Pass::Led, Pass::Uhf};
inline constexpr Pass kLcdPasses[] = {Pass::Lcd};

// One firmware project: everything the program knows of it.
struct Project {
    ProjectKind kind;
    std::string_view itemText;       // the combo box's item, character for character
    std::string_view name;           // the short name the command line knows it by
    std::string_view predividerText; // what choosing it sets in the predivider field
    TimingFormula formula;           // the LedN factor is this one times the predivider
    bool factorTimesPredivider;
    std::span<const Pass> passes;
    int ifDivisor; // the IF table holds the IF divided by this
};

constexpr TimingFormula ledFormula(std::int32_t factor, std::int32_t outer, std::int32_t inner,
                                   std::int32_t base)
{
    return {factor, outer, inner, base, 0, 0, 0, 0};
}

constexpr TimingFormula vhfUhfFormula(std::int32_t uhfFactor)
{
    return {25000, 60, 7, 36, uhfFactor, 120, 7, 36};
}

constexpr TimingFormula lcdFormula(std::int32_t factor)
{
    return {factor, 0, 0, 0, 0, 0, 0, 0};
}

// The projects in combo-box order; a project's position is its ProjectKind.
inline constexpr Project kProjects[] = {
    {ProjectKind::AllLed,
     "All LED             :   25 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z", "all-led", "1",
     ledFormula(25000, 60, 7, 36), false, kLedPasses, 1},
    {ProjectKind::VhfUhf256, "VHF_UHF/256 :   25 000 * Fx =    T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
     "vhf-uhf-256", "256", vhfUhfFormula(64000), false, kVhfUhfPasses, 1},
    {ProjectKind::VhfUhf64, "VHF_UHF/64   :   25 000 * Fx =    T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
     "vhf-uhf-64", "64", vhfUhfFormula(16000), false, kVhfUhfPasses, 1},
    {ProjectKind::VhfUhf128, "VHF_UHF/128 :   25 000 * Fx =    T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
     "vhf-uhf-128", "128", vhfUhfFormula(32000), false, kVhfUhfPasses, 1},
    {ProjectKind::EightDigitLed,
     "8 digit LED       : 250 000 * Fx = 255*[8*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z", "eight-digit-led",
     "1", ledFormula(250000, 255, 8, 36), false, kLedPasses, 1},
    {ProjectKind::TwoDotLed,
     "2 dot LED        :   25 000 * Fx =   60*[7*(42 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z", "two-dot-led", "1",
     ledFormula(25000, 60, 7, 42), false, kLedPasses, 1},
    {ProjectKind::Atv128,
     "ATV 128          :   32 000 * Fx =   60*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z", "atv-128", "1",
     ledFormula(32000, 60, 7, 36), false, kLedPasses, 100},
    {ProjectKind::Atv256,
     "ATV 256          :   64 000 * Fx =   60*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z", "atv-256", "1",
     ledFormula(64000, 60, 7, 36), false, kLedPasses, 100},
    {ProjectKind::LedN, "LED:N       :    N* 250(0)* Fx =   60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z",
     "led-n", "1", ledFormula(25000, 60, 7, 36), true, kLedPasses, 1},
    {ProjectKind::AllLcd,
     "All LCD            :   25 000 * Fx =   T3*[T2*(4 + 9*T1) + 4]             +  5 + 9*T4 + Z", "all-lcd",
     "1", lcdFormula(25000), false, kLcdPasses, 1},
    {ProjectKind::LcdN,
     "LCD:N       :    N* 250(0) * Fx =   T3*[T2*(4 + 9*T1) + 4]             +  5 + 9*T4 + Z", "lcd-n", "1",
     lcdFormula(64000), false, kLcdPasses, 1},
};

inline constexpr int kProjectCount = static_cast<int>(std::size(kProjects));

constexpr bool rowsFollowTheirPositions()
{
    for (std::size_t i = 0; i < std::size(kProjects); ++i)
        if (static_cast<std::size_t>(kProjects[i].kind) != i)
            return false;
    return true;
}
static_assert(rowsFollowTheirPositions(), "a project's row sits at its combo-box position");

// The row of a project.
constexpr const Project& projectOf(ProjectKind kind)
{
    return kProjects[static_cast<std::size_t>(kind)];
}

// The project at a combo-box position, or none for -1 and every other position
// outside 0..10.
std::optional<ProjectKind> projectAt(int position);

bool isLcdFamily(ProjectKind project);

// The predivider text that choosing a project sets in the window: "256", "64"
// and "128" for the three VHF/UHF projects, "1" for every other project and for
// none.
std::string_view predividerTextFor(std::optional<ProjectKind> project);
bool isVhfUhf(ProjectKind project);
bool isAtv(ProjectKind project);

// The project's constants; for LedN the factor is predivider x 25000, which
// raises "Integer overflow" when it does not fit 32 signed bits.
TimingFormula formulaFor(ProjectKind project, std::int32_t predivider);

using TargetCount = std::uint32_t;

// factor x xtalMhz x ratio in extended precision, each product rounded: the
// value the target count is rounded from.
Extended targetProduct(std::int32_t factor, double xtalMhz, double ratio);

// factor x xtalMhz x ratio in extended precision, rounded half to even.
// Raises "Invalid floating point operation" beyond the signed 64-bit range and
// "Range check error" outside 0..4294967295.
TargetCount computeTargetCount(std::int32_t factor, double xtalMhz, double ratio);

// A x (B x (C + 3 x T1) + 6 + 3 x T2) + 12 + 3 x T3 + Z, in checked unsigned
// 32-bit arithmetic.
std::uint32_t ledCycleCount(std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t t1, std::uint8_t t2,
                            std::uint8_t t3, std::uint8_t z);

// T3 x (T2 x (4 + 9 x T1) + 4) + 5 + 9 x T4 + Z, in unsigned 32-bit arithmetic.
std::uint32_t lcdCycleCount(std::uint8_t t1, std::uint8_t t2, std::uint8_t t3, std::uint8_t t4,
                            std::uint8_t z);

} // namespace kelvara
