#pragma once

#include "output/MemoryIncludeWriter.h"
#include "press/CalcInputs.h"
#include "press/CalcWindow.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara {

// One thing a press showed in its window, in its order: a result field set, an
// information box shown, an include file written.
struct PressStep {
    enum class Kind { Result, Information, File };
    Kind kind = Kind::Result;
    ResultField field = ResultField::T1; // Result: the field set
    // Result: the field's new text; Information: the box's text; File: the
    // file's bare name.
    std::string text;
    // File: its bytes, where the press wrote them to memory.
    std::optional<std::string> bytes;
};

// What one press of Calculate did: the passes it searched, what it showed and
// wrote in order, and the error that ended it, if any. The companion reports
// it, the page shows it, the tests compare it.
struct PressRecord {
    std::vector<PassOutcome> passes;
    std::vector<PressStep> steps;
    std::optional<std::string> error;     // the error's message
    std::optional<std::string> errorFile; // the include file a file error came from
    CalcInputs inputs;                    // what the press read
    TimingFormula formula;                // the formula it searched with

    // The field's text at the end of the press; empty when it was never set.
    std::string resultText(ResultField field) const;
    // The information boxes' texts, in order.
    std::vector<std::string> informationTexts() const;
    // The include files written, by their bare names, in order.
    std::vector<std::string> fileNames() const;
};

// The window of a press in a front end without one of its own, and of the
// tests: its fields hold the texts given, its project list the position given,
// and everything the press shows goes into a PressRecord. The wait cursor and
// the pending events are nothing to it.
class PressRecorder : public CalcWindow {
  public:
    // `memory`: where the press writes its include files, for the record to
    // keep each file's bytes as it was written; none when they go to a folder.
    PressRecorder(std::map<InputField, std::string> fields, int project,
                  const MemoryIncludeWriter* memory = nullptr);

    void setField(InputField field, std::string text) { fields_[field] = std::move(text); }
    void selectProject(int position) { project_ = position; }

    // Presses Calculate once in `environment`. The KelvaraError that ends the
    // press goes into the record; any other exception goes on to the caller.
    void press(CalculateCommand& command, const PressEnvironment& environment);
    void press(const PressEnvironment& environment);

    const PressRecord& record() const { return record_; }

    std::string fieldText(InputField field) const override { return fields_.at(field); }
    int selectedProject() const override { return project_; }
    void setResultText(ResultField field, std::string_view text) override;
    void showInformation(std::string_view text) override;
    void setWaitCursor() override {}
    void restoreCursor() override {}
    void processPendingEvents() override {}
    void passSearched(const PassOutcome& outcome) override { record_.passes.push_back(outcome); }
    void fileWritten(std::string_view name) override;

  private:
    std::map<InputField, std::string> fields_;
    int project_;
    const MemoryIncludeWriter* memory_;
    PressRecord record_;
};

} // namespace kelvara
