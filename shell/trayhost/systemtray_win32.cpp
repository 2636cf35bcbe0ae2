#include "shell/trayhost/systemtray.h"

#include <cstring>

namespace {
const char kWindowClass[] = "VerdanixSystemTray";

DWORD SystemMajorVersion() { return LOBYTE(LOWORD(::GetVersion())); }

// The record the shell knows since version 4: 88 bytes, a 64-byte tip.
const DWORD kRecordSize = 88;
} // namespace

CSystemTray::NotifyFn CSystemTray::s_pfnNotify = &::Shell_NotifyIconA;
DWORD (*CSystemTray::s_pfnMajorVersion)() = &SystemMajorVersion;

CSystemTray::CSystemTray() : m_pHandler(nullptr), m_bCreated(0), m_bHidden(0), m_hWnd(nullptr)
{
    std::memset(&m_nid, 0, sizeof m_nid);
}

CSystemTray::~CSystemTray()
{
    Remove();
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CSystemTray::WindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    CSystemTray* self = reinterpret_cast<CSystemTray*>(::GetWindowLongPtrA(w, GWLP_USERDATA));
    if (self && m == self->m_nid.uCallbackMessage && m != 0) {
        self->Translate(static_cast<UINT>(wp), static_cast<UINT>(lp));
        return 0;
    }
    return ::DefWindowProcA(w, m, wp, lp);
}

int CSystemTray::Create(HWND owner, UINT callbackMessage, const char* tip, HICON icon, UINT id,
                        const TrayCallback* handler)
{
    m_pHandler = handler;
    if (s_pfnMajorVersion() < 4) {
        m_bCreated = 0;
        return 0;
    }
    if (!owner || !::IsWindow(owner))
        return 0;
    HINSTANCE instance = VxThisModule();
    WNDCLASSA wc;
    if (!::GetClassInfoA(instance, kWindowClass, &wc)) {
        std::memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = &CSystemTray::WindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kWindowClass;
        ::RegisterClassA(&wc);
    }
    if (!m_hWnd) {
        m_hWnd = ::CreateWindowExA(0, kWindowClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   instance, nullptr);
        if (m_hWnd)
            ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    std::memset(&m_nid, 0, sizeof m_nid);
    m_nid.cbSize = kRecordSize;
    m_nid.hWnd = owner;
    m_nid.uID = id;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = callbackMessage;
    m_nid.hIcon = icon;
    // At most 63 characters and the terminator.
    std::strncpy(m_nid.szTip, tip ? tip : "", 63);
    m_nid.szTip[63] = 0;
    m_bHidden = 0;
    m_bCreated = s_pfnNotify(NIM_ADD, &m_nid) ? 1 : 0;
    return m_bCreated;
}

int CSystemTray::Hide()
{
    if (!m_bCreated)
        return 0;
    if (m_bHidden)
        return m_bHidden;
    NOTIFYICONDATAA record = m_nid;
    record.uFlags = NIF_ICON;
    BOOL ok = s_pfnNotify(NIM_DELETE, &record);
    m_bHidden = 1;
    return ok ? 1 : 0;
}

void CSystemTray::Show()
{
    if (!m_bCreated || !m_bHidden)
        return;
    NOTIFYICONDATAA record = m_nid;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    s_pfnNotify(NIM_ADD, &record);
    m_bHidden = 0;
}

void CSystemTray::Remove()
{
    if (!m_bCreated)
        return;
    NOTIFYICONDATAA record = m_nid;
    record.uFlags = 0;
    s_pfnNotify(NIM_DELETE, &record);
    m_bCreated = 0;
}

int CSystemTray::SetIcon(HICON icon)
{
    if (!m_bCreated)
        return 0;
    m_nid.hIcon = icon;
    NOTIFYICONDATAA record = m_nid;
    record.uFlags = NIF_ICON;
    return s_pfnNotify(NIM_MODIFY, &record) ? 1 : 0;
}

int CSystemTray::Translate(UINT id, UINT mouseMessage)
{
    if (id != m_nid.uID)
        return 0;
    uint32_t event = 0;
    switch (mouseMessage) {
    case WM_LBUTTONUP: event = TRAYEVENT_LBUTTONUP; break;
    case WM_LBUTTONDBLCLK: event = TRAYEVENT_LBUTTONDBLCLK; break;
    case WM_RBUTTONUP: event = TRAYEVENT_RBUTTONUP; break;
    case WM_RBUTTONDBLCLK: event = TRAYEVENT_RBUTTONDBLCLK; break;
    default: return 1; // taken without an event
    }
    InvokeCallback(m_pHandler, event, 0);
    return 1;
}
