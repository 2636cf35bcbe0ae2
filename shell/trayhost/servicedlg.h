// CServiceDlg: the main program's only window, a dialog with a button for
// every tool, kept hidden most of the time, with the program's two
// notification-area icons and their picture-strip menus. Buttons, menu
// items, hot keys and tray clicks become numbered window commands that run
// against the module clients of the service core.
#pragma once

#include <map>

#include "common/progress.h"
#include "common/textbuf.h"
#include "platform/dialog.h"
#include "shell/trayhost/bitmapmenu.h"
#include "shell/trayhost/systemtray.h"

class CServiceApp;

// The tray icons' callback message: wParam = icon id, lParam = the mouse
// message.
enum : UINT { WM_SERVICE_TRAYNOTIFY = WM_USER + 10 };
enum : UINT { TRAYICON_MAIN = 32, TRAYICON_SAFE = 33, SERVICE_TIMER = 100 };

class CServiceDlg : public CBitmapDialog {
public:
    CServiceDlg(CServiceApp& app, HMODULE resources);
    ~CServiceDlg() override;

    // Runs one window command (IDM_...).
    void RunCommand(UINT command);
    void Refresh();
    void StartTimer();
    void KillTimer();
    // The exit sequence; true when the window was destroyed.
    bool Exit();
    // Hides the window as the close box does (with the note while the Safe
    // is open).
    void HideWithNote();
    void ShowAndActivate();

    // The menus by the current state and the modules present.
    void BuildMainMenu(CBitmapMenu& menu);
    void BuildSafeMenu(CBitmapMenu& menu);
    void ShowMainMenu();
    void ShowSafeMenu();

    // Creates missing tray icons (hidden at once).
    void CreateTrayIcons();
    // Removes both icons from the shell and adds them again, each with its
    // current picture; shown again when keepShown is set and it was shown.
    void ReAddTrayIcons(bool keepShown);
    void OnTimer();
    void OnTrayEvent(UINT icon, uint32_t event);

    CSystemTray m_mainIcon;
    CSystemTray m_safeIcon;

    // Seams for tests: the refusal beep, and how a built menu is shown (the
    // default tracks it at point and runs the chosen command).
    static void (*s_pfnBeep)();
    static void (*s_pfnTrackMenu)(CServiceDlg& dialog, CBitmapMenu& menu, POINT point);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    void OnDestroy() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    static uint32_t MainTrayCallback(uint32_t code, uint32_t value, uint32_t user, uint32_t extra);
    static uint32_t SafeTrayCallback(uint32_t code, uint32_t value, uint32_t user, uint32_t extra);
    static void TrackMenu(CServiceDlg& dialog, CBitmapMenu& menu, POINT point);

    void CreateTrayIcon(UINT id, HICON icon, bool shown);
    void ShowMenu(CBitmapMenu& menu);
    void SetClipboardButtonText();
    CTextBuf ClipboardText();
    // Runs action inside the command frame: busy, window disabled, then
    // enabled and raised again when the core is idle.
    template <class F> void Framed(bool raise, F action);
    void RunModuleProgram(UINT command);
    void RunSettings();
    void ToggleSafe();
    void ShowDebugInfo();
    HICON Icon(UINT id, int size);
    void AnswerMessage(INT_PTR* result, LRESULT value);
    void DrawFlatButton(const DRAWITEMSTRUCT* dis);

    CServiceApp& m_app;
    TrayCallback m_mainHandler;
    TrayCallback m_safeHandler;
    HFONT m_hBoldFont;
    HFONT m_hUnderlineFont;
    UINT_PTR m_nTimer;
    UINT m_nServiceMessage;
    UINT m_nVaultbookShowMessage;
    UINT m_nTaskbarCreatedMessage;
    CBitmapMenu* m_pMenu; // the menu being shown, for its drawing messages
    std::map<uint32_t, HICON> m_icons;
};
