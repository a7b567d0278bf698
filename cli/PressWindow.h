#pragma once

#include "cli/CliOptions.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalcWindow.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvara::cli {

// What one press did: the passes searched, the result fields at the end, the
// messages shown, the include files written (or, in a dry run, that would have
// been) and the error that ended it, if any.
struct PressReport {
    ProjectKind project = ProjectKind::AllLed;
    bool dryRun = false;
    std::vector<PassOutcome> passes;
    std::map<ResultField, std::string> results;
    std::vector<std::string> messages;
    std::vector<std::string> files;
    std::optional<std::string> error;     // the error's message
    std::optional<std::string> errorFile; // the include file a file error came from
    std::string folder;                   // where the include files go, as the user knows it

    // 0 every pass found its constants; 1 the press was refused or a pass found
    // none; 2 an error ended it.
    int exitStatus() const;
};

// The window of a press on the command line: its fields hold the options'
// texts, and everything the press does to it goes into a report.
class PressWindow : public CalcWindow {
  public:
    PressWindow(const CliOptions& options, PressReport& report) : options_(options), report_(report) {}

    std::string fieldText(InputField field) const override { return options_.fields.at(field); }
    int selectedProject() const override { return static_cast<int>(options_.project); }
    void setResultText(ResultField field, std::string_view text) override;
    void showInformation(std::string_view text) override;
    void setWaitCursor() override {}
    void restoreCursor() override {}
    void processPendingEvents() override {}
    void passSearched(const PassOutcome& outcome) override;
    void fileWritten(std::string_view name) override;

  private:
    const CliOptions& options_;
    PressReport& report_;
};

// One press of Calculate with the options' texts, the given decimal separator
// and the options' folder, whose include files `writer` writes (a dry run keeps
// them in memory instead); errors end up in the report.
PressReport runPress(const CliOptions& options, char32_t decimalSeparator, IncludeWriter& writer);

} // namespace kelvara::cli
