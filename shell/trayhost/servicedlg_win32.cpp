/*
 * Turns buttons, menu items, hot keys, tray clicks and system messages into work for the core's
 * module clients. Commands that open a module mostly run inside Framed, which counts a busy period
 * and disables the window, so that a tray click arriving meanwhile gets a beep and not a second
 * command. A one-second timer adds missing tray icons and, when the core is idle, shows them and
 * matches the safe's picture to its state. OnMessage handles what is not a control command and
 * stores replies where Windows looks for them. Destroying the window ends the message loop, so
 * Exit stops the modules first.
 */
#include "shell/trayhost/servicedlg.h"

#include <cstdio>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/systools.h"
#include "shell/trayhost/serviceapp.h"
#include "shell/trayhost/trayhostres.h"

namespace {

void Beep100() { PlayTone(100, 100); }

struct ButtonIcon {
    int control;
    UINT icon;
};
// Pairs a button with its picture for DrawFlatButton. An owner-drawn button that is not listed
// gets its text only.
const ButtonIcon kButtonIcons[] = {
    {IDC_TRAYHOST_SAFE, IDI_TRAYHOST_SAFE},         {IDC_TRAYHOST_TRACEWIPE, IDI_TRAYHOST_TRACEWIPE},
    {IDC_TRAYHOST_LOCK, IDI_TRAYHOST_LOCK},         {IDC_TRAYHOST_OPTIONS, IDI_TRAYHOST_OPTIONS},
    {IDC_TRAYHOST_CLIPBOARD, IDI_TRAYHOST_CLIPBOARD}, {IDC_TRAYHOST_HELP, IDI_TRAYHOST_HELP},
    {IDC_TRAYHOST_WIZARD, IDI_TRAYHOST_WIZARD},     {IDC_TRAYHOST_SHREDDER, IDI_TRAYHOST_SHREDDER},
    {IDC_TRAYHOST_VAULTBOOK, IDI_TRAYHOST_VAULTBOOK},
};

// Each number is both a control id and a string id: Refresh loads string n into control n, so the
// two must be kept equal in the resources.
const int kLabels[] = {IDS_TRAYHOST_LABEL_SAFE, 1016, 1017, 1018, 1019, 1020, 1021, 1022,
                       IDS_TRAYHOST_LABEL_MAIL};

} // namespace

void (*CServiceDlg::s_pfnBeep)() = &Beep100;
void (*CServiceDlg::s_pfnTrackMenu)(CServiceDlg&, CBitmapMenu&, POINT) = &CServiceDlg::TrackMenu;

// Creates no window. The registered message numbers stay 0 until OnInitDialog, which is why
// OnMessage tests them against 0.
CServiceDlg::CServiceDlg(CServiceApp& app, HMODULE resources)
    : CBitmapDialog(resources, IDD_TRAYHOST_SERVICE, IDB_TRAYHOST_BACKGROUND), m_app(app),
      m_hBoldFont(nullptr), m_hUnderlineFont(nullptr), m_nTimer(0), m_nServiceMessage(0),
      m_nVaultbookShowMessage(0), m_nTaskbarCreatedMessage(0), m_pMenu(nullptr)
{
    // The user value carries this object's address; the static callbacks turn it back into a
    // pointer to reach OnTrayEvent.
    m_mainHandler = {&CServiceDlg::MainTrayCallback,
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), 0};
    m_safeHandler = {&CServiceDlg::SafeTrayCallback,
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), 0};
}

// The window is destroyed here, while this class's OnDestroy can still be reached by the virtual
// call. The icons follow, because the window and the tray use them until then.
CServiceDlg::~CServiceDlg()
{
    Destroy(); // the fonts go with the window (OnDestroy)
    for (auto& icon : m_icons)
        if (icon.second)
            ::DestroyIcon(icon.second);
}

// The cache key puts the id above the low byte and the size in it: id 200 at size 32 gives 200 *
// 256 + 32 = 51232, and at size 16 it gives 51216. The cache owns the handles, so callers must not
// destroy them.
HICON CServiceDlg::Icon(UINT id, int size)
{
    // One handle per picture and size for the window's lifetime (a shared
    // load would hand back the first size asked for).
    const uint32_t key = (static_cast<uint32_t>(id) << 8) | static_cast<uint32_t>(size & 0xFF);
    auto it = m_icons.find(key);
    if (it != m_icons.end())
        return it->second;
    HICON icon = static_cast<HICON>(
        ::LoadImageA(GetResources(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
    // A failed load is stored as null too, so it is not tried again; the destructor skips such
    // entries.
    m_icons[key] = icon;
    return icon;
}

// The tool buttons: flat, a 32x32 icon and the text beside it; a frame while
// pressed or focused, greyed text when disabled.
void CServiceDlg::DrawFlatButton(const DRAWITEMSTRUCT* dis)
{
    HDC dc = dis->hDC;
    RECT r = dis->rcItem;
    const bool pressed = (dis->itemState & ODS_SELECTED) != 0;
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    if (pressed)
        ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (dis->itemState & ODS_FOCUS)
        ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    // A button at least 34 pixels high has room for the 32-pixel icon with a pixel to spare above
    // and below; lower ones get the 16-pixel size. At height 40 the icon starts (40 - 32) / 2 = 4
    // pixels down.
    const int size = (r.bottom - r.top) >= 34 ? 32 : 16;
    HICON icon = nullptr;
    for (const ButtonIcon& b : kButtonIcons)
        if (b.control == static_cast<int>(dis->CtlID))
            icon = Icon(b.icon, size);
    // A pressed button draws its content one pixel to the right and down. With left edge 0 and a
    // 32-pixel icon, the text starts at 4 + 32 + 6 = 42, or at 43 when pressed.
    int x = r.left + 4 + (pressed ? 1 : 0);
    if (icon) {
        ::DrawIconEx(dc, x, r.top + (r.bottom - r.top - size) / 2 + (pressed ? 1 : 0), icon, size,
                     size, 0, nullptr, DI_NORMAL);
        x += size + 6;
    }
    char text[256] = {0};
    ::GetWindowTextA(dis->hwndItem, text, sizeof text - 1);
    RECT tr = {x, r.top + (pressed ? 1 : 0), r.right - 4, r.bottom + (pressed ? 1 : 0)};
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    // The drawing context does not bring the control's font along, so it is asked for and
    // selected; the previous font is put back before returning.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(
                                         ::SendMessageA(dis->hwndItem, WM_GETFONT, 0, 0)));
    ::DrawTextA(dc, text, -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
    ::SelectObject(dc, old);
}

// A dialog procedure's own return value only says whether the message was handled. The reply the
// sender reads goes into DWLP_MSGRESULT, so a refused log-off stores 0 there while *result is
// still TRUE.
void CServiceDlg::AnswerMessage(INT_PTR* result, LRESULT value)
{
    ::SetWindowLongPtrA(GetHandle(), DWLP_MSGRESULT, value);
    *result = TRUE;
}

// ---- creation and destruction ---------------------------------------------------

BOOL CServiceDlg::OnInitDialog()
{
    CBitmapDialog::OnInitDialog();
    HWND w = GetHandle();
    m_nServiceMessage = ::RegisterWindowMessageA("VerdanixServiceMsg");
    // This message is how a second start wakes the running program, so the window is given up if
    // it cannot be registered.
    if (!m_nServiceMessage) {
        ShowInternalError("SERVICE005: VerdanixServiceMessage could not be registered.");
        ::DestroyWindow(w);
        return FALSE;
    }
    m_nVaultbookShowMessage = ::RegisterWindowMessageA("VaultbookShowMsg");
    // Sent by the shell when the taskbar is (re)created, for example after
    // Explorer restarted: the icons have to be added again.
    m_nTaskbarCreatedMessage = ::RegisterWindowMessageA("TaskbarCreated");
    // The icons need the window handle for their notifications, so they are made here and not in
    // the constructor. They stay hidden until start-up or the timer shows them.
    CreateTrayIcons();

    ::SendMessageA(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Icon(IDI_TRAYHOST_MAIN, 32)));
    ::SendMessageA(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon(IDI_TRAYHOST_MAIN, 16)));

    LOGFONTA lf;
    ZeroMemory(&lf, sizeof lf);
    // A negative height asks for a character height of 12 units, not a cell height. The same
    // record is used again below, so the underlined font is bold as well.
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
    m_hBoldFont = ::CreateFontIndirectA(&lf);
    lf.lfUnderline = TRUE;
    m_hUnderlineFont = ::CreateFontIndirectA(&lf);
    if (HWND version = GetItem(IDC_TRAYHOST_VERSION))
        ::SendMessageA(version, WM_SETFONT, reinterpret_cast<WPARAM>(m_hBoldFont), FALSE);

    // The tool buttons draw their icons themselves (DrawFlatButton).
    return TRUE;
}

// Runs while the window handle is still valid, which KillTimer needs in order to stop the timer.
void CServiceDlg::OnDestroy()
{
    KillTimer();
    m_mainIcon.Hide();
    m_safeIcon.Hide();
    if (m_hBoldFont)
        ::DeleteObject(m_hBoldFont);
    if (m_hUnderlineFont)
        ::DeleteObject(m_hUnderlineFont);
    // Cleared so that a later call does not delete the fonts twice.
    m_hBoldFont = m_hUnderlineFont = nullptr;
    // Boxes shown from now on have no owner.
    if (GetMainWindowHandle() == GetHandle())
        SetMainWindowHandle(nullptr);
    // The program's message loop ends with its window.
    ::PostQuitMessage(0);
}

// Stops a running timer first, so calling it again restarts the one-second interval.
void CServiceDlg::StartTimer()
{
    KillTimer();
    m_nTimer = ::SetTimer(GetHandle(), SERVICE_TIMER, 1000, nullptr);
}

void CServiceDlg::KillTimer()
{
    if (m_nTimer && GetHandle())
        ::KillTimer(GetHandle(), m_nTimer);
    m_nTimer = 0;
}

// ---- tray icons -------------------------------------------------------------------

// Creates one tray icon (the shell's record kept even when the shell refuses
// it), hidden unless shown is set.
void CServiceDlg::CreateTrayIcon(UINT id, HICON icon, bool shown)
{
    // Both icons share this path and differ in picture, tip text, id and handler. Without a given
    // picture the safe icon starts as closed, and the timer corrects it later.
    const bool main = id == TRAYICON_MAIN;
    CSystemTray& tray = main ? m_mainIcon : m_safeIcon;
    if (!icon)
        icon = Icon(main ? IDI_TRAYHOST_MAIN : IDI_TRAYHOST_SAFECLOSED, 16);
    tray.Create(GetHandle(), WM_SERVICE_TRAYNOTIFY,
                LoadResString(main ? IDS_TRAYHOST_CAPTION : IDS_TRAYHOST_SAFETIP).GetText(), icon,
                id, main ? &m_mainHandler : &m_safeHandler);
    if (!shown)
        tray.Hide();
}

// Called every second by the timer, so it does nothing for an icon that already has its window.
void CServiceDlg::CreateTrayIcons()
{
    if (!GetHandle())
        return;
    if (!m_mainIcon.GetWindow())
        CreateTrayIcon(TRAYICON_MAIN, nullptr, false);
    if (!m_safeIcon.GetWindow())
        CreateTrayIcon(TRAYICON_SAFE, nullptr, false);
}

// Visibility and picture are read before Remove, since the icon is then created afresh from them.
// With keepShown false both come back hidden, and OnTimer shows them at its next idle tick.
void CServiceDlg::ReAddTrayIcons(bool keepShown)
{
    for (UINT id : {static_cast<UINT>(TRAYICON_MAIN), static_cast<UINT>(TRAYICON_SAFE)}) {
        CSystemTray& tray = id == TRAYICON_MAIN ? m_mainIcon : m_safeIcon;
        const bool shown = keepShown && tray.IsCreated() && !tray.IsHidden();
        const HICON icon = tray.Record().hIcon;
        tray.Remove();
        CreateTrayIcon(id, icon, shown);
    }
}

// Missing icons are created even while the core is busy; the rest waits for idleness. That keeps
// the timer from replacing the working picture ToggleSafe sets during its busy period.
void CServiceDlg::OnTimer()
{
    CreateTrayIcons();
    CServiceCore& core = m_app.m_core;
    if (!core.IsIdle())
        return;
    if (m_mainIcon.IsHidden())
        m_mainIcon.Show();
    if (core.m_safe.IsConnected()) {
        const uint32_t state = core.SafeState();
        // Any state but 0 shows the open picture, so a safe that is working (10) does not look
        // closed.
        m_safeIcon.SetIcon(Icon(state != 0 ? IDI_TRAYHOST_SAFEOPEN : IDI_TRAYHOST_SAFECLOSED, 16));
        if (m_safeIcon.IsHidden())
            m_safeIcon.Show();
    }
}

uint32_t CServiceDlg::MainTrayCallback(uint32_t code, uint32_t, uint32_t user, uint32_t)
{
    reinterpret_cast<CServiceDlg*>(static_cast<uintptr_t>(user))->OnTrayEvent(TRAYICON_MAIN, code);
    return 0;
}

uint32_t CServiceDlg::SafeTrayCallback(uint32_t code, uint32_t, uint32_t user, uint32_t)
{
    reinterpret_cast<CServiceDlg*>(static_cast<uintptr_t>(user))->OnTrayEvent(TRAYICON_SAFE, code);
    return 0;
}

// The main icon reacts to a single left click, the safe icon to a double click only, so one stray
// click does not open or close the safe. While the core is busy these events just beep; other
// mouse events are ignored.
void CServiceDlg::OnTrayEvent(UINT icon, uint32_t event)
{
    const bool idle = m_app.m_core.IsIdle() != 0;
    if (icon == TRAYICON_MAIN) {
        if (event == TRAYEVENT_LBUTTONUP || event == TRAYEVENT_LBUTTONDBLCLK) {
            if (idle)
                RunCommand(IDM_SHOW);
            else
                s_pfnBeep();
        } else if (event == TRAYEVENT_RBUTTONUP) {
            if (idle)
                ShowMainMenu();
            else
                s_pfnBeep();
        }
    } else {
        if (event == TRAYEVENT_LBUTTONDBLCLK) {
            if (idle)
                RunCommand(IDM_SAFE_TOGGLE);
            else
                s_pfnBeep();
        } else if (event == TRAYEVENT_RBUTTONUP) {
            if (idle)
                ShowSafeMenu();
            else
                s_pfnBeep();
        }
    }
}

// ---- menus ------------------------------------------------------------------------

void CServiceDlg::BuildSafeMenu(CBitmapMenu& menu)
{
    // Used alone and as a part of the main menu. State 0 gives one item to open, state 1 gives
    // close and explore, and any other state, such as 10, adds nothing.
    CServiceCore& core = m_app.m_core;
    if (!core.m_safe.IsConnected())
        return;
    const uint32_t state = core.m_safe.GetState();
    if (state == 0) {
        menu.AppendItem(IDM_SAFE_TOGGLE, LoadResString(IDS_TRAYHOST_SAFE_OPEN).GetText(),
                        Icon(IDI_TRAYHOST_SAFE, 32));
    } else if (state == 1) {
        menu.AppendItem(IDM_SAFE_TOGGLE, LoadResString(IDS_TRAYHOST_SAFE_CLOSE).GetText(),
                        Icon(IDI_TRAYHOST_SAFE, 32));
        menu.AppendItem(IDM_SAFE_EXPLORE, LoadResString(IDS_TRAYHOST_MENU_EXPLORE).GetText(),
                        Icon(IDI_TRAYHOST_EXPLORE, 32));
    }
}

void CServiceDlg::BuildMainMenu(CBitmapMenu& menu)
{
    CServiceCore& core = m_app.m_core;
    auto item = [&](UINT command, UINT text, UINT icon) {
        menu.AppendItem(command, LoadResString(text).GetText(), Icon(icon, 32));
    };
    if (m_app.IsDebugMode()) {
        menu.AppendItem(IDM_DEBUGINFO, "Debug", nullptr);
        menu.AppendSeparator();
    }
    if (!(core.m_config.IsConnected() && core.m_config.IsWelcomeInitComplete())) {
        // The object is created without a client block and released at once, just to learn whether
        // the wizard exists. The item is left out when it does not.
        RoleClient<CWelcomeClient> welcome(ROLE_WELCOME);
        if (welcome.CreateObject()) {
            welcome.Release();
            item(IDM_WELCOME, IDS_TRAYHOST_MENU_WELCOME, IDI_TRAYHOST_WELCOME);
            menu.AppendSeparator();
        }
    }
    // The default item below is set by command and not by position, so the optional items above do
    // not shift it.
    item(IDM_SHOW, IDS_TRAYHOST_MENU_SHOW, IDI_TRAYHOST_SHOW);
    ::SetMenuDefaultItem(menu.GetHandle(), IDM_SHOW, FALSE);
    BuildSafeMenu(menu);
    // Tracewipe, wizard and shredder are listed without a connection test, because
    // RunModuleProgram first tries a separate program for them.
    item(IDM_TRACEWIPE, IDS_TRAYHOST_MENU_TRACEWIPE, IDI_TRAYHOST_TRACEWIPE);
    if (core.m_deskbolt.IsConnected())
        item(IDM_LOCK, IDS_TRAYHOST_MENU_LOCK, IDI_TRAYHOST_LOCK);
    if (core.m_clipboard.IsConnected())
        menu.AppendItem(IDM_CLIPBOARD, ClipboardText().GetText(), Icon(IDI_TRAYHOST_CLIPBOARD, 32));
    item(IDM_WIZARD, IDS_TRAYHOST_MENU_WIZARD, IDI_TRAYHOST_WIZARD);
    item(IDM_SHREDDER, IDS_TRAYHOST_MENU_SHREDDER, IDI_TRAYHOST_SHREDDER);
    if (core.m_vaultbook.IsConnected())
        item(IDM_VAULTBOOK, IDS_TRAYHOST_MENU_VAULTBOOK, IDI_TRAYHOST_VAULTBOOK);
    item(IDM_OPTIONS, IDS_TRAYHOST_MENU_OPTIONS, IDI_TRAYHOST_OPTIONS);
    menu.AppendSeparator();
    item(IDM_EXIT, IDS_TRAYHOST_MENU_EXIT, IDI_TRAYHOST_EXIT);
}

void CServiceDlg::TrackMenu(CServiceDlg& dialog, CBitmapMenu& menu, POINT point)
{
    // Windows closes a tray menu on a click elsewhere only if its owner is the foreground window;
    // the empty message posted afterwards completes the switch so that the next menu opens
    // properly.
    HWND w = dialog.GetHandle();
    ::SetForegroundWindow(w);
    ::TrackPopupMenu(menu.GetHandle(), TPM_RIGHTBUTTON, point.x, point.y, 0, w, nullptr);
    ::PostMessageA(w, WM_NULL, 0, 0);
}

void CServiceDlg::ShowMenu(CBitmapMenu& menu)
{
    POINT point;
    ::GetCursorPos(&point);
    RECT desktop;
    ::GetClientRect(::GetDesktopWindow(), &desktop);
    // Keeps the menu at least 26 pixels above the bottom of the desktop: on one 768 high, a click
    // at 760 is moved up to 742.
    if (point.y > desktop.bottom - 26)
        point.y = desktop.bottom - 26;
    // Owner-drawn menu items send their measure and draw messages to this window. OnMessage passes
    // them on through m_pMenu, which is valid only while the local menu object of the caller is
    // being tracked.
    m_pMenu = &menu;
    s_pfnTrackMenu(*this, menu, point);
    m_pMenu = nullptr;
}

void CServiceDlg::ShowMainMenu()
{
    CBitmapMenu menu;
    menu.Attach(::CreatePopupMenu());
    menu.SetPicture(::LoadBitmapA(GetResources(), MAKEINTRESOURCEA(IDB_TRAYHOST_MENUSTRIP)));
    menu.SetStrip(22, 205);
    menu.SetStripColour(0);
    BuildMainMenu(menu);
    ShowMenu(menu);
}

void CServiceDlg::ShowSafeMenu()
{
    CBitmapMenu menu;
    menu.Attach(::CreatePopupMenu());
    menu.SetPicture(::LoadBitmapA(GetResources(), MAKEINTRESOURCEA(IDB_TRAYHOST_SAFESTRIP)));
    menu.SetStrip(22, 32);
    menu.SetStripColour(0);
    BuildSafeMenu(menu);
    ShowMenu(menu);
}

// ---- commands ---------------------------------------------------------------------

template <class F> void CServiceDlg::Framed(bool raise, F action)
{
    // The order matters: the period is counted before the window is disabled, and idleness is
    // tested after it is given back. A count going 0, 1, 0 enables the window again; with 1, 2, 1
    // it stays disabled, so an inner frame leaves the enabling to the outer one.
    CServiceCore& core = m_app.m_core;
    HWND w = GetHandle();
    core.BeginBusy();
    ::EnableWindow(w, FALSE);
    action();
    core.EndBusy();
    if (core.IsIdle()) {
        ::EnableWindow(w, TRUE);
        // A window hidden in the tray is not raised.
        if (raise && ::IsWindowVisible(w))
            ::BringWindowToTop(w);
    }
}

void CServiceDlg::ShowAndActivate()
{
    HWND w = GetHandle();
    ::ShowWindow(w, SW_SHOWNORMAL);
    ::SetForegroundWindow(w);
}

// The note appears only for state 1 and comes before the window disappears. Hiding leaves the safe
// open.
void CServiceDlg::HideWithNote()
{
    CServiceCore& core = m_app.m_core;
    if (core.m_safe.IsConnected() && core.m_safe.GetState() == 1)
        core.m_groundwork.MessageBox(LoadResString(IDS_TRAYHOST_SAFEREMAINSOPEN).GetText(),
                                     "Service_SafeRemainsOpen");
    ::ShowWindow(GetHandle(), SW_HIDE);
}

void CServiceDlg::ToggleSafe()
{
    CServiceCore& core = m_app.m_core;
    if (!core.m_safe.IsConnected())
        return;
    const bool open = core.m_safe.GetState() == 1;
    // Shows a working picture during the toggle, chosen by the direction it is about to take.
    m_safeIcon.SetIcon(Icon(open ? IDI_TRAYHOST_SAFEWORK1 : IDI_TRAYHOST_SAFEWORK2, 16));
    core.m_safe.ToggleOpen();
    // The state is read again because the toggle may have been cancelled or have failed; the
    // picture follows the result and not the request.
    const bool openNow = core.m_safe.GetState() == 1;
    m_safeIcon.SetIcon(Icon(openNow ? IDI_TRAYHOST_SAFEOPEN : IDI_TRAYHOST_SAFECLOSED, 16));
    Refresh();
}

// Prefers a separate program in the host folder, such as "Wizard.exe" for IDM_WIZARD, and returns
// without a busy period once it has started. If the file is missing or does not start, the
// connected module runs inside this process.
void CServiceDlg::RunModuleProgram(UINT command)
{
    // Anything but the first two commands means the shredder, so the caller must pass only the
    // three module commands.
    const char* name = command == IDM_TRACEWIPE ? "Tracewipe"
                       : command == IDM_WIZARD  ? "Wizard"
                                                : "Shredder";
    CTextBuf program = GetHostFolder();
    program += name;
    program += ".exe";
    if (FileExists(program) && RunProgram(program.GetText(), "/suite", nullptr) == ST_OK)
        return;
    CServiceCore& core = m_app.m_core;
    Framed(true, [&] {
        HWND w = GetHandle();
        const bool hide = command == IDM_WIZARD ||
                          (command == IDM_TRACEWIPE && !IsNt5(GetOsVersionCode()));
        // Remembered so that a window that was already hidden is not shown afterwards.
        const bool wasVisible = ::IsWindowVisible(w) != 0;
        if (hide && wasVisible)
            ::ShowWindow(w, SW_HIDE);
        if (command == IDM_TRACEWIPE) {
            if (core.m_tracewipe.IsConnected())
                core.m_tracewipe.RunWithText("", nullptr);
        } else if (command == IDM_WIZARD) {
            if (core.m_wizard.IsConnected())
                core.m_wizard.Show(nullptr);
        } else if (core.m_shredderUI.IsConnected()) {
            core.m_shredderUI.Show(0, "");
        }
        if (hide && wasVisible)
            ::ShowWindow(w, SW_SHOW);
    });
}

// The settings module is connected for this one call and released afterwards, unlike the clients
// created in Service_Init.
void CServiceDlg::RunSettings()
{
    CServiceCore& core = m_app.m_core;
    Framed(true, [&] {
        ClientBlock block;
        ZeroMemory(&block, sizeof block);
        block.m_wLanguage = core.m_block.m_wLanguage;
        block.m_wSubLanguage = core.m_block.m_wSubLanguage;
        block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetMainWindowHandle()));
        if (!core.m_optionsdesk.CreateWithClient(&block)) {
            ShowDllLoadError("Optionsdesk");
            // Leaves the lambda only, so Framed still ends the busy period and Refresh still runs.
            return;
        }
        HWND w = GetHandle();
        const bool hide = !IsNt5(GetOsVersionCode()) && ::IsWindowVisible(w);
        if (hide)
            ::ShowWindow(w, SW_HIDE);
        core.m_optionsdesk.Show("");
        if (hide)
            ::ShowWindow(w, SW_SHOW);
        core.m_optionsdesk.Release();
    });
    // The settings may have changed what the labels and buttons should show, so they are set again
    // and the whole window is repainted.
    Refresh();
    ::InvalidateRect(GetHandle(), nullptr, TRUE);
}

void CServiceDlg::ShowDebugInfo()
{
    CTextBuf text("Debug information\n\nDebug Mode = ");
    text += m_app.IsDebugMode() ? "TRUE" : "FALSE";
    text += "\nSafe open = ";
    // Uses a client of its own and not core.m_safe. FALSE is shown both for a closed safe and when
    // this client cannot be created.
    RoleClient<CSafeClient> safe(ROLE_SAFE);
    bool open = false;
    if (safe.CreateWithClient(&m_app.m_core.m_block)) {
        open = safe.GetState() == 1;
        safe.Release();
    }
    text += open ? "TRUE" : "FALSE";
    text += "\n";
    m_app.m_core.m_groundwork.MessageBox(text.GetText(), "");
}

// Does not test for idleness itself; OnTrayEvent and HotSafe do so before they call it. Unknown
// commands are ignored.
void CServiceDlg::RunCommand(UINT command)
{
    CServiceCore& core = m_app.m_core;
    switch (command) {
    case IDM_ABOUT:
        core.m_groundwork.ShowAbout();
        break;
    case IDM_SHOW:
        ShowAndActivate();
        break;
    case IDM_DEBUGINFO:
        ShowDebugInfo();
        break;
    case IDM_EXIT:
        Exit();
        break;
    case IDM_SAFE_TOGGLE:
        Framed(true, [&] { ToggleSafe(); });
        break;
    case IDM_CLIPBOARD:
        Framed(true, [&] {
            if (core.m_clipboard.IsConnected())
                core.m_clipboard.RunHotKeyAction();
            Refresh();
        });
        break;
    case IDM_LOCK:
        // Counts its period without Framed. Deskbolt state 1 makes IsIdle fail, so if it still
        // holds when Lock returns, Framed would leave the window disabled.
        core.BeginBusy();
        if (core.m_deskbolt.IsConnected())
            core.m_deskbolt.Lock();
        core.EndBusy();
        break;
    case IDM_VAULTBOOK:
        // No raising here, so that this window is not put on top of the vaultbook window just
        // opened.
        Framed(false, [&] {
            if (core.m_vaultbook.IsConnected())
                core.m_vaultbook.Show();
        });
        break;
    case IDM_SAFE_EXPLORE:
        Framed(true, [&] {
            if (core.m_safe.IsConnected())
                core.m_safe.ShowDrive();
        });
        break;
    case IDM_WELCOME:
        Framed(true, [&] { core.RunWelcome(); });
        break;
    case IDM_OPTIONS:
        RunSettings();
        break;
    case IDM_TRACEWIPE:
    case IDM_WIZARD:
    case IDM_SHREDDER:
        RunModuleProgram(command);
        break;
    default:
        break;
    }
}

// Returns true only after the window is gone. A refusal, or a "no" to the question, ends the busy
// period, enables the window again and returns false.
bool CServiceDlg::Exit()
{
    CServiceCore& core = m_app.m_core;
    if (!core.IsIdle())
        return false;
    HWND w = GetHandle();
    core.BeginBusy();
    ::EnableWindow(w, FALSE);
    if (core.m_groundwork.Question(LoadResString(IDS_TRAYHOST_EXITQUESTION).GetText(), 1,
                                   "Service_Exit") != 0) {
        // The result is not used: IsQuiet decides, as it also takes the lock and a running
        // tracewipe into account.
        core.CanExit();
        if (core.IsQuiet()) {
            // The modules are stopped while the window still exists, since it is their owner.
            // Destroy then leads to OnDestroy, which posts the quit message.
            m_app.Stop();
            core.EndBusy();
            KillTimer();
            Destroy();
            return true;
        }
        core.m_groundwork.MessageBox(LoadResString(IDS_TRAYHOST_CANNOTEXIT).GetText(), "");
    }
    core.EndBusy();
    ::EnableWindow(w, TRUE);
    return false;
}

// Names what the action would do: decrypt or encrypt when a selection is remembered, and a neutral
// text otherwise or without the module.
CTextBuf CServiceDlg::ClipboardText()
{
    CClipboardClient& clip = m_app.m_core.m_clipboard;
    if (clip.IsConnected() && clip.IsSelectionRemembered() == 1)
        return LoadResString(clip.IsClipboardEncrypted() == 1 ? IDS_TRAYHOST_CLIP_DECRYPT
                                                              : IDS_TRAYHOST_CLIP_ENCRYPT);
    return LoadResString(IDS_TRAYHOST_CLIP_ACTION);
}

void CServiceDlg::SetClipboardButtonText()
{
    SetItemText(IDC_TRAYHOST_CLIPBOARD, ClipboardText().GetText());
}

// Can be called with any set of modules connected: the buttons of missing ones are hidden, so
// calling it again after a change brings the window up to date.
void CServiceDlg::Refresh()
{
    CServiceCore& core = m_app.m_core;
    for (int id : kLabels)
        SetItemText(id, LoadResString(static_cast<unsigned>(id)).GetText());
    const bool safe = core.m_safe.IsConnected() != 0;
    ShowItem(IDC_TRAYHOST_SAFELABEL, true);
    SetItemText(IDC_TRAYHOST_SAFE,
                LoadResString(safe && core.m_safe.GetState() == 1 ? IDS_TRAYHOST_SAFE_CLOSE
                                                                  : IDS_TRAYHOST_SAFE_OPEN)
                    .GetText());
    for (int id : {IDC_TRAYHOST_SAFE, IDC_TRAYHOST_TRACEWIPE, IDC_TRAYHOST_LOCK,
                   IDC_TRAYHOST_SHREDDER, IDC_TRAYHOST_VAULTBOOK})
        if (HWND control = GetItem(id))
            ::EnableWindow(control, TRUE);
    SetClipboardButtonText();
    char version[256];
    std::snprintf(version, sizeof version, "Version %i (%s)\n%s", 3,
                  LoadResString(IDS_TRAYHOST_VERSIONNAME).GetText(), "Release 5");
    SetItemText(IDC_TRAYHOST_VERSION, version);
    ShowItem(IDC_TRAYHOST_SAFE, safe);
    ShowItem(IDC_TRAYHOST_LOCK, core.m_deskbolt.IsConnected() != 0);
    ShowItem(IDC_TRAYHOST_CLIPBOARD, core.m_clipboard.IsConnected() != 0);
    ShowItem(IDC_TRAYHOST_VAULTBOOK, core.m_vaultbook.IsConnected() != 0);
    if (HWND w = GetHandle())
        ::UpdateWindow(w);
}

// ---- messages ---------------------------------------------------------------------

BOOL CServiceDlg::OnCommand(int id, int, HWND)
{
    // Button clicks run without an idle check because Framed disables the window, and with it the
    // buttons, while a command is running.
    CServiceCore& core = m_app.m_core;
    switch (id) {
    case IDC_TRAYHOST_SAFE: RunCommand(IDM_SAFE_TOGGLE); Refresh(); return TRUE;
    case IDC_TRAYHOST_TRACEWIPE: RunCommand(IDM_TRACEWIPE); Refresh(); return TRUE;
    case IDC_TRAYHOST_LOCK: RunCommand(IDM_LOCK); Refresh(); return TRUE;
    case IDC_TRAYHOST_OPTIONS: RunCommand(IDM_OPTIONS); Refresh(); return TRUE;
    case IDC_TRAYHOST_CLIPBOARD: RunCommand(IDM_CLIPBOARD); Refresh(); return TRUE;
    case IDC_TRAYHOST_WIZARD: RunCommand(IDM_WIZARD); Refresh(); return TRUE;
    case IDC_TRAYHOST_SHREDDER: RunCommand(IDM_SHREDDER); Refresh(); return TRUE;
    case IDC_TRAYHOST_VAULTBOOK: RunCommand(IDM_VAULTBOOK); Refresh(); return TRUE;
    case IDC_TRAYHOST_HELP: core.m_groundwork.ShowHelp("IDH_INDEX", ""); return TRUE;
    case IDC_TRAYHOST_HIDE: ::ShowWindow(GetHandle(), SW_HIDE); return TRUE;
    case IDC_TRAYHOST_UPDATE: core.m_groundwork.OpenUpdatePage(); return TRUE;
    case IDC_TRAYHOST_MAIL:
        // Only counts a busy period; the window stays enabled during this call.
        core.BeginBusy();
        core.m_groundwork.MailSupport();
        core.EndBusy();
        return TRUE;
    case IDC_TRAYHOST_EXIT: RunCommand(IDM_EXIT); return TRUE;
    case IDCANCEL: HideWithNote(); return TRUE; // Esc, as the close box
    case IDOK: return TRUE;                       // Enter does not end the window
    default:
        // Menu choices arrive here with their command number. A new command has to lie between
        // IDM_ABOUT and IDM_SHREDDER, or it will not reach RunCommand.
        if (id >= IDM_ABOUT && id <= IDM_SHREDDER) {
            RunCommand(static_cast<UINT>(id));
            return TRUE;
        }
        return FALSE;
    }
}

BOOL CServiceDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    CServiceCore& core = m_app.m_core;
    // Registered messages get their numbers at run time, so they cannot be case labels. The test
    // against 0 keeps a failed registration from matching WM_NULL, whose number is 0.
    if (message == m_nServiceMessage && message != 0) {
        // A second start sent this. While a command is running the request is answered but has no
        // other effect.
        if (core.IsIdle()) {
            ShowAndActivate();
            ReAddTrayIcons(false); // made anew, hidden until the timer shows them
        }
        AnswerMessage(result, 0);
        return TRUE;
    }
    if (message == m_nVaultbookShowMessage && message != 0) {
        if (core.m_vaultbook.IsConnected())
            core.m_vaultbook.Show();
        return FALSE;
    }
    if (message == m_nTaskbarCreatedMessage && message != 0) {
        // A new taskbar has lost the icons, so they are added again and those that were visible
        // stay visible.
        ReAddTrayIcons(true);
        return FALSE;
    }
    // On low battery the safe and the vaultbook are closed as for an exit, but the program goes on
    // running whatever the result.
    if (message == WM_POWERBROADCAST && wParam == PBT_APMBATTERYLOW) {
        core.CanExit();
        return FALSE;
    }
    // The sender asks for a hook handle and reads it from the message result, so it has to go
    // through AnswerMessage.
    if (m_app.m_hotKeys.IsGetHookMessage(message)) {
        AnswerMessage(result, reinterpret_cast<LRESULT>(m_app.m_hotKeys.GetHookFor(message)));
        return TRUE;
    }
    if (m_app.m_hotKeys.IsHotKeyMessage(message)) {
        // wParam identifies the key, which is looked up in the table BuildHotKeyTable filled.
        DispatchHotKey(m_app.m_hotKeyTable, static_cast<uint32_t>(wParam));
        AnswerMessage(result, 0);
        return TRUE;
    }
    switch (message) {
    case WM_SERVICE_TRAYNOTIFY:
        // Both icons use one message with their id in wParam. The main icon is asked first, and
        // the safe icon gets what it did not take.
        if (!m_mainIcon.Translate(static_cast<UINT>(wParam), static_cast<UINT>(lParam)))
            m_safeIcon.Translate(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
        AnswerMessage(result, 0);
        return TRUE;
    case WM_TIMER:
        if (wParam == SERVICE_TIMER) {
            OnTimer();
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    // The close box only hides the window; destroying it would end the message loop and the
    // program.
    case WM_CLOSE:
        HideWithNote();
        *result = TRUE;
        return TRUE;
    case WM_SIZE:
        // Minimising hides the window too, so it goes back to the tray and leaves no taskbar
        // button.
        if (wParam == SIZE_MINIMIZED)
            ::ShowWindow(GetHandle(), SW_HIDE);
        return FALSE;
    case WM_ACTIVATEAPP:
        // The clipboard or the remembered selection may have changed while another program was
        // active, so the button text is worked out again.
        SetClipboardButtonText();
        return FALSE;
    case WM_QUERYENDSESSION:
        // FALSE here tells Windows that this program refuses the log-off.
        AnswerMessage(result, core.CanEndSession() ? TRUE : FALSE);
        return TRUE;
    case WM_ENDSESSION:
        // wParam is 0 when the session goes on after all; OnEndSession then gives back the period
        // counted during the query.
        core.OnEndSession(wParam != 0);
        AnswerMessage(result, 0);
        return TRUE;
    case WM_HELP:
        core.m_groundwork.ShowHelp("IDH_INDEX", "");
        *result = TRUE;
        return TRUE;
    case WM_QUERYDRAGICON:
        AnswerMessage(result, reinterpret_cast<LRESULT>(Icon(IDI_TRAYHOST_MAIN, 32)));
        return TRUE;
    case WM_PAINT:
        // Draws the icon centred when the minimised window has to paint itself; the added 1 rounds
        // up, so a client width of 37 with a 32-pixel icon gives (37 - 32 + 1) / 2 = 3. Otherwise
        // painting is left to the base handling.
        if (::IsIconic(GetHandle())) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(GetHandle(), &ps);
            RECT r;
            ::GetClientRect(GetHandle(), &r);
            const int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
            ::DrawIcon(dc, (r.right - cx + 1) / 2, (r.bottom - cy + 1) / 2,
                       Icon(IDI_TRAYHOST_MAIN, 32));
            ::EndPaint(GetHandle(), &ps);
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Menu items can be measured only while ShowMenu has a menu set; at other times the
        // message is left unhandled.
        if (mis->CtlType == ODT_MENU && m_pMenu) {
            m_pMenu->MeasureItem(mis);
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (dis->CtlType == ODT_MENU && m_pMenu) {
            m_pMenu->DrawItem(dis);
            *result = TRUE;
            return TRUE;
        }
        // The tool buttons are owner-drawn, so each change of press, focus or enabled state comes
        // here to be painted.
        if (dis->CtlType == ODT_BUTTON) {
            DrawFlatButton(dis);
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}
