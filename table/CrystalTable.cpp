#include "table/CrystalTable.h"

#include <algorithm>

#include "errors/KelvaraError.h"
#include "press/InputReading.h"
#include "text/NumberText.h"
#include "text/TextRoutines.h"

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

std::string implausibleTableMessage(double ratio)
{
    return "The VHF correction ratio " + std::to_string(ratio) +
           " lies outside 0.5..2: a press refuses every crystal with the plausibility message.";
}

// A CSV field: quoted when it holds a comma, a quote or a line end.
void appendCsvField(std::string& out, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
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

TableStart startTable(ProjectKind project, const FieldTexts& texts, char32_t decimalSeparator)
{
    TableStart start;
    InputReading reading =
        readInputs(texts, static_cast<int>(project), decimalSeparator, CrystalSource::Rows);
    if (reading.error)
        start.error = reading.error->message();
    else if (!reading.inputs)
        start.refusal = reading.refusal.value_or(std::string());
    else if (reading.refusal)
        start.refusal = implausibleTableMessage(reading.inputs->ratioVhf);
    else
        start.inputs = reading.inputs;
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

TableRow computeRow(const CalcInputs& inputs, std::int64_t crystalHz)
{
    TableRow row;
    row.crystalHz = crystalHz;
    CalcInputs crystal = inputs;
    crystal.xtalMhz = parseNumber(crystalText(crystalHz));
    row.passes = crystalPasses(crystal);
    return row;
}

bool everyPassFound(const TableRow& row)
{
    return row.passes.size() != 0 &&
           std::all_of(row.passes.begin(), row.passes.end(),
                       [](const PassOutcome& pass) { return !pass.error && pass.result.found; });
}

void appendRowCsv(std::string& out, const TableRow& row)
{
    const std::string crystal = crystalText(row.crystalHz);
    for (const PassOutcome& pass : row.passes) {
        out += crystal;
        out += ',';
        out += passName(pass.pass);
        out += ',';
        if (!pass.error)
            out += decimal(pass.target);
        out += pass.result.found ? ",true," : ",false,";
        if (pass.result.found) {
            const LoopConstants& c = pass.result.constants;
            out += decimal(c.t1) + ',' + decimal(c.t2) + ',' + decimal(c.t3) + ',';
            if (hasT4(pass.pass))
                out += decimal(c.t4);
            out += ',' + decimal(c.z) + ',';
        } else {
            out += ",,,,,";
        }
        if (pass.error)
            appendCsvField(out, errorBoxText(pass.error->message()));
        out += '\n';
    }
}

} // namespace kelvara
