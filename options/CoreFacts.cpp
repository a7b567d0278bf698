#include "options/CoreFacts.h"

#include "output/IncludeFolder.h"
#include "output/IncludeNames.h"
#include "press/InputReading.h"
#include "projects/Projects.h"
#include "table/CrystalTable.h"
#include "table/NearestCrystals.h"
#include "text/TextRoutines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kelvara::options {

namespace {

// "a, b and c"
std::string spokenList(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::string numberText(double value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string projectsWhere(bool (*keep)(const Project&))
{
    std::vector<std::string> names;
    for (const Project& row : kProjects)
        if (keep(row))
            names.emplace_back(row.name);
    return spokenList(names);
}

// The predivider text each project sets where it is not the usual one, then
// the usual one: "\"256\" for vhf-uhf-256, ..., else \"1\"".
std::string predividerDefaults()
{
    const std::string_view usual = predividerTextFor(std::nullopt);
    std::string text;
    for (const Project& row : kProjects) {
        if (row.predividerText == usual)
            continue;
        text += '"';
        text += row.predividerText;
        text += "\" for ";
        text += row.name;
        text += ", ";
    }
    text += "else \"";
    text += usual;
    return text + '"';
}

} // namespace

Facts coreFacts()
{
    Facts facts;
    std::string names;
    for (const Project& row : kProjects)
        names += (names.empty() ? "" : ", ") + std::string(row.name);
    facts["PROJECT_COUNT"] = std::to_string(kProjectCount);
    facts["PROJECT_NUMBERS"] = "0.." + std::to_string(kProjectCount - 1);
    facts["PROJECT_NAMES"] = names;
    facts["UHF_PROJECTS"] = projectsWhere([](const Project& row) {
        return std::find(row.passes.begin(), row.passes.end(), Pass::Uhf) != row.passes.end();
    });
    facts["PREDIVIDER_PROJECTS"] =
        projectsWhere([](const Project& row) { return row.factorTimesPredivider; });
    facts["PREDIVIDER_DEFAULTS"] = predividerDefaults();

    // The IF's limits as the press's message gives them; the projects whose
    // table holds the IF divided.
    const Project* divided = std::find_if(std::begin(kProjects), std::end(kProjects),
                                          [](const Project& row) { return row.ifDivisor != 1; });
    facts["IF_LIMIT"] = ifLimitText(ProjectKind::AllLed);
    facts["IF_LIMIT_DIVIDED"] = ifLimitText(divided->kind);
    facts["IF_DIVISOR"] = std::to_string(divided->ifDivisor);
    facts["IF_DIVIDED_PROJECTS"] = projectsWhere([](const Project& row) { return row.ifDivisor != 1; });
    facts["IF_MESSAGE"] = ifRefusal(ProjectKind::AllLed, 1e300).value_or("");
    facts["IF_MESSAGE_DIVIDED"] = ifRefusal(divided->kind, 1e300).value_or("");

    facts["XTAL_LEAST"] = numberText(kXtalLeastMhz);
    facts["XTAL_MOST"] = numberText(kXtalMostMhz);
    facts["TABLE_ROWS_MOST"] = decimal(static_cast<std::uint64_t>(kMaxTableRows));
    facts["CSV_HEAD"] = std::string(kCsvHead.substr(0, kCsvHead.find('\n')));
    facts["NEAREST_STEP"] = decimal(static_cast<std::uint64_t>(kNearestStepHz / 1000)) + " kHz";
    facts["NEAREST_FROM"] = crystalText(kNearestFromHz);
    facts["NEAREST_TO"] = crystalText(kNearestToHz);

    facts["IF_TABLE_FILE"] = kIfTableFile;
    facts["LED_CONSTANTS_FILE"] = kLedConstantsFile;
    facts["LED_NOP_FILE"] = kLedNopFile;
    facts["UHF_CONSTANTS_FILE"] = kUhfConstantsFile;
    facts["LCD_CONSTANTS_FILE"] = kLcdConstantsFile;
    facts["LCD_NOP_FILE"] = kLcdNopFile;
    std::string files;
    for (const char* name : kIncludeFileNames)
        files += (files.empty() ? "" : ", ") + std::string(name);
    facts["INCLUDE_FILES"] = files;

    const auto wait = std::chrono::duration_cast<std::chrono::seconds>(IncludeFolder::kDefaultWait).count();
    facts["FOLDER_WAIT"] = std::to_string(wait) + (wait == 1 ? " second" : " seconds");
    return facts;
}

} // namespace kelvara::options
