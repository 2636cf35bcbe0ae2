// Working the windows of a program under test as a user would, by messages,
// from a helper thread while the test thread sits in the call that shows
// them. Win32 test programs only.
//
// Finding: `FindWindows` / `WaitForWindow` with a `WindowQuery` (class,
// caption, thread or process, visible ones only); `ThreadDialogs`,
// `WaitForDialog` for the next dialog of a thread, `WaitUntilGone` for a
// window to close.
// Working: `Click` (the button clicks itself), `Command` (the button's
// command posted to the dialog, for handlers that open boxes of their own),
// `Type` (a field's whole text replaced), `SetCheck`.
// Reading: `WindowText`, `ItemText`, `StoredText` (no message: never waits
// on a busy thread), `ClassOf`, `ItemVisible`, `ItemEnabled`, `ItemChecked`,
// `CheckState`, `DefaultButton`, `FocusId`, `ProgressPosition`.
// The system's folder browser: `SelectFolder`.
//
// `CDialogDriver` waits on its own thread for a dialog and runs an action on
// it there:
//
//   CDialogDriver driver("Caption", [&](HWND d) { Type(d, IDC_NAME, "x"); Command(d, IDOK); });
//   client.CallThatShowsTheDialog();
//   driver.Wait();
//   ASSERT_TRUE(driver.Found());
//
// A dialog that does not come in time is a failure, not a hang: the dialogs
// of the thread are closed. Window tests share one desktop (CTest lock
// "desktop"); waits end as soon as their window is there.
#pragma once

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32.h"

#include <commctrl.h>

namespace dialogs {

// ---- reading ---------------------------------------------------------------

inline std::string WindowText(HWND window)
{
    char text[1024] = {0};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}
inline std::string ItemText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }
// The text the system holds for a window, read without sending it a
// message: a window of a busy or waiting thread does not hold the reader
// up. Captions, labels and buttons keep their text there; an edit field
// keeps its own (read it with WindowText).
inline std::string StoredText(HWND window)
{
    wchar_t wide[1024] = {0};
    if (!window || ::InternalGetWindowText(window, wide, 1023) <= 0)
        return "";
    char text[2048] = {0};
    ::WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text - 1, nullptr, nullptr);
    return text;
}
inline std::string ClassOf(HWND window)
{
    char cls[64] = {0};
    if (window)
        ::GetClassNameA(window, cls, sizeof cls - 1);
    return cls;
}
inline bool ItemVisible(HWND dialog, int id)
{
    HWND item = ::GetDlgItem(dialog, id);
    return item && (::GetWindowLongA(item, GWL_STYLE) & WS_VISIBLE) != 0;
}
inline bool ItemEnabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }
inline bool ItemChecked(HWND dialog, int id)
{
    return ::SendMessageA(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
// The state of a check box (BST_CHECKED, BST_UNCHECKED); -1 when the dialog
// has no such control or it is hidden.
inline int CheckState(HWND dialog, int id)
{
    HWND box = ::GetDlgItem(dialog, id);
    if (!box || !::IsWindowVisible(box))
        return -1;
    return static_cast<int>(::SendMessageA(box, BM_GETCHECK, 0, 0));
}
// The position of a progress bar, asked for at most timeoutMs (the bar's
// thread may be busy with the work it shows); 0 when it did not answer.
inline int ProgressPosition(HWND bar, DWORD timeoutMs = 200)
{
    DWORD_PTR pos = 0;
    if (!bar || !::SendMessageTimeoutA(bar, PBM_GETPOS, 0, 0, SMTO_NORMAL, timeoutMs, &pos))
        return 0;
    return static_cast<int>(pos);
}
// The dialog's default push button, 0 when it has none.
inline int DefaultButton(HWND dialog)
{
    LRESULT r = ::SendMessageA(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(r) == DC_HASDEFID ? LOWORD(r) : 0;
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

// ---- working ---------------------------------------------------------------

// A click on a button, through the button itself (sent: done on return).
inline void Click(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
// The command a button sends, posted to the dialog.
inline void Command(HWND dialog, int id)
{
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}
// Typing by message: the field's whole text replaced.
inline void Type(HWND dialog, int id, const char* text)
{
    ::SendMessageA(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}
inline void SetCheck(HWND dialog, int id, int state)
{
    ::SendMessageA(::GetDlgItem(dialog, id), BM_SETCHECK, static_cast<WPARAM>(state), 0);
}
// Selects folder (either separator) in the system's folder browser; the
// browser may still be filling its tree, so the selection is repeated until
// the tree's current item is the folder's last name (at most about two
// seconds). true when it held.
inline bool SelectFolder(HWND browser, std::string folder)
{
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    while (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    const std::string leaf = folder.substr(folder.find_last_of('\\') + 1);
    HWND tree = ::FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr);
    for (int k = 0; k < 100; ++k) {
        ::SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
        ::Sleep(20);
        char text[MAX_PATH] = {0};
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        item.pszText = text;
        item.cchTextMax = sizeof text - 1;
        if (item.hItem && ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) &&
            ::lstrcmpiA(leaf.c_str(), text) == 0)
            return true;
    }
    return false;
}

// ---- finding ---------------------------------------------------------------

// Which top-level windows a search takes.
struct WindowQuery {
    const char* className = "#32770"; // NULL: any class
    const char* caption = nullptr;    // NULL: any caption
    DWORD thread = 0;                 // windows of this thread only; 0: any
    DWORD process = 0;                // windows of this process only; 0: any
    bool visibleOnly = true;
    HWND except = nullptr;            // a window to pass over
};

inline bool Matches(HWND window, const WindowQuery& q)
{
    if (window == q.except || (q.visibleOnly && !::IsWindowVisible(window)))
        return false;
    DWORD process = 0;
    const DWORD thread = ::GetWindowThreadProcessId(window, &process);
    if ((q.thread && thread != q.thread) || (q.process && process != q.process))
        return false;
    if (q.className && ClassOf(window) != q.className)
        return false;
    return !q.caption || StoredText(window) == q.caption;
}

// The top-level windows the query takes, in the system's order.
inline std::vector<HWND> FindWindows(const WindowQuery& q)
{
    struct Search {
        const WindowQuery* query;
        std::vector<HWND> found;
    } search{&q, {}};
    struct Enum {
        static BOOL CALLBACK Proc(HWND window, LPARAM lp)
        {
            Search* s = reinterpret_cast<Search*>(lp);
            if (Matches(window, *s->query))
                s->found.push_back(window);
            return TRUE;
        }
    };
    if (q.thread)
        ::EnumThreadWindows(q.thread, &Enum::Proc, reinterpret_cast<LPARAM>(&search));
    else
        ::EnumWindows(&Enum::Proc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The dialogs of thread (with that caption unless NULL).
inline std::vector<HWND> ThreadDialogs(DWORD thread, const char* caption = nullptr,
                                       bool visibleOnly = true)
{
    WindowQuery q;
    q.caption = caption;
    q.thread = thread;
    q.visibleOnly = visibleOnly;
    return FindWindows(q);
}

// Returns once window's thread has handled everything sent to it before: a
// dialog that answers has run its set-up and entered its message loop.
inline void Settle(HWND window)
{
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored);
}

// The first window the query takes, waited for up to timeoutMs and settled;
// NULL when none came.
inline HWND WaitForWindow(const WindowQuery& q, DWORD timeoutMs = 10000)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        std::vector<HWND> found = FindWindows(q);
        if (!found.empty()) {
            Settle(found.front());
            return found.front();
        }
        if (::GetTickCount() - start >= timeoutMs)
            return nullptr;
        ::Sleep(20);
    }
}

// A visible dialog of thread (with that caption unless NULL) other than
// except.
inline HWND WaitForDialog(DWORD thread, const char* caption = nullptr, HWND except = nullptr,
                          DWORD timeoutMs = 10000)
{
    WindowQuery q;
    q.caption = caption;
    q.thread = thread;
    q.except = except;
    return WaitForWindow(q, timeoutMs);
}

// true once window is gone (at most timeoutMs); with orHidden, a window
// that is hidden but not destroyed counts as gone.
inline bool WaitUntilGone(HWND window, DWORD timeoutMs = 10000, bool orHidden = false)
{
    const DWORD start = ::GetTickCount();
    while (::IsWindow(window) && !(orHidden && !::IsWindowVisible(window))) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(20);
    }
    return true;
}

} // namespace dialogs

// Runs an action on the next dialog the creating thread shows (by caption,
// or any when caption is NULL), on a helper thread. When none shows up in
// time, every dialog of that thread is closed so that the test fails
// instead of hanging (unless told to leave them, for a test whose other
// windows must stay).
class CDialogDriver {
public:
    using Action = std::function<void(HWND)>;
    enum IfMissing { CloseDialogs, LeaveDialogs };

    CDialogDriver(const char* caption, Action action, DWORD timeoutMs = 10000,
                  IfMissing ifMissing = CloseDialogs)
        : m_caption(caption ? caption : ""), m_anyCaption(caption == nullptr),
          m_action(std::move(action)), m_target(::GetCurrentThreadId()), m_ifMissing(ifMissing)
    {
        m_thread = std::thread([this, timeoutMs] { Run(timeoutMs); });
    }
    explicit CDialogDriver(Action action, DWORD timeoutMs = 10000)
        : CDialogDriver(nullptr, std::move(action), timeoutMs)
    {
    }
    ~CDialogDriver() { Wait(); }
    CDialogDriver(const CDialogDriver&) = delete;
    CDialogDriver& operator=(const CDialogDriver&) = delete;

    // Joins the helper; true when the dialog came and the action ran.
    bool Wait()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_found;
    }
    bool Found() const { return m_found; }

    // An action that presses a button (its command, as a click sends it),
    // after setting a check box first when checkBox is not 0.
    static Action Press(int button, int checkBox = 0, int checkState = BST_UNCHECKED)
    {
        return [=](HWND dialog) {
            if (checkBox)
                dialogs::SetCheck(dialog, checkBox, checkState);
            dialogs::Command(dialog, button);
        };
    }

private:
    void Run(DWORD timeoutMs)
    {
        HWND dialog = dialogs::WaitForDialog(m_target, m_anyCaption ? nullptr : m_caption.c_str(),
                                             nullptr, timeoutMs);
        if (dialog) {
            m_found = true;
            m_action(dialog);
            return;
        }
        if (m_ifMissing == LeaveDialogs)
            return;
        dialogs::WindowQuery all;
        all.thread = m_target;
        all.visibleOnly = false;
        for (HWND window : dialogs::FindWindows(all))
            ::PostMessageA(window, WM_CLOSE, 0, 0);
    }

    std::string m_caption;
    bool m_anyCaption;
    Action m_action;
    DWORD m_target;
    IfMissing m_ifMissing;
    std::atomic<bool> m_found{false};
    std::thread m_thread;
};
