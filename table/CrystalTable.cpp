#include "table/CrystalTable.h"

#include "calc/Errors.h"
#include "calc/NumberText.h"
#include "calc/TextRoutines.h"
#include "press/CalculateCommand.h"
#include "search/LcdSearch.h"
#include "search/LedSearch.h"

#include <cmath>

namespace kelvara {

namespace {

// Whole hertz of a MHz value with at most six decimals.
std::optional<std::int64_t> wholeHertz(double mhz)
{
    if (!std::isfinite(mhz) || std::fabs(mhz) > 1e9)
        return std::nullopt;
    const double hz = mhz * 1e6;
    const double rounded = std::nearbyint(hz);
    if (std::fabs(hz - rounded) > 1e-3)
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

TablePass searchPass(Pass pass, std::int32_t factor, std::int32_t a, std::int32_t b, std::int32_t c,
                     double xtalMhz, double ratio)
{
    TablePass result{pass, 0, {}, std::nullopt};
    try {
        result.target = computeTargetCount(factor, xtalMhz, ratio);
        result.result = pass == Pass::Lcd ? searchLcdConstants(result.target)
                                          : searchLedConstants(a, b, c, result.target);
    } catch (const KelvaraError& error) {
        result.error = error.message();
    }
    return result;
}

std::string implausibleTableMessage(double ratio)
{
    return "The VHF correction ratio " + std::to_string(ratio) +
           " lies outside 0.5..2: a press refuses every crystal with the plausibility message.";
}

} // namespace

RangeCheck checkCrystalRange(double fromMhz, double toMhz, double stepMhz)
{
    RangeCheck check;
    const auto from = wholeHertz(fromMhz);
    const auto to = wholeHertz(toMhz);
    const auto step = wholeHertz(stepMhz);
    if (!from || !to || !step)
        check.problem = "FROM, TO and STEP must be MHz with at most six decimals (1 Hz)";
    else if (*step <= 0)
        check.problem = "STEP must be above 0";
    else if (*from > *to)
        check.problem = "FROM must not be above TO";
    else if (*from < 500'000 || *to > 20'000'000)
        check.problem = "the crystals must lie within 0.5..20 MHz";
    else {
        check.range = {*from, *to, *step};
        if (check.range.rowCount() > kMaxTableRows)
            check.problem =
                std::to_string(check.range.rowCount()) + " rows, more than " + std::to_string(kMaxTableRows);
    }
    return check;
}

TableStart startTable(ProjectKind project, const std::map<InputField, std::string>& fields,
                      char32_t decimalSeparator)
{
    TableStart start;
    const std::string& divideText = fields.at(InputField::Divide);
    if (const auto refusal = predividerRefusal(divideText, decimalSeparator)) {
        start.refusal = *refusal;
        return start;
    }
    try {
        TableSetup setup;
        setup.project = project;
        const std::int32_t predivider = StrToInt(divideText);
        const double expectedVhf = parseNumber(fields.at(InputField::Expected));
        const double observedVhf = parseNumber(fields.at(InputField::Observed));
        const double expectedUhf = parseNumber(fields.at(InputField::ExpectedU));
        const double observedUhf = parseNumber(fields.at(InputField::ObservedU));
        setup.ratioVhf = correctionRatio(expectedVhf, observedVhf);
        setup.ratioUhf = correctionRatio(expectedUhf, observedUhf);
        setup.formula = formulaFor(setup.project, predivider);
        if (setup.ratioVhf < 0.5 || setup.ratioVhf > 2.0) {
            start.refusal = implausibleTableMessage(setup.ratioVhf);
            return start;
        }
        start.setup = setup;
    } catch (const KelvaraError& error) {
        start.error = error.message();
    }
    return start;
}

std::string crystalText(std::int64_t hz)
{
    std::string text;
    text += decimal(static_cast<std::uint64_t>(hz / 1'000'000));
    std::int64_t fraction = hz % 1'000'000;
    if (fraction != 0) {
        char digits[7];
        for (int i = 5; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        std::size_t length = 6;
        while (digits[length - 1] == '0')
            --length;
        text += '.';
        text.append(digits, length);
    }
    return text;
}

TableRow computeRow(const TableSetup& setup, std::int64_t crystalHz)
{
    TableRow row;
    row.crystalHz = crystalHz;
    const double xtalMhz = parseNumber(crystalText(crystalHz));
    const TimingFormula& f = setup.formula;
    const Pass first = isLcdFamily(setup.project) ? Pass::Lcd : Pass::Led;
    row.passes[0] =
        searchPass(first, f.cyclesPerMhz, f.outerCount, f.innerCount, f.innerBase, xtalMhz, setup.ratioVhf);
    row.passCount = 1;
    if (isVhfUhf(setup.project) && !row.passes[0].error) {
        row.passes[1] = searchPass(Pass::Uhf, f.uhfCyclesPerMhz, f.uhfOuterCount, f.uhfInnerCount,
                                   f.uhfInnerBase, xtalMhz, setup.ratioUhf);
        row.passCount = 2;
    }
    return row;
}

} // namespace kelvara
