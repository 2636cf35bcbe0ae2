#include "shell/trayhost/hotkeybinder.h"

#include "common/filetools.h"
#include "common/systools.h"
#include "shell/hotkeytap/hotkeytap.h"

CHotKeyBinder::CHotKeyBinder()
    : m_hLibrary(nullptr), m_hHook(nullptr), m_nGetHookMessage(0), m_nHotKeyMessage(0)
{
}

CHotKeyBinder::~CHotKeyBinder() { DeInit(); }

void CHotKeyBinder::RegisterMessages()
{
    m_nGetHookMessage = ::RegisterWindowMessageA("VerdanixService_GetHotKeyHook");
    m_nHotKeyMessage = ::RegisterWindowMessageA(HOTKEYTAP_MESSAGE);
}

int CHotKeyBinder::Init(HWND target)
{
    RegisterMessages();
    if (!m_hLibrary) {
        // The program's own folder first, then the system's search order.
        const CTextBuf own = ToNativePath(GetHostFolder() + "Hotkeytap.dll");
        m_hLibrary = ::LoadLibraryA(own.GetText());
        if (!m_hLibrary)
            m_hLibrary = ::LoadLibraryA("Hotkeytap.dll");
    }
    if (!m_hLibrary)
        return 0;
    auto init = reinterpret_cast<InitHotkeytapFn>(reinterpret_cast<void*>(::GetProcAddress(m_hLibrary, "InitHotkeytap")));
    auto setWindow =
        reinterpret_cast<SetHotkeytapWindowFn>(reinterpret_cast<void*>(::GetProcAddress(m_hLibrary, "SetHotkeytapWindow")));
    if (!init)
        return 0;
    // The hook passes the hot keys to this window only.
    if (setWindow)
        setWindow(target);
    m_hHook = init(m_hLibrary);
    return m_hHook != nullptr;
}

void CHotKeyBinder::DeInit()
{
    if (!m_hLibrary)
        return;
    auto setWindow =
        reinterpret_cast<SetHotkeytapWindowFn>(reinterpret_cast<void*>(::GetProcAddress(m_hLibrary, "SetHotkeytapWindow")));
    if (setWindow)
        setWindow(nullptr);
    auto deinit =
        reinterpret_cast<DeInitHotkeytapFn>(reinterpret_cast<void*>(::GetProcAddress(m_hLibrary, "DeInitHotkeytap")));
    if (!deinit)
        return; // the hook may still run: the library stays loaded
    deinit();
    ::FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    m_hHook = nullptr;
}

void AddHotKey(CParamList& table, uint32_t key, uint32_t modifier, HotKeyCallback callback)
{
    CParamList entry;
    entry.SetInt(HOTKEYENTRY_KEY, static_cast<int32_t>(key), 0);
    entry.SetInt(HOTKEYENTRY_MODIFIER, static_cast<int32_t>(modifier), 0);
    entry.SetInt(HOTKEYENTRY_CALLBACK, static_cast<int32_t>(reinterpret_cast<uintptr_t>(callback)), 0);
    entry.SetKey(static_cast<uint16_t>(table.GetCount() + 1));
    table.Add(entry);
}

void DispatchHotKey(const CParamList& table, uint32_t key, int (*keyDown)(int))
{
    for (int i = 0; i < table.GetCount(); ++i) {
        const CParamValue* item = table.GetAt(i);
        if (!item || item->GetType() != PARAM_LIST)
            continue;
        const CParamList entry(*item);
        if (static_cast<uint32_t>(entry.GetInt(HOTKEYENTRY_KEY, 0)) != key)
            continue;
        const int modifier = entry.GetInt(HOTKEYENTRY_MODIFIER, 0);
        if (modifier != 0 && !(keyDown ? keyDown(modifier) : IsKeyDown(modifier)))
            continue;
        auto callback = reinterpret_cast<HotKeyCallback>(
            static_cast<uintptr_t>(static_cast<uint32_t>(entry.GetInt(HOTKEYENTRY_CALLBACK, 0))));
        if (callback)
            callback();
    }
}
