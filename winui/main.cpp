#include "winui/Startup.h"

// Windows hands the command line over as UTF-16 (wWinMain, linked with -municode).
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int showCommand)
{
    return kelvara::winui::runKelvara(instance, showCommand);
}
