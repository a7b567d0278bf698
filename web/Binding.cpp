// The browser edition's one door into the core: a press of Calculate, the
// check of include files a person hands in, and the rows of a crystal table,
// called from the page's JavaScript through embind. Everything a press decides
// (checks, messages, searches, file bytes) happens here in the core; the page
// only shows what a press did, in its order. A press, a check and a table's
// rows come back as the text of the JSON report the companion prints
// (report/ReportJson.h), which the page parses.

#include "errors/KelvaraError.h"
#include "press/CalculateCommand.h"
#include "press/CrystalPasses.h"
#include "press/IncludeComparison.h"
#include "press/InputFields.h"
#include "projects/Projects.h"
#include "report/ReportJson.h"
#include "table/CrystalTable.h"
#include "text/TextRoutines.h"
#include "web/PressFiles.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvara::web {

namespace {

using emscripten::val;

// The field texts of `input.fields`, each a string (a missing one is empty).
FieldTexts fieldTexts(const val& input)
{
    const val fields = input["fields"];
    FieldTexts texts;
    for (const InputFieldFacts& facts : kInputFields) {
        const val text = fields[std::string(facts.name)];
        texts[facts.field] = text.isString() ? text.as<std::string>() : std::string();
    }
    return texts;
}

char32_t separatorOf(const val& input)
{
    return static_cast<char32_t>(input["separator"].as<unsigned>());
}

// One press of `input` with the include files written into `files`, and its
// report. An exception other than the press's error ends the press with its
// text as an error's message too.
PressReport pressInto(const val& input, const PressFiles& files)
{
    const int position = input["project"].as<int>();
    PressOutcome outcome;
    try {
        outcome = runPress(fieldTexts(input), position, PressEnvironment{separatorOf(input), files.folder()});
    } catch (const std::exception& error) {
        outcome.error = PressError{error.what(), std::nullopt};
    }
    return reportPress(projectAt(position), std::move(outcome));
}

// One press of Calculate. `input`: {project: 0..10 (or -1), separator: the
// decimal separator's code point, fields: {xtal, if, predivider, observed,
// expected, "observed-uhf", "expected-uhf"}}. Returns the press's report as
// JSON text (pressJson): its passes with their explanations, messages, files
// with their bytes, its steps in order, the nearest crystals, the error. The
// include files are written into memory only; the page saves them, but those
// of a press that an error ended, which go again with the error as in a
// folder.
std::string press(const val& input)
{
    PressFiles files;
    return jsonText(pressJson(pressInto(input, files)), -1);
}

// The check of the files a person hands in against a press in memory.
// `input`: as for press, plus files: [{name, bytes (Uint8Array)} or {name,
// problem: why it could not be read}]. Returns the check's report as JSON
// text (checkJson), one file per file of the press in its order. Files handed
// in that the press does not write are not named.
std::string checkFiles(const val& input)
{
    PressFiles files;
    CheckReport report;
    report.press = pressInto(input, files);
    // What was handed in under each name: its bytes, or why it could not be read.
    std::map<std::string, PresentFile, std::less<>> handedIn;
    const val given = input["files"];
    const auto count = given["length"].as<unsigned>();
    for (unsigned i = 0; i < count; ++i) {
        const val file = given[i];
        PresentFile present;
        if (file["problem"].isString()) {
            present.kind = PresentFile::Kind::Problem;
            present.problem = file["problem"].as<std::string>();
        } else {
            const auto bytes = emscripten::convertJSArrayToNumberVector<std::uint8_t>(file["bytes"]);
            present.kind = PresentFile::Kind::Plain;
            present.bytes.assign(bytes.begin(), bytes.end());
        }
        handedIn[file["name"].as<std::string>()] = std::move(present);
    }
    report.check = checkIncludeFiles(report.press.outcome, [&](std::string_view name) {
        const auto found = handedIn.find(name);
        return found != handedIn.end() ? found->second : PresentFile{};
    });
    return jsonText(checkJson(report), -1);
}

// The projects in list order: {name}. The list's items are in the page as it
// was built, and a choice's predivider text is predividerText's.
val projects()
{
    val list = val::array();
    for (const Project& project : kProjects) {
        val row = val::object();
        row.set("name", std::string(project.name));
        list.call<void>("push", row);
    }
    return list;
}

// The predivider text that choosing the position sets (-1: no project).
std::string predividerText(int position)
{
    return std::string(predividerTextFor(projectAt(position)));
}

// The input fields in the table's order (press/InputFields.h), for the page's
// form and address: {name, edit (the input's id), predivider (whether choosing
// a project sets its text)}. Their captions and initial texts are in the page
// as it is built (FormTexts.cpp).
val inputFields()
{
    val list = val::array();
    for (const InputFieldFacts& facts : kInputFields) {
        val row = val::object();
        row.set("name", std::string(facts.name));
        row.set("edit", std::string(facts.edit));
        row.set("predivider", facts.field == InputField::Divide);
        list.call<void>("push", row);
    }
    return list;
}

// A typed array of JavaScript (Uint8Array, ...) copied out of the wasm memory.
template <typename T> val typedArrayOf(const std::vector<T>& values)
{
    return val(emscripten::typed_memory_view(values.size(), values.data())).call<val>("slice");
}

// How a pass of a row came out, in a table chunk's `status`.
enum class PassStatus : std::uint8_t { Absent = 0, Found = 1, NoSolution = 2, Error = 3 };

constexpr auto kPassSlots = static_cast<std::int64_t>(kMostPasses);

// The layout of a table chunk's numbers, for the page: the pass p of the
// chunk's row i is at i * passSlots + p; status holds a PassStatus.
val tableLayout()
{
    val layout = val::object();
    layout.set("passSlots", static_cast<double>(kPassSlots));
    val status = val::object();
    status.set("absent", static_cast<int>(PassStatus::Absent));
    status.set("found", static_cast<int>(PassStatus::Found));
    status.set("noSolution", static_cast<int>(PassStatus::NoSolution));
    status.set("error", static_cast<int>(PassStatus::Error));
    layout.set("status", status);
    return layout;
}

// The rows first .. first + count - 1 of the table that `input` asks for: as
// for press, plus from, to, step (MHz numbers), first (row index) and count.
struct TableRequest {
    CrystalRange range;
    CalcInputs inputs;
    std::vector<Pass> passes;
    std::int64_t first = 0;
    std::int64_t count = 0;
};

// Why the request cannot be one: the range's problem, or the information text
// or the error box's text of the fields that refuse the table.
struct TableRefusal {
    std::string problem;
    std::string refusal;
    std::string error;
};

using TableAnswer = std::variant<TableRequest, TableRefusal>;

TableAnswer tableRequest(const val& input)
{
    const RangeCheck check =
        checkCrystalRange(input["from"].as<double>(), input["to"].as<double>(), input["step"].as<double>());
    if (!check.problem.empty())
        return TableRefusal{check.problem, {}, {}};
    const auto project = projectAt(input["project"].as<int>());
    if (!project)
        return TableRefusal{"no project", {}, {}};
    const TableStart start = startTable(*project, fieldTexts(input), separatorOf(input));
    if (!start.inputs) {
        if (start.error)
            return TableRefusal{{}, {}, errorBoxText(*start.error)};
        return TableRefusal{{}, start.refusal, {}};
    }
    TableRequest request{check.range, *start.inputs, {}, 0, 0};
    for (const Pass pass : projectOf(*project).passes)
        request.passes.push_back(pass);
    const std::int64_t rows = check.range.rowCount();
    request.first = std::clamp<std::int64_t>(static_cast<std::int64_t>(input["first"].as<double>()), 0, rows);
    request.count = std::clamp<std::int64_t>(static_cast<std::int64_t>(input["count"].as<double>()), 0,
                                             rows - request.first);
    return request;
}

// {problem} | {refusal} | {error}: the one member of the refusal that is set.
val refusalOf(const TableRefusal& refusal)
{
    val refused = val::object();
    if (!refusal.problem.empty())
        refused.set("problem", refusal.problem);
    else if (!refusal.error.empty())
        refused.set("error", refusal.error);
    else
        refused.set("refusal", refusal.refusal);
    return refused;
}

// {rows (all rows of the range), passes: [names], first, count}.
val tableHead(const TableRequest& request)
{
    val head = val::object();
    head.set("rows", static_cast<double>(request.range.rowCount()));
    val passes = val::array();
    for (const Pass pass : request.passes)
        passes.call<void>("push", std::string(passName(pass)));
    head.set("passes", passes);
    head.set("first", static_cast<double>(request.first));
    head.set("count", static_cast<double>(request.count));
    return head;
}

PassStatus statusOf(const PassOutcome& pass)
{
    return pass.error ? PassStatus::Error : pass.result.found ? PassStatus::Found : PassStatus::NoSolution;
}

// What the plot and the progress need of a part of a table, a few bytes a
// row: the head, then t1 and status (Uint8Array, tableLayout's slots) and
// solved, the rows whose every pass found constants. Refused: refusalOf.
val tableChunk(const val& input)
{
    const TableAnswer answer = tableRequest(input);
    if (const auto* refusal = std::get_if<TableRefusal>(&answer))
        return refusalOf(*refusal);
    const TableRequest& request = std::get<TableRequest>(answer);
    val result = tableHead(request);
    const auto slots = static_cast<std::size_t>(request.count * kPassSlots);
    std::vector<std::uint8_t> t1(slots, 0);
    std::vector<std::uint8_t> status(slots, static_cast<std::uint8_t>(PassStatus::Absent));
    double solved = 0;
    for (std::int64_t i = 0; i < request.count; ++i) {
        const TableRow row = computeRow(request.inputs, request.range.crystalHz(request.first + i));
        for (int p = 0; p < static_cast<int>(row.passes.size()); ++p) {
            const PassOutcome& pass = row.passes[static_cast<std::size_t>(p)];
            const auto at = static_cast<std::size_t>(i * kPassSlots + p);
            t1[at] = pass.result.constants.t1;
            status[at] = static_cast<std::uint8_t>(statusOf(pass));
        }
        // The count the companion's --summary gives as well.
        if (everyPassFound(row))
            solved += 1;
    }
    result.set("t1", typedArrayOf(t1));
    result.set("status", typedArrayOf(status));
    result.set("solved", solved);
    return result;
}

// A part of a table for a person to read, as JSON text: {rows: [the rows as
// the companion's --json prints them (tableRowJson)]}, or the refusal
// ({problem} | {refusal} | {error}).
std::string tableRows(const val& input)
{
    const TableAnswer answer = tableRequest(input);
    if (const auto* refusal = std::get_if<TableRefusal>(&answer)) {
        if (!refusal->problem.empty())
            return jsonText(Json{{"problem", refusal->problem}}, -1);
        if (!refusal->error.empty())
            return jsonText(Json{{"error", refusal->error}}, -1);
        return jsonText(Json{{"refusal", refusal->refusal}}, -1);
    }
    const TableRequest& request = std::get<TableRequest>(answer);
    Json rows = Json::array();
    for (std::int64_t i = 0; i < request.count; ++i)
        rows.push_back(tableRowJson(computeRow(request.inputs, request.range.crystalHz(request.first + i))));
    return jsonText(Json{{"rows", rows}}, -1);
}

// A part of a table as CSV, the companion's columns, one line per pass, the
// head line before the first row: the head, then text. Refused: as
// tableRequest.
val tableCsv(const val& input)
{
    const TableAnswer answer = tableRequest(input);
    if (const auto* refusal = std::get_if<TableRefusal>(&answer))
        return refusalOf(*refusal);
    const TableRequest& request = std::get<TableRequest>(answer);
    val result = tableHead(request);
    std::string out;
    if (request.first == 0)
        out += kCsvHead;
    for (std::int64_t i = 0; i < request.count; ++i)
        appendRowCsv(out, computeRow(request.inputs, request.range.crystalHz(request.first + i)));
    result.set("text", out);
    return result;
}

} // namespace

EMSCRIPTEN_BINDINGS(kelvara)
{
    emscripten::function("press", &press);
    emscripten::function("checkFiles", &checkFiles);
    emscripten::function("projects", &projects);
    emscripten::function("predividerText", &predividerText);
    emscripten::function("inputFields", &inputFields);
    emscripten::function("tableLayout", &tableLayout);
    emscripten::function("tableChunk", &tableChunk);
    emscripten::function("tableRows", &tableRows);
    emscripten::function("tableCsv", &tableCsv);
}

} // namespace kelvara::web
