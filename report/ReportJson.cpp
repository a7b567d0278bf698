#include "report/ReportJson.h"

#include "numbers/ExactDecimal.h"

namespace kelvara {

std::string jsonText(const Json& json, int indent)
{
    return json.dump(indent, ' ', false, Json::error_handler_t::replace) + "\n";
}

Json projectJson(std::optional<ProjectKind> project)
{
    if (!project)
        return {{"index", -1}, {"name", nullptr}};
    return {{"index", static_cast<int>(*project)}, {"name", projectOf(*project).name}};
}

Json constantsJson(Pass pass, const SearchResult& result)
{
    if (!result.found)
        return nullptr;
    const LoopConstants& c = result.constants;
    Json constants = {{"T1", c.t1}, {"T2", c.t2}, {"T3", c.t3}};
    if (hasT4(pass))
        constants["T4"] = c.t4;
    constants["Z"] = c.z;
    return constants;
}

Json errorJson(const std::string& message, const std::optional<std::string>& file, std::string_view folder,
               bool inFolder)
{
    return {{"message", message},
            {"text", errorBoxText(message)},
            {"file", file ? Json(*file) : Json(nullptr)},
            {"folder", file || inFolder ? Json(folder) : Json(nullptr)}};
}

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

Json calibrationJson(const PassCalibration& c)
{
    const auto ppm = [](const std::optional<ExactFraction>& value) {
        return value ? Json(ppmText(*value)) : Json(nullptr);
    };
    return {{"readings", c.pass == Pass::Uhf ? "UHF" : "VHF"},
            {"expected", exactDecimal(c.expected)},
            {"observed", exactDecimal(c.observed)},
            {"correction_ppm", ppm(c.correction)},
            {"deviation_ppm", ppm(c.deviation)},
            {"cycle_ppm", ppmText(c.cycle)},
            {"left_ppm", ppmText(c.left)},
            {"within_half_cycle", c.withinHalfCycle},
            {"trimmer", c.needsTrimmer},
            {"lines", calibrationLines(c)}};
}

Json crystalJson(std::int64_t hz)
{
    return Json::parse(crystalText(hz));
}

Json nearestJson(const std::optional<NearestCrystals>& nearest)
{
    if (!nearest)
        return nullptr;
    const auto crystal = [](const std::optional<std::int64_t>& hz) {
        return hz ? crystalJson(*hz) : Json(nullptr);
    };
    return {{"below", crystal(nearest->belowHz)},
            {"above", crystal(nearest->aboveHz)},
            {"text", nearestText(*nearest)}};
}

namespace {

Json resultsJson(const PressOutcome& outcome)
{
    Json results = Json::object();
    const auto values = resultValues(outcome);
    for (std::size_t i = 0; i < values.size(); ++i)
        results[kResultFieldNames[i]] = values[i] ? Json(*values[i]) : Json(nullptr);
    return results;
}

Json stepsJson(const PressOutcome& outcome)
{
    Json steps = Json::array();
    for (const PressStep& step : outcome.steps) {
        switch (step.kind) {
        case PressStep::Kind::ReachPass:
            break; // the passes are listed on their own
        case PressStep::Kind::Constants:
            steps.push_back({{"constants", step.index}});
            break;
        case PressStep::Kind::Information:
            steps.push_back({{"message", step.index}});
            break;
        case PressStep::Kind::File:
            steps.push_back({{"file", step.index}});
            break;
        }
    }
    return steps;
}

Json pressErrorJson(const PressReport& report)
{
    const auto& error = report.outcome.error;
    return error ? errorJson(error->message, error->file, report.folder, error->inFolder) : Json(nullptr);
}

} // namespace

Json pressJson(const PressReport& report)
{
    const PressOutcome& outcome = report.outcome;
    Json passes = Json::array();
    for (const PassOutcome& pass : outcome.passes)
        passes.push_back(
            {{"pass", passName(pass.pass)},
             {"target", pass.target},
             {"found", pass.result.found},
             {"constants", constantsJson(pass.pass, pass.result)},
             {"explain", explanationJson(explainPass(pass, *outcome.inputs))},
             {"calibration",
              pass.result.found ? calibrationJson(calibratePass(pass, *outcome.inputs)) : Json(nullptr)}});
    Json files = Json::array();
    for (const IncludeFile& file : outcome.files)
        // A press that an error ended took its files back with it.
        files.push_back(
            {{"name", file.name}, {"written", !report.dryRun && !outcome.error}, {"bytes", file.bytes}});
    return {
        {"project", projectJson(report.project)},
        {"dry_run", report.dryRun},
        {"passes", passes},
        {"results", resultsJson(outcome)},
        {"messages", outcome.messages},
        {"nearest", nearestJson(report.nearest)},
        {"files", files},
        {"steps", stepsJson(outcome)},
        {"warnings", report.warnings},
        {"error", pressErrorJson(report)},
        {"exit_status", report.exitStatus()},
    };
}

Json checkJson(const CheckReport& report)
{
    const PressReport& press = report.press;
    Json files = Json::array();
    Json error = pressErrorJson(press);
    if (report.folderProblem && error.is_null())
        error = {{"message", *report.folderProblem},
                 {"text", "cannot check the folder \"" + press.folder + "\": " + *report.folderProblem},
                 {"file", nullptr},
                 {"folder", press.folder}};
    for (const CheckedFile& file : report.check.files) {
        files.push_back({{"name", file.name},
                         {"state", checkStateName(file.state)},
                         {"link", file.link ? Json(*file.link) : Json(nullptr)},
                         {"diff", file.diff},
                         {"note", file.note ? Json(*file.note) : Json(nullptr)},
                         {"problem", file.problem.empty() ? Json(nullptr) : Json(file.problem)}});
        if (file.state == CheckedFile::State::Unreadable && error.is_null())
            error = {{"message", file.problem},
                     {"text", "cannot check \"" + file.name + "\": " + file.problem},
                     {"file", file.name},
                     {"folder", press.folder}};
    }
    Json passes = Json::array();
    for (const PassOutcome& pass : press.outcome.passes)
        passes.push_back({{"pass", passName(pass.pass)},
                          {"target", pass.target},
                          {"found", pass.result.found},
                          {"constants", constantsJson(pass.pass, pass.result)}});
    return {
        {"project", projectJson(press.project)},
        {"folder", press.folder},
        {"passes", passes},
        {"files", files},
        {"messages", press.outcome.messages},
        {"warnings", press.warnings},
        {"failure", report.folderProblem         ? Json(*report.folderProblem)
                    : report.check.pressComplete ? Json(nullptr)
                                                 : Json(kNoFilesToCompare)},
        {"error", error},
        {"exit_status", report.exitStatus()},
    };
}

Json tableRowJson(const TableRow& row)
{
    Json passes = Json::array();
    for (const PassOutcome& pass : row.passes)
        passes.push_back({{"pass", passName(pass.pass)},
                          {"target", pass.error ? Json(nullptr) : Json(pass.target)},
                          {"found", pass.result.found},
                          {"constants", constantsJson(pass.pass, pass.result)},
                          {"error", pass.error ? Json(errorBoxText(pass.error->message())) : Json(nullptr)}});
    return {{"xtal", crystalJson(row.crystalHz)}, {"passes", passes}};
}

Json tableHeadJson(const CalcInputs& inputs, const std::vector<std::string>& warnings)
{
    return {
        {"project", projectJson(inputs.project)},
        {"ratio_vhf", inputs.ratioVhf},
        {"ratio_uhf", inputs.ratioUhf},
        {"warnings", warnings},
    };
}

} // namespace kelvara
