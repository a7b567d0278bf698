#include "cli/TableOutput.h"

#include "cli/PressOutput.h"
#include "cli/PressRun.h"
#include "cli/Terminal.h"
#include "errors/KelvaraError.h"
#include "report/ReportJson.h"
#include "text/TextRoutines.h"

#include <map>
#include <utility>
#include <vector>

namespace kelvara::cli {

namespace {

// The members of the table's head, as "{...," ready for more members.
std::string headJson(const CalcInputs& inputs, const std::vector<std::string>& warnings)
{
    std::string text = tableHeadJson(inputs, warnings).dump();
    text.back() = ',';
    return text;
}

// The crystals of the range from `firstHz` to `lastHz`, both included.
std::int64_t rowsBetween(const CrystalRange& range, std::int64_t firstHz, std::int64_t lastHz)
{
    return (lastHz - firstHz) / range.stepHz + 1;
}

void appendRowText(std::string& out, const TableRow& row)
{
    const std::string crystal = crystalText(row.crystalHz);
    for (const PassOutcome& pass : row.passes) {
        out += crystal;
        out += ' ';
        out += passName(pass.pass);
        if (pass.error) {
            out += " error ";
            out += errorBoxText(pass.error->message());
        } else {
            out += ' ';
            out += decimal(pass.target);
            out += ' ';
            appendConstants(out, pass.pass, pass.result);
        }
        out += '\n';
    }
}

void appendRowJson(std::string& out, const TableRow& row)
{
    out += tableRowJson(row).dump();
}

// A count as plain digits, whatever the locale: 19501.
std::string countText(std::int64_t value)
{
    return decimal(static_cast<std::uint64_t>(value));
}

// What the rows of one pass came to: the bands of consecutive crystals with a
// solution, and how many crystals had none, an error, or no search because an
// earlier pass raised.
struct PassSummary {
    Pass pass = Pass::Led;
    std::vector<std::pair<std::int64_t, std::int64_t>> bands; // first and last crystal, Hz
    std::int64_t noSolution = 0;
    std::map<std::string, std::int64_t> errors; // box text -> crystals
    std::int64_t notSearched = 0;
    std::int64_t lastRow = -2; // the row that last had a solution
};

class Summary {
  public:
    explicit Summary(ProjectKind project)
    {
        for (const Pass pass : projectOf(project).passes)
            passes_.push_back(PassSummary{pass, {}, 0, {}, 0, -2});
    }

    void add(std::int64_t rowIndex, const TableRow& row)
    {
        ++crystals_;
        if (everyPassFound(row)) {
            if (everyPassLastRow_ == rowIndex - 1)
                everyPass_.back().second = row.crystalHz;
            else
                everyPass_.emplace_back(row.crystalHz, row.crystalHz);
            everyPassLastRow_ = rowIndex;
            everyPassCrystals_ += 1;
        }
        for (std::size_t i = 0; i < passes_.size(); ++i) {
            PassSummary& summary = passes_[i];
            if (i >= row.passes.size()) {
                ++summary.notSearched;
                continue;
            }
            const PassOutcome& pass = row.passes[i];
            if (pass.error) {
                ++summary.errors[errorBoxText(pass.error->message())];
            } else if (!pass.result.found) {
                ++summary.noSolution;
            } else {
                if (summary.lastRow == rowIndex - 1)
                    summary.bands.back().second = row.crystalHz;
                else
                    summary.bands.emplace_back(row.crystalHz, row.crystalHz);
                summary.lastRow = rowIndex;
            }
        }
    }

    std::string text(const CrystalRange& range) const
    {
        const std::string of =
            " of " + countText(crystals_) + (crystals_ == 1 ? " crystal\n" : " crystals\n");
        std::string out;
        for (const PassSummary& summary : passes_) {
            const std::string name(passName(summary.pass));
            for (const auto& [from, to] : summary.bands) {
                out += name;
                out += ' ';
                out += bandText(range, from, to);
                out += of;
            }
            // One line: the pass's name, what it counts, and how many crystals of all.
            const auto line = [&](std::initializer_list<std::string_view> what, std::int64_t count) {
                out += name;
                for (const std::string_view piece : what)
                    out += piece;
                out += countText(count);
                out += of;
            };
            line({" no solution: "}, summary.noSolution);
            for (const auto& [error, count] : summary.errors)
                line({" error ", error, ": "}, count);
            if (summary.notSearched != 0)
                line({" not searched: "}, summary.notSearched);
        }
        for (const auto& [from, to] : everyPass_) {
            out += "every pass " + bandText(range, from, to);
            out += of;
        }
        out += "every pass with constants: ";
        out += countText(everyPassCrystals_);
        out += of;
        return out;
    }

    // `cutShort`: the crystals of the whole range, when Ctrl-C cut the
    // counting short.
    std::string json(const CalcInputs& inputs, const CrystalRange& range,
                     const std::vector<std::string>& warnings, std::optional<std::int64_t> cutShort) const
    {
        Json passes = Json::array();
        for (const PassSummary& summary : passes_) {
            Json bands = Json::array();
            for (const auto& [from, to] : summary.bands)
                bands.push_back(bandJson(range, from, to));
            Json errors = Json::array();
            for (const auto& [error, count] : summary.errors)
                errors.push_back({{"error", error}, {"crystals", count}});
            passes.push_back({{"pass", passName(summary.pass)},
                              {"bands", bands},
                              {"no_solution", summary.noSolution},
                              {"errors", errors},
                              {"not_searched", summary.notSearched}});
        }
        Json everyPass = Json::array();
        for (const auto& [from, to] : everyPass_)
            everyPass.push_back(bandJson(range, from, to));
        Json object = tableHeadJson(inputs, warnings);
        object["crystals"] = crystals_;
        object["passes"] = passes;
        object["every_pass"] = {{"bands", everyPass}, {"crystals", everyPassCrystals_}};
        object["cut_short"] = cutShort ? Json{{"range_crystals", *cutShort}} : Json(nullptr);
        return object.dump(2) + "\n";
    }

  private:
    // "0.678 .. 15.137 MHz: 14460", or "0.678 MHz: 1" for a band of one crystal.
    static std::string bandText(const CrystalRange& range, std::int64_t from, std::int64_t to)
    {
        std::string text = crystalText(from);
        if (to != from) {
            text += " .. ";
            text += crystalText(to);
        }
        text += " MHz: ";
        text += countText(rowsBetween(range, from, to));
        return text;
    }

    static Json bandJson(const CrystalRange& range, std::int64_t from, std::int64_t to)
    {
        return {
            {"from", crystalJson(from)}, {"to", crystalJson(to)}, {"crystals", rowsBetween(range, from, to)}};
    }

    std::vector<PassSummary> passes_;
    std::int64_t crystals_ = 0;
    // The bands of crystals where every pass found its constants.
    std::vector<std::pair<std::int64_t, std::int64_t>> everyPass_;
    std::int64_t everyPassLastRow_ = -2;
    std::int64_t everyPassCrystals_ = 0;
};

} // namespace

TablePreparation prepareTable(const CliOptions& options, char32_t decimalSeparator)
{
    TablePreparation preparation;
    const TableStart start = startTable(options.project, fieldTextsOf(options), decimalSeparator);
    if (start.inputs) {
        preparation.inputs = start.inputs;
    } else if (start.error) {
        preparation.exitStatus = kExitError;
        preparation.error = start.error;
    } else {
        preparation.exitStatus = kExitRefused;
        preparation.message = start.refusal;
    }
    return preparation;
}

TableEnd printTable(const CalcInputs& inputs, const CrystalRange& range, TableFormat format,
                    const TextSink& out, const std::vector<std::string>& warnings)
{
    const std::int64_t rows = range.rowCount();
    if (format == TableFormat::Summary || format == TableFormat::SummaryJson) {
        Summary summary(inputs.project);
        std::int64_t counted = 0;
        for (; counted < rows && !interruptRequested(); ++counted)
            summary.add(counted, computeRow(inputs, range.crystalHz(counted)));
        // Ctrl-C: the summary of the crystals counted so far, said to be cut short.
        const bool cut = counted < rows;
        std::string text;
        if (format == TableFormat::Summary) {
            text = summary.text(range);
            if (cut)
                text += "cut short by Ctrl-C after " + countText(counted) + " of " + countText(rows) +
                        " crystals\n";
        } else {
            text =
                summary.json(inputs, range, warnings, cut ? std::optional<std::int64_t>(rows) : std::nullopt);
        }
        if (!out(text))
            return TableEnd::OutputFailed;
        return cut ? TableEnd::Interrupted : TableEnd::Done;
    }

    std::string piece;
    if (format == TableFormat::Json)
        piece = headJson(inputs, warnings) + "\"rows\":[";
    else if (format == TableFormat::Csv)
        piece = kCsvHead;
    bool interrupted = false;
    for (std::int64_t i = 0; i < rows; ++i) {
        const TableRow row = computeRow(inputs, range.crystalHz(i));
        if (format == TableFormat::Json) {
            piece += i == 0 ? "\n" : ",\n";
            appendRowJson(piece, row);
        } else if (format == TableFormat::Csv) {
            appendRowCsv(piece, row);
        } else {
            appendRowText(piece, row);
        }
        if (!out(piece))
            return TableEnd::OutputFailed;
        piece.clear();
        if (interruptRequested()) {
            interrupted = true;
            break;
        }
    }
    if (format == TableFormat::Json)
        piece += "\n]}\n";
    if (!out(piece))
        return TableEnd::OutputFailed;
    return interrupted ? TableEnd::Interrupted : TableEnd::Done;
}

std::string refusalText(const TablePreparation& preparation)
{
    return preparation.message ? *preparation.message + "\n" : std::string();
}

std::string refusalJson(ProjectKind project, const TablePreparation& preparation,
                        const std::vector<std::string>& warnings)
{
    const Json object = {
        {"project", projectJson(project)},
        {"messages", preparation.message ? Json::array({*preparation.message}) : Json::array()},
        {"warnings", warnings},
        {"error", preparation.error ? errorJson(*preparation.error) : Json(nullptr)},
        {"exit_status", preparation.exitStatus},
    };
    return jsonText(object);
}

} // namespace kelvara::cli
