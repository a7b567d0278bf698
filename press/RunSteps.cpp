#include "press/RunSteps.h"

#include "calc/TextRoutines.h"
#include "output/IncludeFileWriter.h"

namespace kelvara {

std::string equLine(std::string_view name, std::uint8_t value)
{
    std::string line(name);
    line += "          equ       .";
    line += decimal(value);
    return line;
}

void writeNopFile(const IncludeFolder& folder, const char* name, std::uint8_t z, CalcWindow& window)
{
    writingFile(name, [&] {
        IncludeFileWriter file(folder, name);
        for (int i = 0; i < z; ++i)
            file.writeLine("          nop");
        file.close();
    });
    window.fileWritten(name);
}

void writeConstantsFile(const IncludeFolder& folder, const char* name, std::string_view prefix,
                        const LoopConstants& constants, bool withT4, CalcWindow& window)
{
    writingFile(name, [&] {
        IncludeFileWriter file(folder, name);
        showConstants(window, constants, withT4);
        window.processPendingEvents();
        const std::string t(std::string(prefix) + "T");
        file.writeLine(equLine(t + "1", constants.t1));
        file.writeLine(equLine(t + "2", constants.t2));
        file.writeLine(equLine(t + "3", constants.t3));
        if (withT4)
            file.writeLine(equLine(t + "4", constants.t4));
        file.close();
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
