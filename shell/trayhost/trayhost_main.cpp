// Trayhost.exe: the suite's resident main program.
#include "platform/win32.h"

#include <commctrl.h>

#include "shell/trayhost/serviceapp.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    ::InitCommonControls();
    CServiceApp app(commandLine);
    if (!app.InitInstance())
        return 0;
    return app.Run();
}
