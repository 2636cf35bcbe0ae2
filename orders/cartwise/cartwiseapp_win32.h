// The order program Cartwise: its application object, the about box and the
// program's small Windows helpers (its own string table, message boxes, the
// user's name). The program reads one order definition file, walks the
// customer through the wizard pages (cartwisepages_win32.h) and ends when
// the wizard closes. Win32 only; one thread.
#pragma once

#include "common/extpropsheet.h"
#include "common/filebitmap.h"
#include "orders/cartwise/orderdef.h"
#include "orders/cartwise/ordertext.h"
#include "platform/dialog.h"
#include "platform/text.h"
#include "platform/win32.h"

// The name of the mapping that marks a running wizard.
extern const char kCartwiseInstanceMap[]; // "WizardIsAlreadyActiveMap"

// A string of the program's string table ("" when it has none).
CString LoadProgramString(UINT id);
// The program's language code, string 102; "GER" when it cannot be loaded.
CString GetStringTableLanguage();
// The name of the logged-on user (at most 255 characters), "" when unknown.
CString GetWindowsUserName();
// text with every "%1" replaced by argument.
CString FormatMessageText(const char* text, const char* argument);
// The order form's strings from the string table.
COrderTextStrings LoadOrderTextStrings();

// A simple box of the program: its name as the title, owner (may be NULL).
int CartwiseMessageBox(HWND owner, const char* text, UINT type = MB_OK | MB_ICONINFORMATION);

// The about box (dialog 100), and the sheet's help provider: every help
// request of the wizard opens it. It ignores help requests itself.
class CAboutDlg : public CDialogWindow, public CSheetHelpProvider {
public:
    CAboutDlg();
    void OnSheetHelp(CPropertySheet* sheet) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
    // Button 1036: the maker's web page, maximised; message 144 when the
    // shell cannot open it.
    void OnVisitWebPage();
};

class CCartwiseApp {
public:
    CCartwiseApp();
    ~CCartwiseApp();

    // Start-up: refuses a second start while a wizard runs, reads the
    // definition named by the command line (or "default.cwz"), loads the
    // title picture and runs the wizard. Returns FALSE: the program ends
    // when the wizard closes.
    BOOL InitInstance(const char* commandLine);

    // The wizard's window, NULL before and after it runs.
    HWND MainWindow() const { return m_sheet.GetHandle(); }

    CString m_strMessage;           // text of the formatted messages
    COrderDefinition m_definition;  // the vendor's definition and the customer's choices
    CExtPropertySheetLite m_sheet;  // the wizard
    CFileBitmap m_titlePicture;     // the definition's title picture, when it has one
    CAboutDlg m_aboutDlg;

private:
    CCartwiseApp(const CCartwiseApp&) = delete;
    CCartwiseApp& operator=(const CCartwiseApp&) = delete;
};
