#pragma once

#include "calc/CalcWindow.h"

#include <array>
#include <string>
#include <vector>

namespace kelvara::fuzz {

// The smallest window a press can run against: the field texts and the project
// position it is given, and a record of what the press did to it.
class PressWindow : public CalcWindow {
  public:
    std::array<std::string, 7> fields; // in the order of InputField
    int project = 0;

    std::array<std::string, 5> results; // in the order of ResultField
    std::vector<std::string> messages;  // information boxes, in order
    int cursorDepth = 0;                // wait cursors in force
    int waitCursors = 0;                // wait cursors set in all
    int eventRounds = 0;                // rounds of pending events
    bool eventsWhileIdle = false;       // a round came with no wait cursor shown

    std::string fieldText(InputField field) const override;
    int selectedProject() const override { return project; }
    void setResultText(ResultField field, std::string_view text) override;
    void showInformation(std::string_view text) override;
    void setWaitCursor() override;
    void restoreCursor() override;
    void processPendingEvents() override;
};

} // namespace kelvara::fuzz
