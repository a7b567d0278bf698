/*
 * Turns the options into a table setup and prints a crystal range from it, as text or as one JSON
 * object. prepareTable has to come first, because both printers take the setup that it yields only
 * when nothing refuses the table. Each printer then walks the indexes from 0 to rowCount() - 1,
 * has computeRow search that crystal's passes and appends the row to one string, which is returned
 * whole.
 */
#include "cli/CrystalTable.h"

#include "calc/Errors.h"
#include "calc/TextRoutines.h"
#include "cli/PressOutput.h"
#include "cli/ProjectNames.h"

namespace kelvara::cli {

namespace {

void appendRowText(std::string& out, const TableRow& row)
{
    const std::string crystal = crystalText(row.crystalHz);
    for (int i = 0; i < row.passCount; ++i) {
        const TablePass& pass = row.passes[static_cast<std::size_t>(i)];
        out += crystal;
        out += ' ';
        out += passName(pass.pass);
        // An error takes the place of both target and constants. A search that merely found
        // nothing is no error: it keeps its target and appendConstants writes "no solution" after
        // it.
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
        // Exactly one of "target" and "error" is null, so a reader can tell a failed pass from one
        // without a solution, where "found" is false and "error" is null.
        passes.push_back({{"pass", passName(pass.pass)},
                          {"target", pass.error ? Json(nullptr) : Json(pass.target)},
                          {"found", pass.result.found},
                          {"constants", constantsJson(pass.pass, pass.result)},
                          {"error", pass.error ? Json(errorBoxText(*pass.error)) : Json(nullptr)}});
    }
    return {{"xtal", crystalText(row.crystalHz)}, {"passes", passes}};
}

} // namespace

TablePreparation prepareTable(const CliOptions& options, char32_t decimalSeparator)
{
    TablePreparation preparation;
    const TableStart start = startTable(options.project, options.fields, decimalSeparator);
    // A setup leaves the exit status at 0. Without one, an error goes to err with status 2, and
    // what remains is a refusal, whose message goes to out with status 1.
    if (start.setup)
        preparation.setup = start.setup;
    else if (start.error) {
        preparation.exitStatus = kExitError;
        preparation.err = errorBoxText(*start.error) + "\n";
    } else {
        preparation.exitStatus = kExitRefused;
        preparation.out = start.refusal + "\n";
    }
    return preparation;
}

std::string tableText(const TableSetup& setup, const CrystalRange& range)
{
    std::string out;
    const std::int64_t rows = range.rowCount();
    // The bytes per row are only an estimate that spares reallocations: 1000 rows of a VHF/UHF
    // project reserve 96000 bytes, and longer rows still fit because the string grows.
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
    // The compact dump ends in the object's closing brace. Dropping it lets "rows" follow as one
    // more member, and the brace is put back after the last row.
    out.pop_back();
    out += ",\"rows\":[";
    const std::int64_t rows = range.rowCount();
    for (std::int64_t i = 0; i < rows; ++i) {
        // The comma goes before every row but the first, so a range without rows still gives a
        // valid empty array.
        out += i == 0 ? "\n" : ",\n";
        out += rowJson(computeRow(setup, range.crystalHz(i))).dump();
    }
    out += "\n]}\n";
    return out;
}

} // namespace kelvara::cli
