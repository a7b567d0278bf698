#include "fuzz/press/PressWindow.h"

#include <cstddef>

namespace kelvara::fuzz {

std::string PressWindow::fieldText(InputField field) const
{
    return fields[static_cast<std::size_t>(field)];
}

void PressWindow::setResultText(ResultField field, std::string_view text)
{
    results[static_cast<std::size_t>(field)] = std::string(text);
}

void PressWindow::showInformation(std::string_view text)
{
    messages.emplace_back(text);
}

void PressWindow::setWaitCursor()
{
    ++cursorDepth;
    ++waitCursors;
}

void PressWindow::restoreCursor()
{
    --cursorDepth;
}

void PressWindow::processPendingEvents()
{
    ++eventRounds;
    if (cursorDepth <= 0)
        eventsWhileIdle = true;
}

} // namespace kelvara::fuzz
