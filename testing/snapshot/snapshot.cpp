// vxsnap.exe: saves pictures of the suite's windows as 24-bit BMP files, for
// a person to look at.
//   vxsnap window|mainmenu|safemenu out.bmp
//       the main program's service window or one of its tray menus;
//   vxsnap module ProgID command title [byte:K=V|int:K=V|text:K=V]... step...
//       creates the module class, sends it the command (its client block as
//       the parameter, the given values under their keys) and, while the command's windows are up, works
//       through the steps on the window whose caption contains the title:
//         shot=FILE   save the window's picture
//         next        press the wizard's Next button
//         page=N      show page N (from 0) of a property sheet, or the
//                     first page whose tab title begins with N
//         click=ID    press the button ID of the window
//         type=ID:TEXT  put TEXT into the control ID of the window
//         command=ID  post the window the command ID (a toolbar's or menu's)
//         drop=PATH   drop the file or folder PATH on the window
//         find=TITLE  go on with another window of this process
//         cancel      send the window Cancel
//       Whatever is still open at the end is cancelled.
//   vxsnap explorer menu|page PATH out.bmp
//       the Explorer extension (registered, and switched on) asked as
//       Explorer asks it for the file or folder PATH: its submenu opened in
//       a context menu, or its page shown in a property sheet;
//   vxsnap shellpage PATH out.bmp
//       the pages the Explorer bridge adds for PATH (as Explorer's
//       extension asks for them) in a property sheet of this process.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/clientblock.h"
#include "common/clients.h"
#include "common/moduleclient.h"
#include "common/paramvalue.h"
#include "common/protocol/explorerbridge.h"
#include "explorer/foldermenu/foldermenuextension.h"
#include "platform/win32.h"
#include "testing/dropdata.h"
#include "testing/screencapture.h"

#include <commctrl.h>
#include <prsht.h>
#include <shlobj.h>

namespace {

// Brings windows of the suite onto the screen and saves them with SaveScreenRect. main either
// posts messages to the service window that FindService finds, or hands over to a mode that hosts
// a module, the Explorer extension or the bridge's pages in this process. Where a modal loop can
// hold the main thread, a worker thread does the driving: RunSteps for a module's command,
// ShootMenu for the context menu. The worker gets its orders and gives its result through a struct
// on the starter's stack. The exit code is 0 on success, 1 on failure and 2 for a wrong command
// line.
BOOL CALLBACK FindService(HWND w, LPARAM lp)
{
    char cls[64] = {0};
    ::GetClassNameA(w, cls, sizeof cls);
    // A dialog counts only when it also has a control 17000, since many programs show windows of
    // the class #32770. The search is not limited to one process.
    if (std::strcmp(cls, "#32770") == 0 && ::GetDlgItem(w, 17000)) {
        *reinterpret_cast<HWND*>(lp) = w;
        // FALSE ends the enumeration, so the first match is kept; without a match the caller's
        // handle stays null.
        return FALSE;
    }
    return TRUE;
}

// Answers the boxes of modules this build does not have.
BOOL CALLBACK PressErrorBox(HWND w, LPARAM)
{
    char cls[64] = {0}, title[128] = {0};
    ::GetClassNameA(w, cls, sizeof cls);
    ::GetWindowTextA(w, title, sizeof title);
    if (std::strcmp(cls, "#32770") == 0 && std::strstr(title, "ERROR") && ::IsWindowVisible(w))
        ::PostMessageA(w, WM_COMMAND, IDOK, 0);
    // Going on after a match lets one pass answer several boxes.
    return TRUE;
}

// Travels through the LPARAM of EnumWindows: title goes in, and found comes back, still null when
// nothing matched.
struct WindowSearch {
    const char* title;
    HWND found;
};

BOOL CALLBACK FindOwnWindow(HWND w, LPARAM lp)
{
    auto* search = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    char title[256] = {0};
    ::GetWindowTextA(w, title, sizeof title);
    // The title may stand anywhere in the caption and is compared with case. The process check
    // keeps a like-named window of another program from being taken.
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(w) && std::strstr(title, search->title)) {
        search->found = w;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of this process whose caption contains the
// title, waited for up to ten seconds.
HWND WaitForOwnWindow(const char* title)
{
    for (int i = 0; i < 100; ++i) {
        WindowSearch search = {title, nullptr};
        ::EnumWindows(&FindOwnWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        ::Sleep(100);
    }
    std::fprintf(stderr, "no window \"%s\" appeared\n", title);
    return nullptr;
}

BOOL CALLBACK CancelOwnWindow(HWND w, LPARAM)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(w))
        ::PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
    // The message is posted, so a window that is busy does not hold up the pass, and the
    // enumeration goes on to reach each visible top-level window of the process.
    return TRUE;
}

// The page index a step names: a number, or the first tab whose title
// begins with the text; -1 when no tab has it.
int PageOf(HWND sheet, const std::string& name)
{
    // Only a name made of digits alone is an index: "2" gives 2, while "2nd" is looked up among
    // the tabs. An empty name compares zero characters and so takes the first tab, if there is
    // one.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
        return std::atoi(name.c_str());
    HWND tabs = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    const int count = tabs ? static_cast<int>(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        char text[128] = {0};
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        // The tab control writes the title into this buffer, which works because the sheet belongs
        // to this process.
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        if (std::strncmp(text, name.c_str(), name.size()) == 0)
            return i;
    }
    std::fprintf(stderr, "no page \"%s\"\n", name.c_str());
    return -1;
}

// Lives on RunModule's stack. The title and steps are complete before the worker starts; failures
// is counted by the worker and read by RunModule once done is set.
struct Script {
    std::string title;
    std::vector<std::string> steps;
    HANDLE done;
    int failures;
};

// Works through the steps while the main thread runs the command or its message loop. Once done is
// set it keeps cancelling this process's windows for about five seconds; without that a modal
// command would not return, and the main thread would not reach its wait for done.
DWORD WINAPI RunSteps(void* p)
{
    auto* script = static_cast<Script*>(p);
    HWND target = WaitForOwnWindow(script->title.c_str());
    for (const std::string& step : script->steps) {
        // Without a window one failure is counted and the remaining steps are dropped; a find that
        // came up empty ends the script here at the next step.
        if (!target) {
            ++script->failures;
            break;
        }
        // The split is at the first '=', so an argument may contain more of them: "shot=a=b.bmp"
        // saves to "a=b.bmp". Without '=' the verb is the whole step, since substr up to npos
        // takes everything.
        const size_t eq = step.find('=');
        const std::string verb = step.substr(0, eq);
        const std::string arg = eq == std::string::npos ? std::string() : step.substr(eq + 1);
        ::Sleep(700); // let the window finish painting
        if (verb == "shot") {
            RECT r;
            ::GetWindowRect(target, &r);
            // The picture comes from the screen, not from the window itself, so whatever lies over
            // the target shows in it.
            if (SaveScreenRect(r, arg.c_str()))
                std::printf("saved %s\n", arg.c_str());
            else
                ++script->failures;
        } else if (verb == "next") {
            ::PostMessageA(target, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        } else if (verb == "page") {
            const int page = PageOf(target, arg);
            if (page >= 0)
                ::PostMessageA(target, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
            else
                ++script->failures;
        } else if (verb == "click") {
            // The click is posted because its handler may open a modal box; a sent click would
            // hold this thread until the box closed, and no later step could work on that box.
            HWND button = ::GetDlgItem(target, std::atoi(arg.c_str()));
            if (button)
                ::PostMessageA(button, BM_CLICK, 0, 0);
            else
                ++script->failures;
        } else if (verb == "type") {
            // The first colon ends the control ID, so "type=100:a:b" puts "a:b" into control 100.
            // The text is sent, not posted, because the temporary string must live until the
            // control has taken it.
            const size_t colon = arg.find(':');
            HWND item = colon == std::string::npos
                            ? nullptr
                            : ::GetDlgItem(target, std::atoi(arg.substr(0, colon).c_str()));
            if (item)
                ::SendMessageA(item, WM_SETTEXT, 0,
                               reinterpret_cast<LPARAM>(arg.substr(colon + 1).c_str()));
            else
                ++script->failures;
        } else if (verb == "command") {
            ::PostMessageA(target, WM_COMMAND, MAKEWPARAM(std::atoi(arg.c_str()), 0), 0);
        } else if (verb == "drop") {
            // A drop block is the header followed by a list of paths, each ended by a zero, with
            // one more zero after the last. The two extra bytes are these zeros, already cleared
            // by GMEM_ZEROINIT. The cleared fWide field marks the path as ANSI. The block is not
            // freed here: the window that handles WM_DROPFILES does that with DragFinish.
            HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + arg.size() + 2);
            auto* drop = static_cast<DROPFILES*>(::GlobalLock(block));
            drop->pFiles = sizeof(DROPFILES);
            std::memcpy(reinterpret_cast<char*>(drop + 1), arg.c_str(), arg.size());
            ::GlobalUnlock(block);
            ::PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
        } else if (verb == "find") {
            // The steps that follow work on this window instead of the earlier one.
            target = WaitForOwnWindow(arg.c_str());
        } else if (verb == "cancel") {
            ::PostMessageA(target, WM_COMMAND, IDCANCEL, 0);
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            ++script->failures;
        }
    }
    ::Sleep(500);
    ::SetEvent(script->done);
    // A modal command still running after its steps is cancelled.
    for (int i = 0; i < 10; ++i) {
        ::EnumWindows(&CancelOwnWindow, 0);
        ::Sleep(500);
    }
    return 0;
}

// Runs the command on the main thread while RunSteps works on its windows from a second one, then
// keeps dispatching messages until the steps are through.
int RunModule(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: vxsnap module ProgID command title step...\n");
        return 2;
    }
    wchar_t progId[128] = {0};
    ::MultiByteToWideChar(CP_ACP, 0, argv[2], -1, progId, 127);
    ::CoInitialize(nullptr);
    CLSID clsid;
    if (FAILED(::CLSIDFromProgID(progId, &clsid))) {
        std::fprintf(stderr, "%s is not registered\n", argv[2]);
        return 1;
    }
    Script script;
    script.title = argv[4];
    CParamList list;
    for (int i = 5; i < argc; ++i) {
        const char* arg = argv[i];
        const char* colon = std::strchr(arg, ':');
        const char* eq = std::strchr(arg, '=');
        // A colon before the first '=' marks a value: "int:12=5" sets key 12 to 5. In
        // "type=100:abc" the '=' comes first, so it is a step. A kind that is not known also goes
        // to the steps, where RunSteps reports it and counts a failure.
        if (colon && eq && colon < eq) {
            const std::string kind(arg, colon);
            const auto key = static_cast<uint16_t>(std::atoi(colon + 1));
            if (kind == "byte")
                list.SetByte(key, static_cast<uint8_t>(std::atoi(eq + 1)));
            else if (kind == "int")
                list.SetInt(key, std::atoi(eq + 1));
            else if (kind == "text")
                list.SetString(key, eq + 1);
            else
                script.steps.emplace_back(arg);
            continue;
        }
        script.steps.emplace_back(arg);
    }
    // The event is manual-reset and stays set, so the wait below ends even when the steps were
    // through before the command returned.
    script.done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    script.failures = 0;

    int rc = 1;
    {
        // The inner block makes sure the client is destroyed before CoUninitialize runs.
        CModuleClient client(clsid, IID_IDispatch);
        ClientBlock block = {};
        block.m_pszCaption = "Verdanix";
        if (!client.Create(&block)) {
            std::fprintf(stderr, "%s could not be created\n", argv[2]);
            return 1;
        }
        // The worker has to start before the call, because a modal command does not return until
        // its window is closed.
        HANDLE worker = ::CreateThread(nullptr, 0, &RunSteps, &script, 0, nullptr);
        // Base 0 lets the command be given in decimal or in hex: "16" and "0x10" are the same.
        client.Call(static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0)), client.BlockParam(),
                    &list, &client.m_block);
        // A modeless window lives on after the command: keep it running
        // until the steps are through.
        while (::MsgWaitForMultipleObjects(1, &script.done, FALSE, INFINITE, QS_ALLINPUT) ==
               WAIT_OBJECT_0 + 1) {
            MSG msg;
            // The queue is emptied completely, because MsgWaitForMultipleObjects does not wake
            // again for messages that were already there when the queue was last looked at.
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        client.Release();
        ::TerminateThread(worker, 0);
        ::CloseHandle(worker);
        // The count is final here, as RunSteps adds no failure after it has set done.
        rc = script.failures == 0 ? 0 : 1;
    }
    ::CoUninitialize();
    return rc;
}

// ---- the Explorer extension ---------------------------------------------------------

BOOL CALLBACK AddMenuWindow(HWND w, LPARAM lp)
{
    char cls[16] = {0};
    ::GetClassNameA(w, cls, sizeof cls);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == ::GetCurrentProcessId() && std::strcmp(cls, "#32768") == 0 && ::IsWindowVisible(w)) {
        RECT r;
        ::GetWindowRect(w, &r);
        // UnionRect ignores an empty rectangle, so starting from all zeros the first menu gives
        // its own bounds and not an area reaching to the screen's corner.
        RECT* all = reinterpret_cast<RECT*>(lp);
        ::UnionRect(all, all, &r);
    }
    return TRUE;
}

// saved starts as false and is read by RunExplorer after its wait for the worker, so a menu that
// never came up counts as a failure.
struct MenuShot {
    HWND owner;
    const char* path;
    bool saved;
};

// The key goes into the system's input and so reaches the foreground window; RunExplorer brings
// the menu's owner to the front for this.
void Key(BYTE key)
{
    ::keybd_event(key, 0, 0, 0);
    ::keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}

// While the context menu is up: its first item (the submenu) opened, the
// menus saved, the menu closed.
DWORD WINAPI ShootMenu(void* p)
{
    auto* shot = static_cast<MenuShot*>(p);
    ::Sleep(800);
    // The key takes the menu's first item, which is the suite's because RunExplorer has
    // QueryContextMenu insert at index 0.
    Key(VK_DOWN);
    ::Sleep(300);
    Key(VK_RIGHT);
    ::Sleep(900);
    RECT all = {0, 0, 0, 0};
    ::EnumWindows(&AddMenuWindow, reinterpret_cast<LPARAM>(&all));
    // The rectangle stays empty when no menu window was visible; then nothing is saved.
    if (!::IsRectEmpty(&all)) {
        ::InflateRect(&all, 8, 8);
        shot->saved = SaveScreenRect(all, shot->path);
    }
    ::PostMessageA(shot->owner, WM_CANCELMODE, 0, 0);
    // One Escape closes one menu level, so two cover the submenu and the menu below it if either
    // is still open.
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    return 0;
}

BOOL CALLBACK CollectPage(HPROPSHEETPAGE page, LPARAM value)
{
    reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(value)->push_back(page);
    // TRUE tells the caller that the page was taken.
    return TRUE;
}

// Keeps this thread's windows alive for the given time; a plain Sleep would leave their messages,
// painting included, unhandled.
void Pump(DWORD milliseconds)
{
    const DWORD end = ::GetTickCount() + milliseconds;
    // The signed difference also holds when the tick count wraps: end = 0x10 and now = 0xFFFFFFF0
    // leave 0x20, that is 32 ms.
    while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(20);
    }
}

int RunExplorer(int argc, char** argv)
{
    if (argc != 5 || (std::strcmp(argv[2], "menu") != 0 && std::strcmp(argv[2], "page") != 0)) {
        std::fprintf(stderr, "usage: vxsnap explorer menu|page PATH out.bmp\n");
        return 2;
    }
    ::CoInitialize(nullptr);
    ::InitCommonControls();
    int rc = 1;
    IShellExtInit* init = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_FoldermenuExtension, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IShellExtInit, reinterpret_cast<void**>(&init)))) {
        std::fprintf(stderr, "the Explorer extension is not registered\n");
        return 1;
    }
    CDropData data({argv[3]});
    // Anything but S_OK counts as switched off. S_FALSE is a success code too, so a test with
    // SUCCEEDED would let it through.
    if (init->Initialize(nullptr, &data, nullptr) != S_OK) {
        std::fprintf(stderr, "the Explorer extension is switched off\n");
    } else if (std::strcmp(argv[2], "menu") == 0) {
        IContextMenu* context = nullptr;
        init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&context));
        // Explorer's own items below the suite's.
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenuA(menu, MF_STRING, 1, "&Open");
        ::AppendMenuA(menu, MF_STRING, 2, "Open &with...");
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(menu, MF_STRING, 3, "Cu&t");
        ::AppendMenuA(menu, MF_STRING, 4, "&Copy");
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(menu, MF_STRING, 5, "P&roperties");
        // The extension may use the command IDs 100 to 200, which keeps them apart from the IDs 1
        // to 5 of the items above.
        if (context && SUCCEEDED(context->QueryContextMenu(menu, 0, 100, 200, CMF_NORMAL))) {
            // TrackPopupMenu needs an owner window; this one is a single pixel in size and is
            // never shown.
            HWND owner = ::CreateWindowExA(0, "STATIC", "vxsnap", WS_POPUP, 0, 0, 1, 1, nullptr,
                                           nullptr, nullptr, nullptr);
            ::SetForegroundWindow(owner);
            MenuShot shot = {owner, argv[4], false};
            // TrackPopupMenu does not return until the menu closes, so the thread that opens the
            // submenu and takes the picture must be running first. With TPM_RETURNCMD a chosen
            // item is only returned, not carried out.
            HANDLE worker = ::CreateThread(nullptr, 0, &ShootMenu, &shot, 0, nullptr);
            ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, 60, 60, 0, owner,
                             nullptr);
            ::WaitForSingleObject(worker, 10000);
            ::CloseHandle(worker);
            ::DestroyWindow(owner);
            if (shot.saved) {
                std::printf("saved %s\n", argv[4]);
                rc = 0;
            }
        }
        ::DestroyMenu(menu);
        if (context)
            context->Release();
    } else {
        IShellPropSheetExt* sheetExt = nullptr;
        init->QueryInterface(IID_IShellPropSheetExt, reinterpret_cast<void**>(&sheetExt));
        std::vector<HPROPSHEETPAGE> pages;
        if (sheetExt)
            sheetExt->AddPages(&CollectPage, reinterpret_cast<LPARAM>(&pages));
        if (!pages.empty()) {
            std::string name(argv[3]);
            // "C:\docs\a.txt" becomes "a.txt Properties". Without a separator npos + 1 wraps to 0
            // and the whole name is kept.
            name = name.substr(name.find_last_of("\\/") + 1) + " Properties";
            PROPSHEETHEADERA header = {};
            header.dwSize = sizeof header;
            // A modeless sheet returns its window at once, so the picture can be taken from this
            // thread without a worker.
            header.dwFlags = PSH_MODELESS | PSH_NOAPPLYNOW;
            header.pszCaption = name.c_str();
            header.nPages = static_cast<UINT>(pages.size());
            // These are page handles and not page structures, as PSH_PROPSHEETPAGE is not among
            // the flags.
            header.phpage = pages.data();
            HWND sheet = reinterpret_cast<HWND>(::PropertySheetA(&header));
            if (sheet && sheet != reinterpret_cast<HWND>(-1)) {
                ::SetWindowPos(sheet, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
                // The sheet is painted by messages of this thread, so they must be handled before
                // the screen is copied.
                Pump(2500);
                RECT r;
                ::GetWindowRect(sheet, &r);
                if (SaveScreenRect(r, argv[4])) {
                    std::printf("saved %s\n", argv[4]);
                    rc = 0;
                }
                ::DestroyWindow(sheet);
            }
        }
        if (sheetExt)
            sheetExt->Release();
    }
    init->Release();
    ::CoUninitialize();
    return rc;
}

BOOL CALLBACK CollectShellPage(HPROPSHEETPAGE page, LPARAM data)
{
    reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(data)->push_back(page);
    return TRUE;
}

int RunShellPage(const char* path, const char* out)
{
    ::CoInitialize(nullptr);
    int rc = 1;
    {
        CExplorerbridgeClient bridge;
        ClientBlock block = {};
        block.m_pszCaption = "Verdanix";
        if (!bridge.Create(&block)) {
            std::fprintf(stderr, "the Explorer bridge could not be created\n");
            return 1;
        }
        std::vector<HPROPSHEETPAGE> pages;
        CTextBufArray paths;
        std::string internal(path);
        // The bridge gets the path with '/' separators: "C:\a\b" goes in as "C:/a/b".
        for (char& c : internal)
            if (c == '\\')
                c = '/';
        paths.Add(CTextBuf(internal.c_str()));
        CParamList selection;
        CExplorerbridgeClient::SetPaths(selection, paths);
        // The callback and the address of pages travel as integers in the parameter list;
        // CollectShellPage turns the address back into the vector and appends to it.
        selection.SetInt(SHELLSELKEY_ADDPAGE, static_cast<int32_t>(reinterpret_cast<uintptr_t>(&CollectShellPage)));
        selection.SetInt(SHELLSELKEY_ADDPAGEDATA, static_cast<int32_t>(reinterpret_cast<uintptr_t>(&pages)));
        bridge.AddPages(selection);
        if (!pages.empty()) {
            PROPSHEETHEADERA header = {};
            header.dwSize = sizeof header;
            header.dwFlags = PSH_MODELESS;
            header.pszCaption = "Properties";
            header.nPages = static_cast<UINT>(pages.size());
            header.phpage = pages.data();
            HWND sheet = reinterpret_cast<HWND>(::PropertySheetA(&header));
            if (sheet) {
                const DWORD until = ::GetTickCount() + 1500;
                while (::GetTickCount() < until) {
                    MSG msg;
                    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                        ::TranslateMessage(&msg);
                        ::DispatchMessageA(&msg);
                    }
                    ::Sleep(20);
                }
                RECT r;
                ::GetWindowRect(sheet, &r);
                if (SaveScreenRect(r, out)) {
                    std::printf("saved %s\n", out);
                    rc = 0;
                }
                ::DestroyWindow(sheet);
            }
        } else {
            std::fprintf(stderr, "the Explorer bridge added no page for %s\n", path);
        }
        bridge.Release();
    }
    ::CoUninitialize();
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "module") == 0)
        return RunModule(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "explorer") == 0)
        return RunExplorer(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "shellpage") == 0)
        return RunShellPage(argv[2], argv[3]);
    // The modes with their own argument counts have been handled above; what is left takes exactly
    // a picture name and a file.
    if (argc != 3) {
        std::fprintf(stderr, "usage: vxsnap window|mainmenu|safemenu out.bmp\n"
                             "       vxsnap module ProgID command title step...\n"
                             "       vxsnap explorer menu|page PATH out.bmp\n"
                             "       vxsnap shellpage PATH out.bmp\n");
        return 2;
    }
    HWND service = nullptr;
    // The service window is looked for a hundred times with 100 ms between, so a main program that
    // is still starting has about ten seconds.
    for (int i = 0; i < 100 && !service; ++i) {
        ::EnumWindows(&FindService, reinterpret_cast<LPARAM>(&service));
        if (!service)
            ::Sleep(100);
    }
    if (!service) {
        std::fprintf(stderr, "the service window was not found\n");
        return 1;
    }
    // Thirty passes over three seconds also catch boxes that come up late and would otherwise
    // stand in the picture.
    for (int i = 0; i < 30; ++i) {
        ::EnumWindows(&PressErrorBox, 0);
        ::Sleep(100);
    }
    RECT r;
    bool ok;
    // The posted message has the form of a tray icon's callback: the icon's ID in wParam and the
    // mouse event in lParam. A left click on icon 32 is used for the window.
    if (std::strcmp(argv[1], "window") == 0) {
        ::PostMessageA(service, WM_USER + 10, 32, WM_LBUTTONUP);
        ::Sleep(2500);
        ::GetWindowRect(service, &r);
        ok = SaveScreenRect(r, argv[2]);
    } else {
        // A right click on icon 33 is used for the safe menu and on icon 32 for the main menu.
        const WPARAM icon = std::strcmp(argv[1], "safemenu") == 0 ? 33 : 32;
        ::SetCursorPos(600, 500);
        ::PostMessageA(service, WM_USER + 10, icon, WM_RBUTTONUP);
        ::Sleep(1500);
        ::GetWindowRect(::GetDesktopWindow(), &r);
        // The menu's own rectangle is not looked up; the desktop window's rectangle is saved
        // whole, and Escape closes the menu only after that.
        ok = SaveScreenRect(r, argv[2]);
        ::keybd_event(VK_ESCAPE, 0, 0, 0);
        ::keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    }
    return ok ? 0 : 1;
}
