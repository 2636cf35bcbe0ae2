// Helpers of the Facekit tests: client blocks, a window to own the boxes,
// the labels of the English language library, and a driver that finds a
// modal dialog the test thread is showing and works it from a helper thread
// by messages, as a user would with the mouse.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/clientblock.h"
#include "common/moduleclient.h"
#include "common/paramvalue.h"
#include "platform/win32.h"
#include "services/facekit/facekit.h"
#include "services/facekit/facekitres.h"

namespace facekit_test {

inline ClientBlock MakeBlock(const char* caption, HWND owner = nullptr, HICON icon = nullptr)
{
    ClientBlock b;
    std::memset(&b, 0, sizeof b);
    b.m_pszCaption = caption;
    b.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(owner));
    b.m_hIcon = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(icon));
    return b;
}

inline int32_t Handle(const void* h)
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(h));
}

// A plain visible top-level window of this thread, destroyed with the object.
class TestWindow {
public:
    TestWindow()
    {
        m_hWnd = ::CreateWindowExA(0, "STATIC", "Facekit test owner", WS_OVERLAPPEDWINDOW,
                                   10, 10, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ::ShowWindow(m_hWnd, SW_SHOW);
    }
    ~TestWindow() { ::DestroyWindow(m_hWnd); }
    HWND Get() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// The folder of the registered Facekit.dll, with its trailing '\'.
inline std::string RegisteredFacekitFolder()
{
    char key[128], clsid[39];
    VxGuidToText(CLSID_FacekitObject, clsid);
    std::snprintf(key, sizeof key, "CLSID\\%s\\InprocServer32", clsid);
    char path[MAX_PATH + 1] = {0};
    LONG size = sizeof path - 1;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key, path, &size) != ERROR_SUCCESS)
        return std::string();
    std::string p(path);
    size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// Label id of the English language library beside the registered module.
inline std::string Label(unsigned id)
{
    static HMODULE library = ::LoadLibraryExA(
        (RegisteredFacekitFolder() + "FacekitResEN.DLL").c_str(), nullptr,
        LOAD_LIBRARY_AS_DATAFILE);
    char text[512] = {0};
    if (!library || ::LoadStringA(library, id, text, sizeof text) <= 0)
        return std::string();
    return text;
}

inline std::string WindowText(HWND window)
{
    char text[1024] = {0};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}
inline std::string ItemText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }
inline bool ItemVisible(HWND dialog, int id)
{
    HWND item = ::GetDlgItem(dialog, id);
    return item && (::GetWindowLongA(item, GWL_STYLE) & WS_VISIBLE) != 0;
}
inline bool ItemChecked(HWND dialog, int id)
{
    return ::SendMessageA(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
// A click on a button, through the button itself.
inline void Click(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
// The command a button sends, posted to the dialog.
inline void Command(HWND dialog, int id)
{
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}
// The control id of the keyboard focus on thread, 0 when none.
inline int FocusId(DWORD thread)
{
    GUITHREADINFO info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(thread, &info) || !info.hwndFocus)
        return 0;
    return ::GetDlgCtrlID(info.hwndFocus);
}

struct DialogSearch {
    const char* caption;
    bool visibleOnly;
    std::vector<HWND> found;
};

inline BOOL CALLBACK CollectDialog(HWND window, LPARAM lp)
{
    DialogSearch* s = reinterpret_cast<DialogSearch*>(lp);
    char cls[64] = {0};
    ::GetClassNameA(window, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") != 0)
        return TRUE;
    if (s->visibleOnly && !::IsWindowVisible(window))
        return TRUE;
    if (s->caption && WindowText(window) != s->caption)
        return TRUE;
    s->found.push_back(window);
    return TRUE;
}

// The dialog's default push button, 0 when it has none.
inline int DefaultButton(HWND dialog)
{
    LRESULT r = ::SendMessageA(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : 0;
}

// Top-level dialog windows of thread (visible ones only when visibleOnly),
// with the given caption unless caption is NULL.
inline std::vector<HWND> ThreadDialogs(DWORD thread, const char* caption, bool visibleOnly)
{
    DialogSearch search{caption, visibleOnly, {}};
    ::EnumThreadWindows(thread, &CollectDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits on a helper thread for a visible dialog of the creating thread (by
// caption, or any when caption is NULL), then runs action on it there. When
// none shows up in time, every dialog of the thread is closed so that the
// test fails instead of hanging.
class DialogDriver {
public:
    using Action = std::function<void(HWND)>;

    DialogDriver(const char* caption, Action action, DWORD timeoutMs = 20000)
        : m_caption(caption ? caption : ""), m_bAnyCaption(caption == nullptr),
          m_action(std::move(action)), m_nTarget(::GetCurrentThreadId())
    {
        m_thread = std::thread([this, timeoutMs] { Run(timeoutMs); });
    }
    ~DialogDriver() { Wait(); }

    // Joins the helper; afterwards Found() tells whether the action ran.
    void Wait()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Found() const { return m_bFound; }

private:
    void Run(DWORD timeoutMs)
    {
        DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < timeoutMs) {
            std::vector<HWND> found =
                ThreadDialogs(m_nTarget, m_bAnyCaption ? nullptr : m_caption.c_str(), true);
            if (!found.empty()) {
                // Let the dialog finish its first paint and focus handling.
                ::Sleep(100);
                m_bFound = true;
                m_action(found.front());
                return;
            }
            ::Sleep(20);
        }
        for (HWND window : ThreadDialogs(m_nTarget, nullptr, false))
            ::PostMessageA(window, WM_CLOSE, 0, 0);
    }

    std::string m_caption;
    bool m_bAnyCaption;
    Action m_action;
    DWORD m_nTarget;
    std::atomic<bool> m_bFound{false};
    std::thread m_thread;
};

// A module client created by CLSID with a client block, as callers do.
class Client : public CModuleClient {
public:
    Client(const CLSID& clsid, const IID& iid) : CModuleClient(clsid, iid) {}
};

} // namespace facekit_test
