// Presses a button of a dialog that a call under test is about to show: a
// thread waits for the dialog (by window class "#32770" and caption), can set
// a check box first, and then sends the button's command, as a user's click
// would. Win32 test programs only.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "platform/win32.h"

class CDialogWatch {
public:
    struct Press {
        int button;          // control id to press
        int checkBox = 0;    // control id of a check box to set first, 0 for none
        int checkState = 0;  // BST_CHECKED or BST_UNCHECKED
    };

    // Starts waiting for the dialog with this caption (at most timeoutMs).
    CDialogWatch(const char* caption, Press press, int timeoutMs = 10000)
        : m_caption(caption), m_press(press), m_found(false), m_checkSeen(-1), m_textSeen()
    {
        m_thread = std::thread([this, timeoutMs] { Run(timeoutMs); });
    }
    ~CDialogWatch() { Join(); }

    // Waits for the thread; true when the dialog was found and pressed.
    bool Join()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_found;
    }
    bool Found() const { return m_found; }
    // The check box state seen before pressing (-1: no such control or hidden).
    int CheckSeen() const { return m_checkSeen; }
    // The text of control 201 (the message) seen before pressing.
    const std::string& TextSeen() const { return m_textSeen; }

private:
    void Run(int timeoutMs)
    {
        const DWORD start = ::GetTickCount();
        while (static_cast<int>(::GetTickCount() - start) < timeoutMs) {
            HWND w = ::FindWindowA("#32770", m_caption.c_str());
            if (w && ::IsWindowVisible(w)) {
                char text[1024] = {0};
                ::GetDlgItemTextA(w, 201, text, sizeof text - 1);
                m_textSeen = text;
                HWND box = ::GetDlgItem(w, m_press.checkBox ? m_press.checkBox : 207);
                if (box && ::IsWindowVisible(box))
                    m_checkSeen = static_cast<int>(::SendMessageA(box, BM_GETCHECK, 0, 0));
                if (m_press.checkBox)
                    ::SendMessageA(::GetDlgItem(w, m_press.checkBox), BM_SETCHECK,
                                   static_cast<WPARAM>(m_press.checkState), 0);
                ::PostMessageA(w, WM_COMMAND, MAKEWPARAM(m_press.button, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(w, m_press.button)));
                m_found = true;
                return;
            }
            ::Sleep(20);
        }
    }

    std::string m_caption;
    Press m_press;
    std::atomic<bool> m_found;
    int m_checkSeen;
    std::string m_textSeen;
    std::thread m_thread;
};
