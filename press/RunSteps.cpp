#include "press/RunSteps.h"

#include "output/IncludeFiles.h"
#include "text/TextRoutines.h"

namespace kelvara {

void writeNopFile(PressFolder& folder, const char* name, std::uint8_t z, CalcWindow& window)
{
    writingFile(name, [&] { folder.write(name, nopFile(z)); });
    window.fileWritten(name);
}

void writeConstantsFile(PressFolder& folder, const char* name, std::string_view prefix,
                        const LoopConstants& constants, bool withT4, CalcWindow& window)
{
    writingFile(name, [&] {
        const auto file = folder.begin(name);
        showConstants(window, constants, withT4);
        window.processPendingEvents();
        file->commit(constantsFile(prefix, constants, withT4));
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
