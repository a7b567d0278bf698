// The browser edition's one door into the core: a press of Calculate and the
// rows of a crystal table, called from the page's JavaScript through embind.
// Everything a press decides (checks, messages, searches, file bytes) happens
// here in the core; the page only shows what a press did, in its order.

#include "calc/Errors.h"
#include "calc/Projects.h"
#include "press/CalculateCommand.h"
#include "press/CrystalPasses.h"
#include "press/FieldNames.h"
#include "press/PressEnvironment.h"
#include "table/CrystalTable.h"
#include "web/PressFiles.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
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

// The window of a press in the page: the fields hold the page's texts, and what
// the press does to the window is recorded in order, for the page to show.
class PageWindow : public CalcWindow {
  public:
    PageWindow(std::map<InputField, std::string> fields, int project, const PressFiles& files)
        : fields_(std::move(fields)), project_(project), files_(files)
    {
    }

    std::string fieldText(InputField field) const override { return fields_.at(field); }
    int selectedProject() const override { return project_; }

    void setResultText(ResultField field, std::string_view text) override
    {
        val event = val::object();
        event.set("kind", "result");
        event.set("field", std::string(kResultFieldNames[static_cast<std::size_t>(field)]));
        event.set("text", std::string(text));
        events_.call<void>("push", event);
    }

    void showInformation(std::string_view text) override
    {
        val event = val::object();
        event.set("kind", "information");
        event.set("text", std::string(text));
        events_.call<void>("push", event);
    }

    void setWaitCursor() override {}
    void restoreCursor() override {}
    void processPendingEvents() override {}

    void fileWritten(std::string_view name) override
    {
        val event = val::object();
        event.set("kind", "file");
        event.set("name", std::string(name));
        event.set("bytes", bytesOf(files_.bytesOf(name)));
        events_.call<void>("push", event);
    }

    const val& events() const { return events_; }

  private:
    std::map<InputField, std::string> fields_;
    int project_;
    const PressFiles& files_;
    val events_ = val::array();
};

// One press of Calculate. `input`: {project: 0..10 (or -1), separator: the
// decimal separator's code point, fields: {xtal, if, predivider, observed,
// expected, "observed-uhf", "expected-uhf"}}. Returns {events: [{kind:
// "result", field, text} | {kind: "information", text} | {kind: "file", name,
// bytes}], error: the error box's text or null}. The include files are written
// into memory only; the page saves them.
val press(const val& input)
{
    PressFiles files;
    PageWindow window(fieldTexts(input), input["project"].as<int>(), files);
    val result = val::object();
    result.set("error", val::null());
    CalculateCommand command;
    try {
        command.press(window, PressEnvironment{static_cast<char32_t>(input["separator"].as<unsigned>()),
                                               files.folder()});
    } catch (const KelvaraError& error) {
        result.set("error", errorBoxText(error.message()));
    } catch (const std::exception& error) {
        result.set("error", errorBoxText(error.what()));
    }
    result.set("events", window.events());
    return result;
}

// The projects in list order: {item, name, predivider}.
val projects()
{
    val list = val::array();
    for (const Project& project : kProjects) {
        val row = val::object();
        row.set("item", std::string(project.itemText));
        row.set("name", std::string(project.name));
        row.set("predivider", std::string(project.predividerText));
        list.call<void>("push", row);
    }
    return list;
}

// The predivider text that choosing the position sets (-1: no project).
std::string predividerText(int position)
{
    return std::string(predividerTextFor(projectAt(position)));
}

val fieldNames()
{
    val names = val::array();
    for (const auto& named : kInputFieldNames)
        names.call<void>("push", std::string(named.name));
    return names;
}

// A typed array of JavaScript (Uint8Array, Uint32Array, ...) copied out of
// the wasm memory.
template <typename T> val typedArrayOf(const std::vector<T>& values)
{
    return val(emscripten::typed_memory_view(values.size(), values.data())).call<val>("slice");
}

// The numbers of a table chunk, one named array per field; the pass p of the
// chunk's row i is at i * passSlots + p.
struct ChunkNumbers {
    explicit ChunkNumbers(std::size_t slots)
        : present(slots), found(slots), target(slots), t1(slots), t2(slots), t3(slots), t4(slots), z(slots),
          error(slots, -1)
    {
    }

    std::vector<std::uint8_t> present, found;
    std::vector<std::uint32_t> target;
    std::vector<std::uint8_t> t1, t2, t3, t4, z;
    std::vector<std::int32_t> error; // the index into errors, -1: none

    void setInto(val& result) const
    {
        result.set("present", typedArrayOf(present));
        result.set("found", typedArrayOf(found));
        result.set("target", typedArrayOf(target));
        result.set("t1", typedArrayOf(t1));
        result.set("t2", typedArrayOf(t2));
        result.set("t3", typedArrayOf(t3));
        result.set("t4", typedArrayOf(t4));
        result.set("z", typedArrayOf(z));
        result.set("error", typedArrayOf(error));
    }
};

// A part of a crystal table. `input`: as for press, plus from, to, step (MHz
// numbers), first (row index) and count. Returns {problem} when the range
// cannot be one, {refusal} or {error} when the fields refuse the table, else
// {rows (all rows of the range), passes: [names], first, count, passSlots,
// crystals: [text], errors: [box text], and the ChunkNumbers by name}.
val tableChunk(const val& input)
{
    val result = val::object();
    const RangeCheck check =
        checkCrystalRange(input["from"].as<double>(), input["to"].as<double>(), input["step"].as<double>());
    if (!check.problem.empty()) {
        result.set("problem", check.problem);
        return result;
    }
    const int position = input["project"].as<int>();
    const auto project = projectAt(position);
    if (!project) {
        result.set("problem", std::string("no project"));
        return result;
    }
    const TableStart start =
        startTable(*project, fieldTexts(input), static_cast<char32_t>(input["separator"].as<unsigned>()));
    if (!start.setup) {
        if (start.error)
            result.set("error", errorBoxText(*start.error));
        else
            result.set("refusal", start.refusal);
        return result;
    }

    const std::int64_t rows = check.range.rowCount();
    const std::int64_t first =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(input["first"].as<double>()));
    const std::int64_t count = std::max<std::int64_t>(
        0, std::min<std::int64_t>(rows - first, static_cast<std::int64_t>(input["count"].as<double>())));
    val passes = val::array();
    for (const Pass pass : projectOf(*project).passes)
        passes.call<void>("push", std::string(passName(pass)));

    constexpr auto passSlots = static_cast<std::int64_t>(kMostPasses);
    ChunkNumbers numbers(static_cast<std::size_t>(count * passSlots));
    val crystals = val::array();
    val errors = val::array();
    int errorCount = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const TableRow row = computeRow(*start.setup, check.range.crystalHz(first + i));
        crystals.call<void>("push", crystalText(row.crystalHz));
        for (int p = 0; p < row.passCount; ++p) {
            const TablePass& pass = row.passes[static_cast<std::size_t>(p)];
            const auto at = static_cast<std::size_t>(i * passSlots + p);
            const LoopConstants& c = pass.result.constants;
            numbers.present[at] = 1;
            numbers.found[at] = pass.result.found ? 1 : 0;
            numbers.target[at] = pass.target;
            numbers.t1[at] = c.t1;
            numbers.t2[at] = c.t2;
            numbers.t3[at] = c.t3;
            numbers.t4[at] = c.t4;
            numbers.z[at] = c.z;
            if (pass.error) {
                errors.call<void>("push", errorBoxText(*pass.error));
                numbers.error[at] = errorCount++;
            }
        }
    }
    result.set("rows", static_cast<double>(rows));
    result.set("passes", passes);
    result.set("first", static_cast<double>(first));
    result.set("count", static_cast<double>(count));
    result.set("crystals", crystals);
    result.set("passSlots", static_cast<double>(passSlots));
    numbers.setInto(result);
    result.set("errors", errors);
    return result;
}

} // namespace

EMSCRIPTEN_BINDINGS(kelvara)
{
    emscripten::function("press", &press);
    emscripten::function("projects", &projects);
    emscripten::function("predividerText", &predividerText);
    emscripten::function("fieldNames", &fieldNames);
    emscripten::function("tableChunk", &tableChunk);
}

} // namespace kelvara::web
