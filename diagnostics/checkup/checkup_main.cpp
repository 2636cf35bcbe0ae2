// Checkup.exe: the diagnostics program. It checks the installation and the
// suite's module objects and shows the report, which the user can save.
#include "platform/win32.h"

#include <commctrl.h>

#include "diagnostics/checkup/checkupdlg.h"

namespace {

// OLE for the program's life; the help engine loaded once before any
// dialog exists.
class CDiagnosticsApp {
public:
    CDiagnosticsApp()
    {
        m_bOleInitialised = SUCCEEDED(::OleInitialize(nullptr));
        if (HMODULE help = ::LoadLibraryA("hhctrl.ocx")) {
            typedef HWND(WINAPI * HtmlHelpFn)(HWND, LPCSTR, UINT, DWORD_PTR);
            if (auto fn = reinterpret_cast<HtmlHelpFn>(
                    reinterpret_cast<void*>(::GetProcAddress(help, "HtmlHelpA"))))
                fn(nullptr, "___DUMMY___::/IDH_DUMMY.htm", 0 /* display topic */, 0);
        }
    }
    ~CDiagnosticsApp()
    {
        if (m_bOleInitialised)
            ::OleUninitialize();
    }
    // Runs the dialog; FALSE: the program ends when it closes.
    BOOL InitInstance()
    {
        CDiagnosticsDlg dialog;
        dialog.DoModal(nullptr);
        return FALSE;
    }

private:
    bool m_bOleInitialised;
};

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    ::InitCommonControls();
    CDiagnosticsApp app;
    app.InitInstance();
    return 0;
}
