#include "cli/CrystalTable.h"

#include "calc/Errors.h"
#include "calc/NumberText.h"
#include "calc/TextRoutines.h"
#include "cli/PressOutput.h"
#include "cli/ProjectNames.h"
#include "press/CalculateCommand.h"
#include "search/LcdSearch.h"
#include "search/LedSearch.h"

namespace kelvara::cli {

namespace {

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

void appendRowText(std::string& out, const TableRow& row)
{
    const std::string crystal = crystalText(row.crystalHz);
    for (int i = 0; i < row.passCount; ++i) {
        const TablePass& pass = row.passes[static_cast<std::size_t>(i)];
        out += crystal;
        out += ' ';
        out += passName(pass.pass);
        if (pass.error) {
            out += " error ";
            out += errorBoxText(*pass.error);
        } else {
            out += ' ';
            out += decimal(pass.target);
            out += ' ';
            appendConstants(out, pass.pass, pass.result);
        }
        out += '\n';
    }
}

Json rowJson(const TableRow& row)
{
    Json passes = Json::array();
    for (int i = 0; i < row.passCount; ++i) {
        const TablePass& pass = row.passes[static_cast<std::size_t>(i)];
        passes.push_back({{"pass", passName(pass.pass)},
                          {"target", pass.error ? Json(nullptr) : Json(pass.target)},
                          {"found", pass.result.found},
                          {"constants", constantsJson(pass.pass, pass.result)},
                          {"error", pass.error ? Json(errorBoxText(*pass.error)) : Json(nullptr)}});
    }
    return {{"xtal", crystalText(row.crystalHz)}, {"passes", passes}};
}

std::string implausibleTableMessage(double ratio)
{
    return "The VHF correction ratio " + std::to_string(ratio) +
           " lies outside 0.5..2: a press refuses every crystal with the plausibility message.";
}

} // namespace

TablePreparation prepareTable(const CliOptions& options, char32_t decimalSeparator)
{
    TablePreparation preparation;
    const std::string& divideText = options.fields.at(InputField::Divide);
    if (const auto refusal = predividerRefusal(divideText, decimalSeparator)) {
        preparation.exitStatus = kExitRefused;
        preparation.out = std::string(*refusal) + "\n";
        return preparation;
    }
    try {
        TableSetup setup;
        setup.project = options.project;
        const std::int32_t predivider = StrToInt(divideText);
        const double expectedVhf = parseNumber(options.fields.at(InputField::Expected));
        const double observedVhf = parseNumber(options.fields.at(InputField::Observed));
        const double expectedUhf = parseNumber(options.fields.at(InputField::ExpectedU));
        const double observedUhf = parseNumber(options.fields.at(InputField::ObservedU));
        setup.ratioVhf = correctionRatio(expectedVhf, observedVhf);
        setup.ratioUhf = correctionRatio(expectedUhf, observedUhf);
        setup.formula = formulaFor(setup.project, predivider);
        if (setup.ratioVhf < 0.5 || setup.ratioVhf > 2.0) {
            preparation.exitStatus = kExitRefused;
            preparation.out = implausibleTableMessage(setup.ratioVhf) + "\n";
            return preparation;
        }
        preparation.setup = setup;
    } catch (const KelvaraError& error) {
        preparation.exitStatus = kExitError;
        preparation.err = errorBoxText(error.message()) + "\n";
    }
    return preparation;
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

std::string tableText(const TableSetup& setup, const CrystalRange& range)
{
    std::string out;
    const std::int64_t rows = range.rowCount();
    out.reserve(static_cast<std::size_t>(rows) * (isVhfUhf(setup.project) ? 96 : 48));
    for (std::int64_t i = 0; i < rows; ++i)
        appendRowText(out, computeRow(setup, range.crystalHz(i)));
    return out;
}

std::string tableJson(const TableSetup& setup, const CrystalRange& range)
{
    const Json head = {
        {"project", {{"index", static_cast<int>(setup.project)}, {"name", projectName(setup.project)}}},
        {"ratio_vhf", setup.ratioVhf},
        {"ratio_uhf", setup.ratioUhf},
    };
    // The head's members, then the rows one per line.
    std::string out = head.dump();
    out.pop_back();
    out += ",\"rows\":[";
    const std::int64_t rows = range.rowCount();
    for (std::int64_t i = 0; i < rows; ++i) {
        out += i == 0 ? "\n" : ",\n";
        out += rowJson(computeRow(setup, range.crystalHz(i))).dump();
    }
    out += "\n]}\n";
    return out;
}

} // namespace kelvara::cli
