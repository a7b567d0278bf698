#include "press/RunSteps.h"

#include "text/TextRoutines.h"

namespace kelvara {

std::string equLine(std::string_view name, std::uint8_t value)
{
    std::string line(name);
    line += "          equ       .";
    line += decimal(value);
    return line;
}

void writeNopFile(PressFolder& folder, const char* name, std::uint8_t z, CalcWindow& window)
{
    writingFile(name, [&] {
        std::string text;
        for (int i = 0; i < z; ++i)
            appendLine(text, "          nop");
        folder.write(name, text);
    });
    window.fileWritten(name);
}

void writeConstantsFile(PressFolder& folder, const char* name, std::string_view prefix,
                        const LoopConstants& constants, bool withT4, CalcWindow& window)
{
    writingFile(name, [&] {
        const auto file = folder.begin(name);
        showConstants(window, constants, withT4);
        window.processPendingEvents();
        const std::string t(std::string(prefix) + "T");
        std::string text;
        appendLine(text, equLine(t + "1", constants.t1));
        appendLine(text, equLine(t + "2", constants.t2));
        appendLine(text, equLine(t + "3", constants.t3));
        if (withT4)
            appendLine(text, equLine(t + "4", constants.t4));
        file->commit(text);
    });
    window.fileWritten(name);
}

void showConstants(CalcWindow& window, const LoopConstants& constants, bool withT4)
{
    window.setResultText(ResultField::T1, decimal(constants.t1));
    window.setResultText(ResultField::T2, decimal(constants.t2));
    window.setResultText(ResultField::T3, decimal(constants.t3));
    if (withT4)
        window.setResultText(ResultField::T4, decimal(constants.t4));
    window.setResultText(ResultField::Z, decimal(constants.z));
}

} // namespace kelvara
