#include "ui/Startup.h"

#include "ui/AppTitle.h"
#include "ui/MessageBoxServices.h"
#include "ui/Tform1.h"

#include <QApplication>

namespace kelvara {

void showMainWindow(Tform1& form1)
{
    form1.centreOnScreen();
    form1.show();
    form1.focusFirstField();
}

int runKelvara(int& argc, char** argv)
{
    QApplication application(argc, argv);
    // Lets the desktop match the window to the installed kelvara.desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvara"));

    // The title is set on every box as its caption, never as the application's
    // display name, which would be appended to every window title.
    MessageBoxServices services(applicationTitle());
    Tform1 form1(services);
    showMainWindow(form1);

    return QApplication::exec();
}

} // namespace kelvara
