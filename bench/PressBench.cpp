// One whole press of Calculate in process, in a dry run (searched and reported,
// its files kept in memory, so the disk does not time it): the field parsing,
// the ratios, the IF table, the target counts and the searches of the press.
// `BM_PressOnDisk` is the same press writing its files into a folder of the
// system's temporary directory, each replacing the one of the press before:
// what the disk adds.
// `Defaults` is the window's initial field contents; `LongTexts` fills every
// number field with a text of 255 characters, the longest a field may hold, so
// that the decimal scans and their powers of ten weigh as much as they can.

#include "disk/SystemIncludeWriter.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

using namespace kelvara;

// A window with fixed field texts that keeps only what a press must not lose.
class BenchWindow : public CalcWindow {
  public:
    BenchWindow(ProjectKind project, std::map<InputField, std::string> fields)
        : project_(static_cast<int>(project)), fields_(std::move(fields))
    {
    }

    std::string fieldText(InputField field) const override { return fields_.at(field); }
    int selectedProject() const override { return project_; }
    void setResultText(ResultField, std::string_view text) override { shown_ += text.size(); }
    void showInformation(std::string_view text) override { shown_ += text.size(); }
    void setWaitCursor() override {}
    void restoreCursor() override {}
    void processPendingEvents() override {}

    std::size_t shown() const { return shown_; }

  private:
    int project_;
    std::map<InputField, std::string> fields_;
    std::size_t shown_ = 0;
};

std::map<InputField, std::string> defaultFields(std::string predivider)
{
    return {{InputField::Xtal, "10"},          {InputField::IF, "10"},
            {InputField::Divide, predivider},  {InputField::Expected, "1000000"},
            {InputField::Observed, "1000000"}, {InputField::ExpectedU, "1000000"},
            {InputField::ObservedU, "1000000"}};
}

// `head` followed by digits up to 255 characters.
std::string longText(std::string head, char digit)
{
    head.resize(255, digit);
    return head;
}

std::map<InputField, std::string> longFields(std::string predivider)
{
    return {{InputField::Xtal, longText("10.", '3')},
            {InputField::IF, longText("10.7", '1')},
            {InputField::Divide, predivider},
            {InputField::Expected, longText("1000000.", '7')},
            {InputField::Observed, longText("999999.", '9')},
            {InputField::ExpectedU, longText("1000000.", '1')},
            {InputField::ObservedU, longText("1000001.", '2')}};
}

void BM_Press(benchmark::State& state, ProjectKind project, bool longTexts)
{
    const std::string predivider(projectOf(project).predividerText);
    BenchWindow window(project, longTexts ? longFields(predivider) : defaultFields(predivider));
    MemoryIncludeWriter memory;
    PressEnvironment environment{U'.', {memory}};
    CalculateCommand command;
    for (auto _ : state)
        command.press(window, environment);
    benchmark::DoNotOptimize(window.shown());
}

void BM_PressOnDisk(benchmark::State& state, ProjectKind project)
{
    std::string folder = (std::filesystem::temp_directory_path() / "kelvara-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot make a folder in the temporary directory");
        return;
    }
    const std::string predivider(projectOf(project).predividerText);
    BenchWindow window(project, defaultFields(predivider));
    const auto writer = makeSystemIncludeWriter();
    PressEnvironment environment{U'.', {*writer, folder}};
    CalculateCommand command;
    for (auto _ : state)
        command.press(window, environment);
    benchmark::DoNotOptimize(window.shown());
    std::filesystem::remove_all(folder);
}

const bool registered = [] {
    for (const ProjectKind project : {ProjectKind::AllLed, ProjectKind::VhfUhf256, ProjectKind::AllLcd})
        for (const bool longTexts : {false, true})
            benchmark::RegisterBenchmark(("BM_Press/" + std::string(projectOf(project).name) +
                                          (longTexts ? "/LongTexts" : "/Defaults"))
                                             .c_str(),
                                         BM_Press, project, longTexts)
                ->Unit(benchmark::kMicrosecond);
    for (const ProjectKind project : {ProjectKind::AllLed, ProjectKind::VhfUhf64})
        benchmark::RegisterBenchmark(("BM_PressOnDisk/" + std::string(projectOf(project).name)).c_str(),
                                     BM_PressOnDisk, project)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
