/*
 * Renders a press report as plain text, error text or JSON, and supplies the pieces that the table
 * and the check reuse for constants and errors. pressText and pressErrorText split one report
 * between results and failure, while pressJson puts both into one object. All of them only read
 * the report, so they can be called in any order. Missing values become null in JSON, whereas the
 * text leaves them out or says "no solution".
 */
#include "cli/PressOutput.h"

#include "cli/ProjectNames.h"
#include "errors/KelvaraError.h"
#include "numbers/ExactDecimal.h"
#include "text/TextRoutines.h"

#include <algorithm>

namespace kelvara::cli {

namespace {

// The name brings its own equals sign and, after the first constant, its leading space, so " T2="
// with 5 appends " T2=5".
void appendConstant(std::string& out, std::string_view name, std::uint8_t value)
{
    out += name;
    out += decimal(value);
}

} // namespace

// Writes a run such as "T1=12 T2=3 T3=40 Z=7", with T4 before Z only for passes that have one. The
// constants are not looked at unless the search found a solution. No line end is added; that is
// left to the caller.
void appendConstants(std::string& out, Pass pass, const SearchResult& result)
{
    if (!result.found) {
        out += "no solution";
        return;
    }
    const LoopConstants& c = result.constants;
    appendConstant(out, "T1=", c.t1);
    appendConstant(out, " T2=", c.t2);
    appendConstant(out, " T3=", c.t3);
    if (hasT4(pass))
        appendConstant(out, " T4=", c.t4);
    appendConstant(out, " Z=", c.z);
}

Json constantsJson(Pass pass, const SearchResult& result)
{
    if (!result.found)
        return nullptr;
    const LoopConstants& c = result.constants;
    Json constants = {{"T1", c.t1}, {"T2", c.t2}, {"T3", c.t3}};
    // For a pass without T4 the key is absent rather than null, so null is kept for a search
    // without any solution.
    if (hasT4(pass))
        constants["T4"] = c.t4;
    constants["Z"] = c.z;
    return constants;
}

// The folder is given only together with a file, since an error that concerns no file has no place
// in it to point to.
Json errorJson(const std::string& message, const std::optional<std::string>& file, std::string_view folder)
{
    return {{"message", message},
            {"text", errorBoxText(message)},
            {"file", file ? Json(*file) : Json(nullptr)},
            {"folder", file ? Json(folder) : Json(nullptr)}};
}

std::string pressText(const PressReport& report, bool explain)
{
    std::string text;
    for (const auto& outcome : report.passes) {
        text += "pass=";
        text += passName(outcome.pass);
        text += " target=";
        text += decimal(outcome.target);
        text += ' ';
        appendConstants(text, outcome.pass, outcome.result);
        text += '\n';
        // Explanations are worked out here from the pass, the formula and the inputs, and indented
        // by two spaces under the pass they belong to.
        if (explain)
            for (const std::string& line :
                 explanationLines(explainPass(outcome, report.formula, report.inputs)))
                text += "  " + line + "\n";
    }
    for (const auto& name : report.fileNames())
        text += (report.dryRun ? "would-write=" : "file=") + name + "\n";
    // The messages are the window's, and they speak of files created.
    if (report.dryRun)
        text += "dry-run: no file was written\n";
    for (const auto& message : report.informationTexts())
        text += message + "\n";
    if (report.nearest)
        text += nearestText(*report.nearest) + "\n";
    return text;
}

// Cycles and gate time depend on found constants, so both are null without a solution; the target,
// factor and ratio are given either way.
Json explanationJson(const PassExplanation& e)
{
    return {{"factor", e.factor},
            {"predivider", e.predivider ? Json(*e.predivider) : Json(nullptr)},
            {"crystal_mhz", exactDecimal(e.crystalMhz)},
            {"ratio", exactDecimal(e.ratio)},
            {"product", exactDecimal(e.product)},
            {"target", e.target},
            {"found", e.found},
            {"formula", e.formula},
            {"cycles", e.found ? Json(e.cycles) : Json(nullptr)},
            {"gate_seconds", e.found ? Json(gateSecondsText(e)) : Json(nullptr)},
            {"lines", explanationLines(e)}};
}

Json nearestJson(const std::optional<NearestCrystals>& nearest)
{
    if (!nearest)
        return nullptr;
    const auto crystal = [](const std::optional<std::int64_t>& hz) {
        // The crystal text is parsed back so that 10001000 Hz comes out as the JSON number 10.001
        // and not as a string. This relies on crystalText writing valid JSON numbers, with a digit
        // before the point as in "0.5".
        return hz ? Json::parse(crystalText(*hz)) : Json(nullptr);
    };
    return {{"below", crystal(nearest->belowHz)},
            {"above", crystal(nearest->aboveHz)},
            {"text", nearestText(*nearest)}};
}

// Empty when the press had no error. The second line, naming file and folder, is added only when
// the error came from a particular file.
std::string pressErrorText(const PressReport& report)
{
    if (!report.error)
        return {};
    std::string text = errorBoxText(*report.error) + "\n";
    if (report.errorFile)
        text += std::string(kProgramName) + ": cannot write \"" + *report.errorFile + "\" in the folder \"" +
                report.folder + "\"\n";
    return text;
}

// Gives a result field as a number when that loses nothing, and otherwise as its text. An empty
// field becomes null, "0" and "120" become numbers, but "007" stays a string because its zeros
// would vanish, as does anything with a sign or a point.
Json resultJson(const std::string& text)
{
    if (text.empty())
        return nullptr;
    // At most 9 digits keeps the value at or below 999999999, so stoll cannot overflow and readers
    // with 32-bit integers can hold it.
    const bool plain = text.size() <= 9 && (text == "0" || text[0] != '0') &&
                       std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return plain ? Json(std::stoll(text)) : Json(text);
}

std::string pressJson(const PressReport& report, const std::vector<std::string>& warnings)
{
    Json files = Json::array();
    for (const auto& name : report.fileNames())
        files.push_back({{"name", name}, {"written", !report.dryRun}});
    Json passes = Json::array();
    // The explanation is part of the JSON for each pass, whether or not the command line asked for
    // one; only the text output makes it optional.
    for (const auto& outcome : report.passes)
        passes.push_back({{"pass", passName(outcome.pass)},
                          {"target", outcome.target},
                          {"found", outcome.result.found},
                          {"constants", constantsJson(outcome.pass, outcome.result)},
                          {"explain", explanationJson(explainPass(outcome, report.formula, report.inputs))}});
    Json object = {
        {"project", {{"index", static_cast<int>(report.project)}, {"name", projectName(report.project)}}},
        {"dry_run", report.dryRun},
        {"passes", passes},
        {"results",
         {{"T1", resultJson(report.resultText(ResultField::T1))},
          {"T2", resultJson(report.resultText(ResultField::T2))},
          {"T3", resultJson(report.resultText(ResultField::T3))},
          {"T4", resultJson(report.resultText(ResultField::T4))},
          {"Z", resultJson(report.resultText(ResultField::Z))}}},
        {"messages", report.informationTexts()},
        {"nearest", nearestJson(report.nearest)},
        {"files", files},
        {"warnings", warnings},
        {"error", report.error ? errorJson(*report.error, report.errorFile, report.folder) : Json(nullptr)},
        {"exit_status", report.exitStatus()},
    };
    // Folder names and warnings may carry bytes that are not valid UTF-8; they are replaced, as a
    // strict dump would throw and print nothing.
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace kelvara::cli
