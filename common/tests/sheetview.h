// What a test sees of a running property sheet, and F1 pressed on it:
// read from the driver thread while the sheet's own thread runs it.
#pragma once

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "common/extpropsheet.h"
#include "testing/dialogdriver.h"

namespace sheettest {

const char kSheetCaption[] = "Test sheet";

// Calls of the counting help hook.
inline std::atomic<int>& HookCalls()
{
    static std::atomic<int> calls{0};
    return calls;
}
inline void CountingHook(CExtPropertySheet*) { ++HookCalls(); }

// What the driver saw of a running sheet.
struct SheetView {
    std::vector<std::string> tabs;
    std::vector<int> images;
    int pageWindows = 0;
    bool helpShown = false;
    int hookCallsAfterF1 = -1;
    int hookCallsAfterHelpButton = -1;
};

inline std::vector<HWND> PageWindows(HWND sheet)
{
    struct Enum {
        static BOOL CALLBACK Proc(HWND window, LPARAM lp)
        {
            char cls[16] = {0};
            ::GetClassNameA(window, cls, sizeof cls);
            if (std::strcmp(cls, "#32770") == 0)
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(window);
            return TRUE;
        }
    };
    std::vector<HWND> pages;
    ::EnumChildWindows(sheet, &Enum::Proc, reinterpret_cast<LPARAM>(&pages));
    return pages;
}

inline HWND CurrentPage(HWND sheet)
{
    return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// F1 as the user presses it, on the sheet in the foreground.
inline void PressF1(HWND sheet)
{
    ::SetForegroundWindow(sheet);
    dialogs::Settle(sheet);
    INPUT keys[2];
    std::memset(keys, 0, sizeof keys);
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_F1;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof keys[0]);
    for (int i = 0; i < 5; ++i) {
        ::Sleep(20);
        dialogs::Settle(sheet);
    }
}

inline void Look(HWND sheet, SheetView& view)
{
    HWND tab = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    int count = static_cast<int>(::SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = {0};
        TCITEMA item;
        std::memset(&item, 0, sizeof item);
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        view.tabs.push_back(text);
        view.images.push_back(item.iImage);
    }
    view.pageWindows = static_cast<int>(PageWindows(sheet).size());
    view.helpShown = dialogs::ItemVisible(sheet, IDHELP) && dialogs::ItemEnabled(sheet, IDHELP);
}

} // namespace sheettest
