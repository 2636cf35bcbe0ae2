// CHotKeyBinder: binds the keyboard-hook library at run time, and the table
// of hot keys that the service window dispatches when the hook reports a
// released key.
#pragma once

#include <cstdint>

#include "common/paramvalue.h"
#include "platform/win32.h"

class CHotKeyBinder {
public:
    CHotKeyBinder();
    ~CHotKeyBinder();

    // Registers the two messages, loads the hook library (the program folder
    // first) and installs the hook for the window that receives the hot
    // keys. 1 when a hook handle came back; 0: the program runs without hot
    // keys.
    int Init(HWND target);
    void DeInit();

    int IsHotKeyMessage(UINT message) const { return message && message == m_nHotKeyMessage; }
    int IsGetHookMessage(UINT message) const { return message && message == m_nGetHookMessage; }
    HHOOK GetHookFor(UINT message) const { return IsGetHookMessage(message) ? m_hHook : nullptr; }

    UINT GetHotKeyMessage() const { return m_nHotKeyMessage; }
    UINT GetHookRequestMessage() const { return m_nGetHookMessage; }
    HHOOK GetHook() const { return m_hHook; }

private:
    CHotKeyBinder(const CHotKeyBinder&) = delete;
    CHotKeyBinder& operator=(const CHotKeyBinder&) = delete;

    void RegisterMessages();

    HMODULE m_hLibrary;
    HHOOK m_hHook;
    UINT m_nGetHookMessage;
    UINT m_nHotKeyMessage;
};

// The callbacks of the table: functions without arguments and result.
typedef void (*HotKeyCallback)();

// Keys of one table entry (a list).
enum : uint16_t {
    HOTKEYENTRY_KEY = 1,      // 40 32-bit: virtual key
    HOTKEYENTRY_MODIFIER = 2, // 40 32-bit: modifier key, or 0
    HOTKEYENTRY_CALLBACK = 3, // 40 32-bit: callback address
};

// Appends one entry to the table.
void AddHotKey(CParamList& table, uint32_t key, uint32_t modifier, HotKeyCallback callback);

// Runs the callback of every entry whose key is key and whose modifier is 0
// or held down now (keyDown answers for a virtual key; the system's
// asynchronous key state when NULL). Every matching entry runs.
void DispatchHotKey(const CParamList& table, uint32_t key, int (*keyDown)(int) = nullptr);
