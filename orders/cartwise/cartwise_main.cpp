// Cartwise.exe: the order program. The command line names the order
// definition file (quotes allowed); without one, "default.cwz" of the
// current folder is read.
#include "orders/cartwise/cartwiseapp_win32.h"

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    CCartwiseApp app;
    app.InitInstance(commandLine);
    return 0;
}
