// CLockWindow: the desktop lock of Windows 95, 98 and Me. A topmost window
// without title covers the screen (black, or the user's picture), comes back
// to the front every 100 ms, switches the system key combinations off and
// keeps Windows from ending while it is up; a click or a key asks for the
// lock password and only the right one takes it away. Win32 only.
#pragma once

#include <cstdint>

#include "common/clientblock.h"
#include "common/clients.h"
#include "common/filebitmap.h"
#include "privacy/deskbolt/deskboltpassword.h"

// The lock's picture: a CFileBitmap that paints itself stretched into a
// rectangle and gives back both its bitmap and its palette when released.
class CLockPicture : public CFileBitmap {
public:
    void DrawStretched(HDC dc, const RECT& into);
    void Release();
};

class CLockWindow {
public:
    enum : UINT_PTR { kTimerId = 100 };
    enum : UINT { kTimerPeriod = 100 };

    CLockWindow();
    // A window still up is taken down (see Close).
    ~CLockWindow();

    // The module's block (copied) and its four clients (kept by address).
    void Prepare(const ClientBlock& block, CGroundworkClient* support, CVerdanixConfigClient* config,
                 CPhraseboxClient* phrasebox, CHashClient* hash);

    // The lock, interactive or at start-up; 0 when locked (or already), 40
    // when no password was given, 1 when refused or the window cannot be made.
    uint32_t Lock(bool startup);
    // Asks for the password over the window: 0 unlocked (or not locked), 40
    // cancelled, 1 wrong password, 51 while one of the lock's dialogs is open.
    uint32_t Unlock();
    // Takes a window that is still up down without a password, the key
    // combinations and the cursor back, and "Locked" left as it is (the next
    // start-up locks again): for the module's exit.
    void Close();

    int IsLocked() const { return m_bLocked; }
    int IsDialogOpen() const { return m_bDialogOpen; }
    HWND GetHandle() const { return m_hWnd; }
    // The window class, for tests that look for the window.
    static const char* ClassName();

    ClientBlock m_block;
    CGroundworkClient* m_pSupport;
    CVerdanixConfigClient* m_pConfig;
    CPhraseboxClient* m_pPhrasebox;
    CHashClient* m_pHash;
    int m_bLocked;
    int m_bWindowExists;
    int m_bDialogOpen;
    UINT_PTR m_nTimer;
    CLockPicture m_picture;
    int m_bPictureLoaded;
    int m_bStretch;

private:
    // A password is set, or one is asked for and stored: 0, or 40.
    uint32_t EnsurePassword();
    // 1 when the AutoRun policy value is as the lock needs it.
    static bool AutoRunPolicyReady();
    // Sets the first byte of the value to 0xFF (see lockwindow_win32.cpp).
    static void MakeAutoRunPolicyReady();
    uint32_t CreateLockWindow();
    void DestroyLockWindow();
    void Paint();
    void OnTimer();
    // The cursor hidden once while the window is in front, shown again for
    // every dialog and when the window goes.
    void HideCursor();
    void ShowCursorAgain();
    // A box of the support object over the window, the dialog-open flag set
    // meanwhile.
    void Note(unsigned id, const char* dontShowName);
    CDeskboltPassword Password() { return CDeskboltPassword(m_pConfig, m_pHash); }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd;
    bool m_bCursorHidden;
    bool m_bKeysBlocked;

    CLockWindow(const CLockWindow&) = delete;
    CLockWindow& operator=(const CLockWindow&) = delete;
};
