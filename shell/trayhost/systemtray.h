// CSystemTray: one icon in the notification area. The shell's mouse
// messages for it become event codes for its owner's handler:
// 200 left-button release, 201 left double click, 210 right-button release,
// 211 right double click.
#pragma once

#include "common/progress.h"
#include "platform/win32.h"

enum : uint32_t {
    TRAYEVENT_LBUTTONUP = 200,
    TRAYEVENT_LBUTTONDBLCLK = 201,
    TRAYEVENT_RBUTTONUP = 210,
    TRAYEVENT_RBUTTONDBLCLK = 211,
};

class CSystemTray {
public:
    CSystemTray();
    ~CSystemTray();

    // 1 when the shell took the icon; 0 on a system without a notification
    // area (major version below 4), without an owner window, or when the
    // shell refuses. The handler record stays the caller's.
    int Create(HWND owner, UINT callbackMessage, const char* tip, HICON icon, UINT id,
               const TrayCallback* handler);
    int Hide();
    void Show();
    void Remove();
    int SetIcon(HICON icon);
    // 1 when the mouse message was for this icon (event sent for the four
    // clicks), 0 when it belongs to another icon.
    int Translate(UINT id, UINT mouseMessage);

    int IsCreated() const { return m_bCreated; }
    int IsHidden() const { return m_bHidden; }
    HWND GetWindow() const { return m_hWnd; }
    const NOTIFYICONDATAA& Record() const { return m_nid; }

    // The shell call, replaceable by tests (there is no notification area
    // under a bare X server).
    typedef BOOL(WINAPI* NotifyFn)(DWORD message, PNOTIFYICONDATAA data);
    static NotifyFn s_pfnNotify;
    // The system's major version, replaceable by tests.
    static DWORD (*s_pfnMajorVersion)();

private:
    CSystemTray(const CSystemTray&) = delete;
    CSystemTray& operator=(const CSystemTray&) = delete;

    static LRESULT CALLBACK WindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp);

    const TrayCallback* m_pHandler;
    int m_bCreated;
    int m_bHidden;
    NOTIFYICONDATAA m_nid;
    HWND m_hWnd;
};
