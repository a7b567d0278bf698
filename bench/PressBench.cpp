// One whole press of Calculate in process, as the companion and the page press
// (without a window), in a dry run (searched and reported, its files kept in
// memory, so the disk does not time it): the field parsing, the ratios, the IF
// table, the target counts and the searches of the press, and its outcome.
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
#include <string>

namespace {

using namespace kelvara;

FieldTexts defaultFields(std::string predivider)
{
    FieldTexts texts = initialFieldTexts();
    texts[InputField::Divide] = std::move(predivider);
    return texts;
}

// `head` followed by digits up to 255 characters.
std::string longText(std::string head, char digit)
{
    head.resize(255, digit);
    return head;
}

FieldTexts longFields(std::string predivider)
{
    FieldTexts texts;
    texts[InputField::Xtal] = longText("10.", '3');
    texts[InputField::IF] = longText("10.7", '1');
    texts[InputField::Divide] = std::move(predivider);
    texts[InputField::Expected] = longText("1000000.", '7');
    texts[InputField::Observed] = longText("999999.", '9');
    texts[InputField::ExpectedU] = longText("1000000.", '1');
    texts[InputField::ObservedU] = longText("1000001.", '2');
    return texts;
}

void BM_Press(benchmark::State& state, ProjectKind project, bool longTexts)
{
    const std::string predivider(projectOf(project).predividerText);
    const FieldTexts texts = longTexts ? longFields(predivider) : defaultFields(predivider);
    MemoryIncludeWriter memory;
    PressEnvironment environment{U'.', {memory}};
    for (auto _ : state)
        benchmark::DoNotOptimize(runPress(texts, static_cast<int>(project), environment));
}

void BM_PressOnDisk(benchmark::State& state, ProjectKind project)
{
    std::string folder = (std::filesystem::temp_directory_path() / "kelvara-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot make a folder in the temporary directory");
        return;
    }
    const std::string predivider(projectOf(project).predividerText);
    const FieldTexts texts = defaultFields(predivider);
    const auto writer = makeSystemIncludeWriter();
    PressEnvironment environment{U'.', {*writer, folder}};
    for (auto _ : state)
        benchmark::DoNotOptimize(runPress(texts, static_cast<int>(project), environment));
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
