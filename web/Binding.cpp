// The browser edition's one door into the core: a press of Calculate, the
// check of include files a person hands in, and the rows of a crystal table, called from the page's
// JavaScript through embind. Everything a press decides (checks, messages, searches, file bytes) happens here
// in the core; the page only shows what a press did, in its order.

#include "errors/KelvaraError.h"
#include "press/CrystalPasses.h"
#include "press/FieldNames.h"
#include "press/IncludeComparison.h"
#include "press/InputFields.h"
#include "press/PressEnvironment.h"
#include "press/PressRecord.h"
#include "projects/Projects.h"
#include "table/CrystalTable.h"
#include "text/TextRoutines.h"
#include "web/PressAnswers.h"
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
#include <vector>

namespace kelvara::web {

namespace {

using emscripten::val;

// The field texts of `input.fields`, each a string (a missing one is empty).
std::map<InputField, std::string> fieldTexts(const val& input)
{
    const val fields = input["fields"];
    std::map<InputField, std::string> texts;
    for (const auto& [field, name] : kInputFieldNames) {
        const val text = fields[std::string(name)];
        texts[field] = text.isString() ? text.as<std::string>() : std::string();
    }
    return texts;
}

val bytesOf(const std::string& bytes)
{
    // A copy that outlives the wasm memory view.
    return val(emscripten::typed_memory_view(bytes.size(),
                                             reinterpret_cast<const unsigned char*>(bytes.data())))
        .call<val>("slice");
}

// One press of `input` with the include files written into `files`: what the
// press did, the error that ended it among it (any other exception's text as
// an error's message too).
PressRecord pressInto(const val& input, const PressFiles& files)
{
    PressRecorder recorder(fieldTexts(input), input["project"].as<int>(), &files.memory());
    try {
        recorder.press(
            PressEnvironment{static_cast<char32_t>(input["separator"].as<unsigned>()), files.folder()});
    } catch (const std::exception& error) {
        PressRecord record = recorder.record();
        record.error = error.what();
        return record;
    }
    return recorder.record();
}

// The error box's text of the press, or null.
val errorOf(const PressRecord& record)
{
    return record.error ? val(errorBoxText(*record.error)) : val::null();
}

// One press of Calculate. `input`: {project: 0..10 (or -1), separator: the
// decimal separator's code point, fields: {xtal, if, predivider, observed,
// expected, "observed-uhf", "expected-uhf"}}. Returns {events: [{kind:
// "result", field, text} | {kind: "information", text} | {kind: "file", name,
// bytes}], error: the error box's text or null, explain: [{pass, lines}] for
// each searched pass, nearest: the line naming the nearest crystals with a
// solution after a pass without one, or null}. The include files are written
// into memory only; the page saves them.
val press(const val& input)
{
    PressFiles files;
    const PressRecord record = pressInto(input, files);
    val result = val::object();
    result.set("error", errorOf(record));
    val events = val::array();
    for (const PressStep& step : record.steps) {
        val event = val::object();
        switch (step.kind) {
        case PressStep::Kind::Result:
            event.set("kind", "result");
            event.set("field", std::string(kResultFieldNames[static_cast<std::size_t>(step.field)]));
            event.set("text", step.text);
            break;
        case PressStep::Kind::Information:
            event.set("kind", "information");
            event.set("text", step.text);
            break;
        case PressStep::Kind::File:
            event.set("kind", "file");
            event.set("name", step.text);
            event.set("bytes", bytesOf(step.bytes.value_or(std::string())));
            break;
        }
        events.call<void>("push", event);
    }
    result.set("events", events);
    result.set("explain", explanationsOf(record.passes, record.formula, record.inputs));
    result.set("nearest", nearestOf(projectAt(input["project"].as<int>()), fieldTexts(input),
                                    static_cast<char32_t>(input["separator"].as<unsigned>()), record.inputs,
                                    record.passes));
    return result;
}

// The check of the files a person hands in against a press in memory.
// `input`: as for press, plus files: [{name, bytes (Uint8Array)} or {name,
// problem: why it could not be read}]. Returns {status: the check's exit
// status (0 same, 1 differs or missing, 2 failed), failure: why it failed or
// null, messages: [the press's information texts], error: the error box's
// text or null, files: [{name, state, diff: [lines], note, problem}], one per
// file of the press in its order}. Files handed in that the press does not
// write are not named.
val checkFiles(const val& input)
{
    PressFiles files;
    const PressRecord record = pressInto(input, files);
    val result = val::object();
    result.set("error", errorOf(record));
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
    const IncludeCheck check = checkIncludeFiles(
        record.passes, record.error.has_value(), files.memory().files(), [&](std::string_view name) {
            const auto found = handedIn.find(name);
            return found != handedIn.end() ? found->second : PresentFile{};
        });
    val messages = val::array();
    for (const std::string& text : record.informationTexts())
        messages.call<void>("push", text);
    val checked = val::array();
    for (const CheckedFile& file : check.files) {
        val entry = val::object();
        entry.set("name", file.name);
        entry.set("state", std::string(checkStateName(file.state)));
        val diff = val::array();
        for (const std::string& line : file.diff)
            diff.call<void>("push", line);
        entry.set("diff", diff);
        entry.set("note", file.note ? val(*file.note) : val::null());
        entry.set("problem", file.problem);
        checked.call<void>("push", entry);
    }
    result.set("status", check.exitStatus());
    result.set("failure", check.pressComplete ? val::null() : val(std::string(kNoFilesToCompare)));
    result.set("messages", messages);
    result.set("files", checked);
    return result;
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
    TableSetup setup;
    std::vector<Pass> passes;
    std::int64_t first = 0;
    std::int64_t count = 0;
};

// The request, or (in `refused`) {problem} when the range cannot be one,
// {refusal} or {error} when the fields refuse the table.
std::optional<TableRequest> tableRequest(const val& input, val& refused)
{
    const RangeCheck check =
        checkCrystalRange(input["from"].as<double>(), input["to"].as<double>(), input["step"].as<double>());
    if (!check.problem.empty()) {
        refused.set("problem", check.problem);
        return std::nullopt;
    }
    const auto project = projectAt(input["project"].as<int>());
    if (!project) {
        refused.set("problem", std::string("no project"));
        return std::nullopt;
    }
    const TableStart start =
        startTable(*project, fieldTexts(input), static_cast<char32_t>(input["separator"].as<unsigned>()));
    if (!start.setup) {
        if (start.error)
            refused.set("error", errorBoxText(*start.error));
        else
            refused.set("refusal", start.refusal);
        return std::nullopt;
    }
    TableRequest request{check.range, *start.setup, {}, 0, 0};
    for (const Pass pass : projectOf(*project).passes)
        request.passes.push_back(pass);
    const std::int64_t rows = check.range.rowCount();
    request.first = std::clamp<std::int64_t>(static_cast<std::int64_t>(input["first"].as<double>()), 0, rows);
    request.count = std::clamp<std::int64_t>(static_cast<std::int64_t>(input["count"].as<double>()), 0,
                                             rows - request.first);
    return request;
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
// solved, the rows whose every pass found constants. Refused: as tableRequest.
val tableChunk(const val& input)
{
    val result = val::object();
    const auto request = tableRequest(input, result);
    if (!request)
        return result;
    result = tableHead(*request);
    const auto slots = static_cast<std::size_t>(request->count * kPassSlots);
    std::vector<std::uint8_t> t1(slots, 0);
    std::vector<std::uint8_t> status(slots, static_cast<std::uint8_t>(PassStatus::Absent));
    double solved = 0;
    for (std::int64_t i = 0; i < request->count; ++i) {
        const TableRow row = computeRow(request->setup, request->range.crystalHz(request->first + i));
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

// A part of a table for a person to read: the head, then list: [{crystal,
// passes: [{pass, target, found, t1, t2, t3, t4, z, error (box text or
// null)}]}]. A pass that ended with an error has no target (null).
val tableRows(const val& input)
{
    val result = val::object();
    const auto request = tableRequest(input, result);
    if (!request)
        return result;
    result = tableHead(*request);
    val list = val::array();
    for (std::int64_t i = 0; i < request->count; ++i) {
        const TableRow row = computeRow(request->setup, request->range.crystalHz(request->first + i));
        val passes = val::array();
        for (int p = 0; p < static_cast<int>(row.passes.size()); ++p) {
            const PassOutcome& pass = row.passes[static_cast<std::size_t>(p)];
            const LoopConstants& c = pass.result.constants;
            val named = val::object();
            named.set("pass", std::string(passName(pass.pass)));
            named.set("target", pass.error ? val::null() : val(static_cast<double>(pass.target)));
            named.set("found", pass.result.found);
            named.set("t1", c.t1);
            named.set("t2", c.t2);
            named.set("t3", c.t3);
            named.set("t4", hasT4(pass.pass) ? val(c.t4) : val::null());
            named.set("z", c.z);
            named.set("error", pass.error ? val(errorBoxText(pass.error->message())) : val::null());
            passes.call<void>("push", named);
        }
        val entry = val::object();
        entry.set("crystal", crystalText(row.crystalHz));
        entry.set("passes", passes);
        list.call<void>("push", entry);
    }
    result.set("list", list);
    return result;
}

// A part of a table as CSV, the companion's columns, one line per pass, the
// head line before the first row: the head, then text. Refused: as
// tableRequest.
val tableCsv(const val& input)
{
    val result = val::object();
    const auto request = tableRequest(input, result);
    if (!request)
        return result;
    result = tableHead(*request);
    std::string out;
    if (request->first == 0)
        out += kCsvHead;
    for (std::int64_t i = 0; i < request->count; ++i) {
        const TableRow row = computeRow(request->setup, request->range.crystalHz(request->first + i));
        appendRowCsv(out, row);
    }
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
