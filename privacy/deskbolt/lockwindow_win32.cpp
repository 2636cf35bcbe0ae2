#include "privacy/deskbolt/lockwindow.h"

#include <cstring>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/protocol/api.h"
#include "common/protocol/deskbolt.h"
#include "privacy/deskbolt/deskboltres.h"
#include "privacy/deskbolt/deskboltsettings.h"
#include "privacy/deskbolt/deskboltsystem.h"

namespace {

const char kClassName[] = "VerdanixDeskboltLock";

// The Windows policy the lock needs: no programs started from inserted
// disks, so that a disk cannot run something past the lock.
const char kPolicyKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
const char kPolicyValue[] = "NoDriveTypeAutoRun";

// The main program restarts Windows when started with this switch.
const char kMainProgram[] = "Trayhost";
const char kRebootSwitch[] = "/rebootwindows";

uint32_t WindowWord(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

void BlockSystemKeys(BOOL block)
{
    BOOL previous = FALSE;
    ::SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, static_cast<UINT>(block), &previous, 0);
}

} // namespace

// ---- CLockPicture ---------------------------------------------------------------

void CLockPicture::DrawStretched(HDC dc, const RECT& into)
{
    BITMAP description;
    if (!dc || !GetBitmap(&description))
        return;
    HDC memory = ::CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ old = ::SelectObject(memory, GetHandle());
    HPALETTE previous = nullptr;
    const bool withPalette =
        m_palette.GetSafeHandle() && (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
    if (withPalette) {
        previous = ::SelectPalette(dc, m_palette.GetHandle(), FALSE);
        ::RealizePalette(dc);
    }
    const int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, into.left, into.top, into.right - into.left, into.bottom - into.top, memory, 0, 0,
                 description.bmWidth, description.bmHeight, SRCCOPY);
    ::SetStretchBltMode(dc, mode);
    if (withPalette)
        ::SelectPalette(dc, previous, FALSE);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

void CLockPicture::Release()
{
    if (!m_bLoaded)
        return;
    DeleteObject();
    m_palette.DeleteObject();
    m_bLoaded = 0;
}

// ---- CLockWindow ----------------------------------------------------------------

CLockWindow::CLockWindow()
    : m_pSupport(nullptr), m_pConfig(nullptr), m_pPhrasebox(nullptr), m_pHash(nullptr), m_bLocked(0),
      m_bWindowExists(0), m_bDialogOpen(0), m_nTimer(0), m_bPictureLoaded(0), m_bStretch(0),
      m_hWnd(nullptr), m_bCursorHidden(false), m_bKeysBlocked(false)
{
    std::memset(&m_block, 0, sizeof m_block);
}

CLockWindow::~CLockWindow() { Close(); }

const char* CLockWindow::ClassName() { return kClassName; }

void CLockWindow::Prepare(const ClientBlock& block, CGroundworkClient* support,
                          CVerdanixConfigClient* config, CPhraseboxClient* phrasebox, CHashClient* hash)
{
    m_block = block;
    m_pSupport = support;
    m_pConfig = config;
    m_pPhrasebox = phrasebox;
    m_pHash = hash;
}

void CLockWindow::Note(unsigned id, const char* dontShowName)
{
    const int was = m_bDialogOpen;
    m_bDialogOpen = 1;
    ShowCursorAgain();
    // The boxes belong to the active window: the lock window, when it is up.
    if (m_hWnd)
        ::SetForegroundWindow(m_hWnd);
    if (m_pSupport)
        m_pSupport->MessageBox(LoadResString(id).GetText(), dontShowName);
    m_bDialogOpen = was;
}

uint32_t CLockWindow::EnsurePassword()
{
    if (Password().IsSet())
        return MODRESULT_OK;
    CTextBuf fresh;
    if (m_pPhrasebox)
        m_pPhrasebox->AskNewPassword(LoadResString(IDS_DESKBOLT_NEWPROMPT).GetText(), 0, fresh);
    if (fresh.IsEmpty())
        return MODRESULT_CANCELLED;
    uint32_t result = Password().Store(fresh);
    WipeText(fresh);
    // Never a lock that no password opens.
    if (result == MODRESULT_OK && !Password().IsSet())
        result = MODRESULT_NOMODULE;
    return result;
}

bool CLockWindow::AutoRunPolicyReady()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kPolicyKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    BYTE data[8] = {0};
    DWORD type = REG_NONE, size = sizeof data;
    const LONG rc = ::RegQueryValueExA(key, kPolicyValue, nullptr, &type, data, &size);
    ::RegCloseKey(key);
    return rc == ERROR_SUCCESS && size == 4 && data[0] == 0xFF;
}

// A value of 4 bytes keeps its type and its other bytes; an absent value,
// or one of another length, becomes the 4 binary bytes FF 00 00 00.
void CLockWindow::MakeAutoRunPolicyReady()
{
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kPolicyKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    BYTE data[4] = {0};
    DWORD type = REG_NONE, size = 0;
    LONG rc = ::RegQueryValueExA(key, kPolicyValue, nullptr, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && size == sizeof data) {
        rc = ::RegQueryValueExA(key, kPolicyValue, nullptr, &type, data, &size);
        if (rc == ERROR_SUCCESS && size == sizeof data) {
            data[0] = 0xFF;
            ::RegSetValueExA(key, kPolicyValue, 0, type, data, sizeof data);
            ::RegCloseKey(key);
            return;
        }
    }
    const BYTE fresh[4] = {0xFF, 0, 0, 0};
    ::RegSetValueExA(key, kPolicyValue, 0, REG_BINARY, fresh, sizeof fresh);
    ::RegCloseKey(key);
}

uint32_t CLockWindow::Lock(bool startup)
{
    if (m_bLocked)
        return MODRESULT_OK;
    if (!startup) {
        const uint32_t result = EnsurePassword();
        if (result != MODRESULT_OK)
            return result;
    } else if (!Password().IsSet()) {
        // A lock at start-up that no password could open again would lock
        // the user out: without a password the desktop stays open.
        if (m_pConfig)
            m_pConfig->DeleteValue(kDeskboltSection, kDeskboltLocked);
        return MODRESULT_OK;
    }

    const UINT taskbar = DeskboltSystemCalls().taskbarState();
    if ((taskbar & ABS_AUTOHIDE) && (taskbar & ABS_ALWAYSONTOP)) {
        if (!startup)
            Note(IDS_DESKBOLT_TASKBAR, "");
        return DESKBOLTRESULT_REFUSED;
    }
    if (!AutoRunPolicyReady()) {
        if (!startup && m_pSupport &&
            m_pSupport->Question(LoadResString(IDS_DESKBOLT_AUTORUN).GetText(), 1, "") == 1) {
            MakeAutoRunPolicyReady();
            m_pSupport->StartProgram(kMainProgram, kRebootSwitch);
        }
        return DESKBOLTRESULT_REFUSED;
    }

    const uint32_t created = CreateLockWindow();
    if (created != MODRESULT_OK)
        return created;
    // The key combinations go off for every real lock; the configuration's
    // debug switch does not reach them.
    BlockSystemKeys(TRUE);
    m_bKeysBlocked = true;
    m_bLocked = 1;
    if (m_pConfig)
        m_pConfig->SetInt(kDeskboltSection, kDeskboltLocked, 1);
    if (!startup)
        Note(IDS_DESKBOLT_LOCKED, "Deskbolt_Locked");
    return MODRESULT_OK;
}

uint32_t CLockWindow::Unlock()
{
    if (!m_bLocked)
        return MODRESULT_OK;
    if (m_bDialogOpen)
        return DESKBOLTRESULT_BUSY;
    m_bDialogOpen = 1;
    ShowCursorAgain();
    CTextBuf password;
    if (m_pPhrasebox) {
        ClientBlock owned = m_block;
        owned.m_hOwner = WindowWord(m_hWnd);
        m_pPhrasebox->SetClient(&owned);
        if (m_hWnd)
            ::SetForegroundWindow(m_hWnd);
        m_pPhrasebox->AskPassword(LoadResString(IDS_DESKBOLT_UNLOCKPROMPT).GetText(), 0, password);
        // The window's handle must not outlive it in the dialogs' block.
        m_pPhrasebox->SetClient(&m_block);
    }
    if (password.IsEmpty()) {
        m_bDialogOpen = 0;
        return MODRESULT_CANCELLED;
    }
    const int right = Password().Check(password);
    WipeText(password);
    if (!right) {
        Note(IDS_DESKBOLT_WRONGPASSWORD, "");
        m_bDialogOpen = 0;
        return DESKBOLTRESULT_REFUSED;
    }
    Note(IDS_DESKBOLT_UNLOCKED, "Deskbolt_UnLocked");
    if (m_pConfig)
        m_pConfig->DeleteValue(kDeskboltSection, kDeskboltLocked);
    m_bDialogOpen = 0;
    DestroyLockWindow();
    if (m_bKeysBlocked) {
        BlockSystemKeys(FALSE);
        m_bKeysBlocked = false;
    }
    m_bLocked = 0;
    return MODRESULT_OK;
}

void CLockWindow::Close()
{
    if (m_hWnd || m_bWindowExists)
        DestroyLockWindow();
    if (m_bKeysBlocked) {
        BlockSystemKeys(FALSE);
        m_bKeysBlocked = false;
    }
    ShowCursorAgain();
    m_bLocked = 0;
    m_bDialogOpen = 0;
}

uint32_t CLockWindow::CreateLockWindow()
{
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.style = CS_PARENTDC;
    wc.lpfnWndProc = &CLockWindow::WindowProc;
    wc.hInstance = VxThisModule();
    wc.lpszClassName = kClassName;
    if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return DESKBOLTRESULT_REFUSED;
    HWND window = ::CreateWindowExA(0, kClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                    ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                                    nullptr, nullptr, VxThisModule(), this);
    if (!window) {
        ::UnregisterClassA(kClassName, VxThisModule());
        return DESKBOLTRESULT_REFUSED;
    }
    m_hWnd = window;

    if (m_pConfig && m_pConfig->GetInt(kDeskboltSection, kDeskboltDisplayBitmap) != 0) {
        const CTextBuf path = m_pConfig->GetString(kDeskboltSection, kDeskboltBitmap);
        if (!path.IsEmpty() && FileExists(path) && m_picture.Load(path.GetText())) {
            m_bPictureLoaded = 1;
            m_bStretch = m_pConfig->GetInt(kDeskboltSection, kDeskboltBitmapFitToScreen) != 0;
        }
    }

    ::SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
    ::SetForegroundWindow(window);
    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_nTimer = ::SetTimer(window, kTimerId, kTimerPeriod, nullptr);
    m_bWindowExists = 1;
    return MODRESULT_OK;
}

void CLockWindow::DestroyLockWindow()
{
    if (m_hWnd) {
        if (m_nTimer)
            ::KillTimer(m_hWnd, kTimerId);
        ::ShowWindow(m_hWnd, SW_HIDE);
        ::DestroyWindow(m_hWnd);
    }
    m_nTimer = 0;
    m_hWnd = nullptr;
    m_bWindowExists = 0;
    // The class goes with the window: the library may be unloaded before
    // the next lock.
    ::UnregisterClassA(kClassName, VxThisModule());
    m_picture.Release();
    m_bPictureLoaded = 0;
    m_bStretch = 0;
    ShowCursorAgain();
}

void CLockWindow::HideCursor()
{
    if (m_bCursorHidden)
        return;
    ::ShowCursor(FALSE);
    m_bCursorHidden = true;
}

void CLockWindow::ShowCursorAgain()
{
    if (!m_bCursorHidden)
        return;
    ::ShowCursor(TRUE);
    m_bCursorHidden = false;
}

void CLockWindow::OnTimer()
{
    if (m_bDialogOpen || !m_hWnd)
        return;
    ::SetForegroundWindow(m_hWnd);
    HideCursor();
}

void CLockWindow::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!dc)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    if (m_bPictureLoaded) {
        m_bStretch = m_pConfig && m_pConfig->GetInt(kDeskboltSection, kDeskboltBitmapFitToScreen) != 0;
        if (m_bStretch) {
            m_picture.DrawStretched(dc, client);
        } else {
            const int x = client.right / 2 - m_picture.GetWidth() / 2;
            const int y = client.bottom / 2 - m_picture.GetHeight() / 2;
            m_picture.Draw(dc, x, y);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CALLBACK CLockWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        static_cast<CLockWindow*>(cs->lpCreateParams)->m_hWnd = window;
    }
    CLockWindow* self = reinterpret_cast<CLockWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (self && self->m_hWnd == window) {
            self->m_hWnd = nullptr;
            self->m_nTimer = 0;
            self->m_bWindowExists = 0;
        }
        self = nullptr;
    }
    if (!self)
        return ::DefWindowProcA(window, message, wParam, lParam);
    return self->OnMessage(message, wParam, lParam);
}

LRESULT CLockWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = m_hWnd;
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_TIMER:
        if (wParam == kTimerId) {
            OnTimer();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSCHAR:
        Unlock();
        return 0;
    case WM_QUERYENDSESSION:
        // Neither shutting down nor logging off while locked.
        return m_bLocked ? FALSE : TRUE;
    case WM_CLOSE:
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}
