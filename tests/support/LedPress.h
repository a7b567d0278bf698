#pragma once

// Presses of the AllLed project from the recording window, shared by the tests
// of the core, the companion and the window that need a press's files or its
// outcome in a folder.

#include "output/IncludeFolder.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/SystemWriter.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace kelvara::test {

// The include files, by name, of an AllLed press with the crystal `xtal`,
// written into memory.
inline std::map<std::string, std::string> ledFilesInMemory(const std::string& xtal)
{
    RecordingWindow window(false);
    window.setField(InputField::Xtal, xtal);
    MemoryIncludeWriter memory;
    PressEnvironment environment{U'.', {memory}};
    window.press(environment);
    std::map<std::string, std::string> files;
    for (const auto& file : memory.files())
        files[file.name] = file.bytes;
    return files;
}

// An AllLed press into `folder` through the system's writer, waiting for the
// folder at most `wait`, with the crystal `xtal` or else the window's initial
// one: "no error" or the error's text.
inline std::string pressLedInto(const std::string& folder,
                                std::chrono::milliseconds wait = IncludeFolder::kDefaultWait,
                                const std::optional<std::string>& xtal = std::nullopt)
{
    RecordingWindow window(false);
    if (xtal)
        window.setField(InputField::Xtal, *xtal);
    PressEnvironment environment{U'.', systemFolder(folder, wait)};
    return window.press(environment).error.value_or(PressError{"no error", {}}).message;
}

} // namespace kelvara::test
