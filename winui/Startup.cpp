#include "winui/Startup.h"

#include "disk/SystemIncludeWriter.h"
#include "form/FormRules.h"
#include "text/WideText.h"
#include "winui/AppTitle.h"
#include "winui/CommandLine.h"
#include "winui/Form1.h"
#include "winui/MessageBoxes.h"
#include "winui/StartingConsole.h"

#include <string>
#include <vector>

#include <commctrl.h>
#include <shellapi.h>

namespace kelvara::winui {

namespace {

std::vector<std::string> arguments()
{
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 0; wide != nullptr && i < count; ++i)
        utf8.push_back(toUtf8(wide[i]));
    ::LocalFree(wide);
    return utf8;
}

// The answer to --help or --version: on the console, or in the information box.
int answer(const std::wstring& title, const std::string& text)
{
    switch (writeToStartingConsole(Stream::Output, text)) {
    case Written::Done:
        return 0;
    case Written::Failed:
        return 2;
    case Written::Nowhere:
        break;
    }
    showInformationBox(nullptr, title, text);
    return 0;
}

// A command line the window cannot start from: the line on the error output
// (a console, if there is one) and in the error box (a start from Explorer
// has none).
int refuse(const std::wstring& title, const std::string& problem)
{
    writeToStartingConsole(Stream::Error, toUtf8(title) + ": " + problem + "\n");
    showErrorBox(nullptr, title, problem);
    return 2;
}

int messageLoop(Form1& form1)
{
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        form1.dispatch(message);
    return 0;
}

} // namespace

int runKelvara(HINSTANCE instance, int showCommand)
{
    const std::wstring title = applicationTitle();
    const WindowCommandLine line = readWindowCommandLine(arguments());
    switch (line.action) {
    case WindowCommandLine::Action::Help:
        return answer(title, line.text);
    case WindowCommandLine::Action::Version:
        return answer(title, toUtf8(title) + " " KELVARA_VERSION "\n");
    case WindowCommandLine::Action::Fail:
        return refuse(title, line.text);
    case WindowCommandLine::Action::OpenWindow:
        break;
    }

    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);

    // The include files go through the system's writer into the folder the
    // command line names.
    const auto writer = makeSystemIncludeWriter();
    std::string caption(kCaption);
    if (!line.folder.empty())
        caption = captionWithFolder(caption, line.folder, {}, '\\');
    Form1 form1(instance, IncludeFolder{*writer, line.folder}, title, toUtf16(caption));
    if (form1.handle() == nullptr)
        return 1;
    form1.show(showCommand);
    return messageLoop(form1);
}

} // namespace kelvara::winui
