// Prints the press tables of the core's tests (RunTable.h: what each project's
// press shows and writes; InputTable.h: the box or error of each input check,
// and the inputs that pass them) as one JSON object, so that the browser
// edition's tests check the page against the same rows rather than copies:
//
// {"presses": [{"table": "runs" | "inputs" | "goes-on", "name", "project",
//   "separator": the decimal separator, "fields": {<name>: text} (all seven, as
//   the window holds them at the press), "messages": [the information boxes in
//   order], "error": the error box's text or null, "results": [T1, T2, T3, T4,
//   Z texts] or null where the row does not pin them, "files": {<name>: bytes
//   as code points 0..255} or null, "file_names": [names] or null where the
//   row pins the names alone, "nearest": the line naming the nearest crystals
//   with a solution after a pass without one, or null, "explain": [{"pass",
//   "lines", "calibration": the lines of what its constants do for the
//   calibration, or null without constants}] for each searched pass}]}
//
// Every press starts from an empty folder; "files" and "file_names" are what it
// leaves there.
//
// The core's table of checks (CheckTable.h), for the page's comparison with
// the files a person picks: "checks": [{"name", "project", "fields" (all seven),
// "files": {<name>: bytes as code points} (the files there), "unreadable":
// [names there that cannot be read], "status": the check's exit status,
// "states": [[name, state]] in the press's order, "notes": {<name>: note}}].
//
// Beside the presses, the core's table of the input fields (press/InputFields.h),
// for the page's form: "fields": [{"name", "label", "row" (the reading's row
// caption, or ""), "initial_text", "help", "edit" and "caption" (the ids of
// the field's input and caption, the window's)}], in the table's order; and
// the project table's list, for the page's project list: "projects": [{"name",
// "item" (the list's item, character for character)}], in list order.

#include "explain/Calibration.h"
#include "explain/PassExplanation.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"
#include "press/InputFields.h"
#include "projects/Projects.h"
#include "table/NearestCrystals.h"
#include "tests/core/CheckTable.h"
#include "tests/core/InputTable.h"
#include "tests/core/RunTable.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

using namespace kelvara;
using Json = nlohmann::ordered_json;

std::string utf8(char32_t c)
{
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

// The bytes as a text of code points 0..255, one per byte.
std::string asLatin1(const std::string& bytes)
{
    std::string text;
    for (const char byte : bytes)
        text += utf8(static_cast<unsigned char>(byte));
    return text;
}

// What the core tells after the row's press beside the window's doing: the
// nearest crystals and each searched pass's explanation. The press goes into
// memory.
void addAnswers(Json& r, test::RecordingWindow window, char32_t separator)
{
    MemoryIncludeWriter memory;
    const PressEnvironment environment{separator, {memory}};
    CalculateCommand command;
    window.press(command, environment); // an error ends the press; its passes so far stand
    const auto nearest = nearestAfterPress(window.record());
    r["nearest"] = nearest ? Json(nearestText(*nearest)) : Json(nullptr);
    Json explain = Json::array();
    for (const PassOutcome& pass : window.passes()) {
        const CalcInputs& inputs = *window.record().inputs;
        explain.push_back(
            {{"pass", passName(pass.pass)},
             {"lines", explanationLines(explainPass(pass, inputs))},
             {"calibration",
              pass.result.found ? Json(calibrationLines(calibratePass(pass, inputs))) : Json(nullptr)}});
    }
    r["explain"] = explain;
}

Json row(const char* table, const char* name, const test::RecordingWindow& window, char32_t separator)
{
    Json fields = Json::object();
    for (const InputFieldFacts& facts : kInputFields)
        fields[std::string(facts.name)] = window.fieldText(facts.field);
    return {{"table", table},
            {"name", name},
            {"project", window.selectedProject()},
            {"separator", utf8(separator)},
            {"fields", fields},
            {"messages", Json::array()},
            {"error", nullptr},
            {"results", nullptr},
            {"files", nullptr},
            {"file_names", nullptr}};
}

Json results(const std::string& joined)
{
    Json texts = Json::array();
    std::istringstream in(joined);
    for (std::string text; std::getline(in, text, ' ');)
        texts.push_back(text);
    if (!joined.empty() && joined.back() == ' ')
        texts.push_back("");
    return texts;
}

} // namespace

int main()
{
    Json presses = Json::array();
    for (const auto& c : test::kRunCases) {
        Json r = row("runs", c.name, test::windowFor(c), U'.');
        r["messages"] = c.messages;
        r["results"] = results(c.results);
        Json files = Json::object();
        for (const auto& [name, bytes] : test::filesOf(c))
            files[name] = asLatin1(bytes);
        r["files"] = files;
        addAnswers(r, test::windowFor(c), U'.');
        presses.push_back(r);
    }
    for (const auto& c : test::kInputCases) {
        Json r = row("inputs", c.name, test::windowFor(c), c.separator);
        if (!c.information.empty())
            r["messages"].push_back(c.information);
        if (!c.error.empty())
            r["error"] = test::inErrorBox(c.error);
        r["results"] = results("    ");
        r["file_names"] = c.files;
        addAnswers(r, test::windowFor(c), c.separator);
        presses.push_back(r);
    }
    for (const auto& c : test::kGoesOnCases) {
        Json r = row("goes-on", c.name, test::windowFor(c), U'.');
        r["messages"].push_back(c.message);
        addAnswers(r, test::windowFor(c), U'.');
        presses.push_back(r);
    }
    Json checks = Json::array();
    for (const auto& c : test::kCheckCases) {
        const test::RecordingWindow window = test::windowFor(c.press);
        Json r = row("checks", c.name, window, U'.');
        Json files = Json::object();
        for (const auto& [name, bytes] : test::filesThere(c))
            files[name] = asLatin1(bytes);
        Json states = Json::array();
        for (const auto& [name, state] : c.states)
            states.push_back({name, state});
        checks.push_back(
            {{"name", c.name},
             {"project", c.press.project},
             {"fields", r["fields"]},
             {"files", files},
             {"unreadable",
              c.change == test::ThereChange::UnreadableZFile ? Json::array({"z4led.inc"}) : Json::array()},
             {"status", c.status},
             {"states", states},
             {"notes", c.notes}});
    }
    Json fields = Json::array();
    for (const InputFieldFacts& facts : kInputFields)
        fields.push_back({{"name", facts.name},
                          {"label", facts.label},
                          {"row", facts.row},
                          {"initial_text", facts.initialText},
                          {"help", facts.help},
                          {"edit", facts.edit},
                          {"caption", facts.caption}});
    Json projects = Json::array();
    for (const Project& project : kProjects)
        projects.push_back({{"name", project.name}, {"item", project.itemText}});
    const std::string out =
        Json{{"presses", presses}, {"checks", checks}, {"fields", fields}, {"projects", projects}}.dump(1) +
        "\n";
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
