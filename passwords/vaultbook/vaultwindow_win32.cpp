#include "passwords/vaultbook/vaultwindow.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/dlgtext.h"
#include "common/langres.h"
#include "common/memtools.h"
#include "common/protocol/keybridge.h"
#include "common/protocol/vaultbook.h"
#include "passwords/vaultbook/vaultbookres.h"
#include "passwords/vaultbook/vaultentrydlg.h"

static_assert(int(VAULTENTRYDLG_CANCELLED) == int(VAULTEDIT_UNCHANGED) &&
                  int(VAULTENTRYDLG_CHANGED) == int(VAULTEDIT_CHANGED) &&
                  int(VAULTENTRYDLG_RETITLED) == int(VAULTEDIT_RESORT) &&
                  int(VAULTENTRYDLG_DELETE) == int(VAULTEDIT_DELETE),
              "the entry dialog answers the password list's edit callback");

namespace {

const char kSection[] = "\\Vaultbook";
const char kDialogX[] = "DialogX";
const char kDialogY[] = "DialogY";
const char kPwIntoClipboard[] = "Vaultbook_PwIntoClipboard";
const char kUsernameIntoClipboard[] = "Vaultbook_UsernameIntoClipboard";
const char kPwFromClipboard[] = "Vaultbook_PwFromClipboard";
const char kHelpTopic[] = "IDH_VAULTBOOK";

// Keys of the parameter list handed to the list's callbacks.
enum : uint16_t { LISTPARAM_BLOCK = 1, LISTPARAM_WINDOW = 60 };

const int kButtonIds[3] = {IDC_VAULTBOOK_NEW, IDC_VAULTBOOK_DELETE, IDC_VAULTBOOK_EDIT};
const UINT kButtonBitmaps[3] = {IDB_VAULTBOOK_NEW, IDB_VAULTBOOK_DELETE, IDB_VAULTBOOK_EDIT};

int32_t AddressValue(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// A button picture of the library with its white pixels in the colour of
// the button face; NULL when the bitmap is missing.
HBITMAP LoadButtonBitmap(HMODULE resources, UINT id)
{
    HBITMAP source = static_cast<HBITMAP>(
        ::LoadImageA(resources, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!source)
        return nullptr;
    BITMAP info;
    if (::GetObjectA(source, sizeof info, &info) != sizeof info || info.bmWidth <= 0 ||
        info.bmHeight <= 0) {
        ::DeleteObject(source);
        return nullptr;
    }
    BITMAPINFO bi;
    std::memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = info.bmWidth;
    bi.bmiHeader.biHeight = info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, source, 0, static_cast<UINT>(info.bmHeight), pixels.data(),
                                 &bi, DIB_RGB_COLORS);
    ::DeleteObject(source);
    HBITMAP result = nullptr;
    if (rows == info.bmHeight) {
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        const uint32_t faceBgr = (static_cast<uint32_t>(GetRValue(face)) << 16) |
                                 (static_cast<uint32_t>(GetGValue(face)) << 8) | GetBValue(face);
        for (uint32_t& p : pixels) {
            if ((p & 0xFFFFFFu) == 0xFFFFFFu)
                p = faceBgr;
        }
        void* bits = nullptr;
        result = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (result && bits)
            std::memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
    }
    ::ReleaseDC(nullptr, screen);
    return result;
}

CTextBuf FormatNumber(unsigned id, unsigned number)
{
    CTextBuf text;
    text.Format(LoadResString(id).GetText(), number);
    return text;
}

CTextBuf FormatText(unsigned id, const char* argument)
{
    CTextBuf text;
    text.Format(LoadResString(id).GetText(), argument ? argument : "");
    return text;
}

bool KeyHeld(int key) { return ::GetKeyState(key) < 0; }

} // namespace

CVaultWindow::CVaultWindow(HMODULE resources)
    : CBitmapDialog(resources, IDD_VAULTBOOK_WINDOW, IDB_VAULTBOOK_BACKGROUND), m_bCreated(0),
      m_bBusy(0), m_caption(""), m_hTitleFont(nullptr), m_hButtons{nullptr, nullptr, nullptr},
      m_hBigIcon(nullptr), m_hSmallIcon(nullptr), m_bPasswordShown(0), m_bClipboardOurs(false),
      m_nClipboardSequence(0)
{
    std::memset(&m_block, 0, sizeof m_block);
}

CVaultWindow::~CVaultWindow()
{
    m_bCreated = 0;
    Destroy();
    m_database.Release();
    m_support.Release();
    m_config.Release();
    if (m_hTitleFont)
        ::DeleteObject(m_hTitleFont);
    for (HBITMAP b : m_hButtons)
        if (b)
            ::DeleteObject(b);
    if (m_hSmallIcon)
        ::DestroyIcon(m_hSmallIcon);
}

// ---- life of the window ------------------------------------------------------------

uint32_t CVaultWindow::CreateManager(const ClientBlock& stored, const char* caption)
{
    if (m_bCreated)
        return VAULTBOOKRESULT_OK;
    m_caption = caption ? caption : "";
    HWND window = Create(nullptr);
    if (!window) {
        ShowInternalError("VAULTBOOK002: Password-Manager window could not be created.");
        return VAULTBOOKRESULT_NOMODULE;
    }
    m_block = stored;
    m_block.m_pszCaption = m_caption.GetText();
    m_block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
    if (!m_support.Create(&m_block) || !m_config.Create(&m_block) || !m_database.Create(&m_block)) {
        m_database.Release();
        m_config.Release();
        m_support.Release();
        Destroy();
        return VAULTBOOKRESULT_NOMODULE;
    }
    if (!IsDebug())
        SetTopmost(true);
    // The last position, unless it lies off the screen (unsigned: a
    // negative number is far off).
    const uint32_t x = static_cast<uint32_t>(m_config.GetInt(kSection, kDialogX));
    const uint32_t y = static_cast<uint32_t>(m_config.GetInt(kSection, kDialogY));
    const uint32_t maxX = static_cast<uint32_t>(::GetSystemMetrics(SM_CXFULLSCREEN) - 50);
    const uint32_t maxY = static_cast<uint32_t>(::GetSystemMetrics(SM_CYFULLSCREEN) - 50);
    if (x != 0 && x <= maxX && y != 0 && y <= maxY)
        ::SetWindowPos(window, nullptr, static_cast<int>(x), static_cast<int>(y), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bCreated = 1;
    return VAULTBOOKRESULT_OK;
}

uint32_t CVaultWindow::DestroyManager()
{
    if (!m_bCreated)
        return VAULTBOOKRESULT_OK;
    const uint32_t closed = Close();
    if (closed != VAULTBOOKRESULT_OK)
        return closed;
    m_bCreated = 0;
    Destroy();
    m_database.Release();
    m_support.Release();
    m_config.Release();
    return VAULTBOOKRESULT_OK;
}

BOOL CVaultWindow::OnInitDialog()
{
    CBitmapDialog::OnInitDialog(); // the background picture
    HWND window = GetHandle();
    ::SetWindowTextA(window, m_caption.GetText());
    m_hBigIcon = LoadResIcon(IDI_VAULTBOOK, 0);
    m_hSmallIcon = LoadResIcon(IDI_VAULTBOOK, 16);
    ::SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hBigIcon));
    ::SendMessageA(window, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(m_hSmallIcon ? m_hSmallIcon : m_hBigIcon));
    for (int i = 0; i < 3; ++i) {
        m_hButtons[i] = LoadButtonBitmap(GetResources(), kButtonBitmaps[i]);
        ::SendMessageA(GetItem(kButtonIds[i]), BM_SETIMAGE, IMAGE_BITMAP,
                       reinterpret_cast<LPARAM>(m_hButtons[i]));
    }
    HDC screen = ::GetDC(nullptr);
    const int height = -::MulDiv(10, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    m_hTitleFont = ::CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    if (m_hTitleFont)
        ::SendMessageA(GetItem(IDC_VAULTBOOK_TITLE), WM_SETFONT,
                       reinterpret_cast<WPARAM>(m_hTitleFont), TRUE);
    m_list.SubclassDlgItem(IDC_VAULTBOOK_LIST, window);
    m_dragPassword.SubclassDlgItem(IDC_VAULTBOOK_DRAGPASSWORD, window);
    m_dragUserName.SubclassDlgItem(IDC_VAULTBOOK_DRAGUSERNAME, window);
    for (int id : {IDC_VAULTBOOK_DRAGPASSWORD, IDC_VAULTBOOK_DRAGUSERNAME})
        ::SendMessageA(GetItem(id), STM_SETICON,
                       reinterpret_cast<WPARAM>(m_hSmallIcon ? m_hSmallIcon : m_hBigIcon), 0);
    CentreOnScreen();
    FocusItem(IDC_VAULTBOOK_LIST);
    return FALSE;
}

void CVaultWindow::OnDestroy()
{
    HWND window = GetHandle();
    ::KillTimer(window, kClipboardTimer);
    // Destroyed from outside while the database is open: it is written back
    // and closed all the same.
    if (m_bCreated && !m_bBusy && m_database.GetState() == VAULTSTATE_OPEN) {
        CommitDetail(IDC_VAULTBOOK_PASSWORD);
        CommitDetail(IDC_VAULTBOOK_USERNAME);
        ::ShowWindow(window, SW_HIDE);
        m_bBusy = 1;
        m_database.WriteEntries(m_entries);
        m_database.Close();
        m_bBusy = 0;
    }
    ClearClipboard();
    m_bCreated = 0;
    m_dragPassword.SetText("");
    m_dragUserName.SetText("");
}

// ---- the object's commands ---------------------------------------------------------

uint32_t CVaultWindow::GetState()
{
    if (!m_bCreated)
        return 0;
    if (m_bBusy)
        return VAULTSTATE_BUSY;
    return m_database.GetState();
}

int CVaultWindow::IsVisible() const
{
    return m_bCreated && GetHandle() && ::IsWindowVisible(GetHandle());
}

uint32_t CVaultWindow::Open()
{
    if (!m_bCreated)
        return VAULTBOOKUIRESULT_NOWINDOW;
    if (m_bBusy)
        return VAULTBOOKUIRESULT_BUSY;
    const uint32_t state = m_database.GetState();
    if (state == VAULTSTATE_BUSY)
        return VAULTBOOKUIRESULT_BUSY;
    if (state == VAULTSTATE_OPEN)
        return VAULTBOOKRESULT_OK;
    m_bBusy = 1;
    const uint32_t opened = m_database.Open();
    m_bBusy = 0;
    if (opened != VAULTBOOKRESULT_OK)
        return opened;
    m_database.ReadEntries(m_entries);
    SetUpList();
    return VAULTBOOKRESULT_OK;
}

uint32_t CVaultWindow::Close()
{
    if (!m_bCreated)
        return VAULTBOOKUIRESULT_NOWINDOW;
    if (m_bBusy)
        return VAULTBOOKUIRESULT_BUSY;
    if (m_database.GetState() == VAULTSTATE_CLOSED)
        return VAULTBOOKRESULT_OK;
    // An edit of the details area that has not left its field yet.
    CommitDetail(IDC_VAULTBOOK_PASSWORD);
    CommitDetail(IDC_VAULTBOOK_USERNAME);
    const uint32_t hidden = Hide();
    if (hidden != VAULTBOOKRESULT_OK)
        return hidden;
    m_bBusy = 1;
    m_database.WriteEntries(m_entries);
    const uint32_t closed = m_database.Close();
    m_bBusy = 0;
    if (closed != VAULTBOOKRESULT_OK) {
        // Nothing is lost: the database stays open and the window shows it.
        ::ShowWindow(GetHandle(), SW_SHOW);
        return closed;
    }
    ClearClipboard();
    EmptyList();
    return VAULTBOOKRESULT_OK;
}

uint32_t CVaultWindow::Show()
{
    if (!m_bCreated)
        return VAULTBOOKUIRESULT_NOWINDOW;
    const uint32_t opened = Open();
    if (opened != VAULTBOOKRESULT_OK)
        return opened;
    ::ShowWindow(GetHandle(), SW_SHOW);
    ::SetForegroundWindow(GetHandle());
    SetTopmost(true);
    return VAULTBOOKRESULT_OK;
}

uint32_t CVaultWindow::Hide()
{
    if (!m_bCreated)
        return VAULTBOOKUIRESULT_NOWINDOW;
    if (m_bBusy || m_database.GetState() == VAULTSTATE_BUSY)
        return VAULTBOOKUIRESULT_BUSY;
    RECT r;
    if (::GetWindowRect(GetHandle(), &r)) {
        m_config.SetInt(kSection, kDialogX, r.left);
        m_config.SetInt(kSection, kDialogY, r.top);
    }
    ::ShowWindow(GetHandle(), SW_HIDE);
    return VAULTBOOKRESULT_OK;
}

uint32_t CVaultWindow::ChangePassword(ClientBlock* block)
{
    if (!m_bCreated || m_database.GetState() != VAULTSTATE_OPEN)
        return VAULTBOOKUIRESULT_NOWINDOW;
    return m_database.ChangePassword(block);
}

uint32_t CVaultWindow::GetPath(CTextBuf& out) { return m_database.GetPath(out); }

uint32_t CVaultWindow::Move(ClientBlock* block) { return m_database.Move(block); }

uint32_t CVaultWindow::Backup(ClientBlock* block) { return m_database.Backup(block); }

// ---- the list and the details area -------------------------------------------------

CVaultWindow* CVaultWindow::FromParam(CParamList* param)
{
    return param ? reinterpret_cast<CVaultWindow*>(
                       static_cast<uintptr_t>(static_cast<uint32_t>(param->GetInt(LISTPARAM_WINDOW))))
                 : nullptr;
}

int CVaultWindow::EditCallback(VaultDatabase*, VaultEntry* entry, int isNew, CParamList* param)
{
    CVaultWindow* self = FromParam(param);
    if (!self || !entry)
        return VAULTEDIT_UNCHANGED;
    return RunVaultEntryDialog(self->m_block, *entry, isNew);
}

void CVaultWindow::NotifyCallback(int code, int, CVaultTableList*, CParamList* param)
{
    CVaultWindow* self = FromParam(param);
    if (self && code == VAULTLIST_FOCUS)
        self->RefreshDetails();
}

void CVaultWindow::SetUpList()
{
    m_listParams.RemoveAll();
    m_listParams.SetInt(LISTPARAM_WINDOW, AddressValue(this));
    m_listParams.SetInt(LISTPARAM_BLOCK, AddressValue(&m_block));
    m_list.SetCallbacks(&CVaultWindow::EditCallback, &m_listParams, &CVaultWindow::NotifyCallback,
                        &m_listParams);
    m_list.SetFullRowSelect(1);
    ::DragAcceptFiles(m_list.GetHandle(), FALSE);
    CVaultListCtrl::MakeColumns(m_columns, LoadResString(IDS_VAULTBOOK_COLUMNTITLE).GetText());
    m_list.SetColumns(&m_columns);
    m_list.BuildColumns();
    m_list.SetDatabase(&m_entries);
    m_list.SortAndRebuild();
    RefreshDetails();
}

void CVaultWindow::EmptyList()
{
    m_list.SetDatabase(nullptr);
    m_list.Rebuild(0);
    m_entries.Init();
    RefreshDetails();
}

CParamValue* CVaultWindow::FocusedEntry() const
{
    return m_list.GetDatabase() ? m_list.GetEntry(m_list.GetFocusItem()) : nullptr;
}

void CVaultWindow::RefreshDetails()
{
    const CParamValue* entry = FocusedEntry();
    CTextBuf title(""), userName(""), password("");
    if (entry) {
        title = VaultEntryText(*entry, VAULTENTRYKEY_TITLE);
        userName = VaultEntryText(*entry, VAULTENTRYKEY_USERNAME);
        password = VaultEntryPassword(*entry);
    }
    SetItemText(IDC_VAULTBOOK_TITLE, title.GetText());
    SetItemText(IDC_VAULTBOOK_USERNAME, userName.GetText());
    m_dragUserName.SetText(userName.GetText());
    SetItemText(IDC_VAULTBOOK_PASSWORD, password.GetText());
    m_dragPassword.SetText(password.GetText());
    m_bPasswordShown = 0;
    SetPasswordShown(GetItem(IDC_VAULTBOOK_PASSWORD), 0);
    SetCheck(IDC_VAULTBOOK_SHOWPASSWORD, false);
    WipeText(password);
}

void CVaultWindow::CommitDetail(int control)
{
    CParamValue* entry = m_bCreated ? FocusedEntry() : nullptr;
    if (!entry)
        return;
    const uint16_t key = control == IDC_VAULTBOOK_PASSWORD ? VAULTENTRYKEY_PASSWORD : VAULTENTRYKEY_USERNAME;
    CTextBuf text = DlgItemTextBuf(GetHandle(), control);
    CTextBuf old = VaultEntryText(*entry, key);
    const bool same = old.IsEqual(text.GetText());
    WipeText(old);
    if (same) {
        WipeText(text);
        return;
    }
    VaultEntry changed;
    changed.AssignFrom(*entry);
    changed.SetString(key, text.GetText());
    entry->Copy(changed);
    WipeText(text);
    m_list.MarkModified(1);
    m_entries.Sort();
    m_list.Rebuild(0);
    RefreshDetails();
}

void CVaultWindow::SetTopmost(bool on)
{
    if (GetHandle())
        ::SetWindowPos(GetHandle(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int CVaultWindow::IsDebug() { return m_config.IsConnected() && m_config.IsDebugMode(); }

// ---- the window's commands ---------------------------------------------------------

void CVaultWindow::OnNewEntry(const CParamValue* templ)
{
    m_list.Add(templ);
    RefreshDetails();
    ::SetFocus(m_list.GetHandle());
}

void CVaultWindow::OnEdit()
{
    const int row = m_list.GetFocusItem();
    if (row < 0)
        return;
    m_list.Edit(row);
    RefreshDetails();
    ::SetFocus(m_list.GetHandle());
}

void CVaultWindow::OnDelete()
{
    const int selected = m_list.GetSelectedCount();
    if (selected > 1) {
        const CTextBuf question = FormatNumber(IDS_VAULTBOOK_DELETEROWS, static_cast<unsigned>(selected));
        if (m_support.Question(question.GetText(), 1, "") == 1)
            m_list.DeleteSelected();
    } else if (const CParamValue* entry = FocusedEntry()) {
        const CTextBuf question =
            FormatText(IDS_VAULTBOOK_DELETEENTRY, VaultEntryText(*entry, VAULTENTRYKEY_TITLE).GetText());
        if (m_support.Question(question.GetText(), 1, "") == 1)
            m_list.DeleteFocused();
    }
    RefreshDetails();
    ::SetFocus(m_list.GetHandle());
}

void CVaultWindow::OnDuplicate()
{
    const int row = m_list.GetFocusItem();
    if (row < 0)
        return;
    m_list.Duplicate(row);
    RefreshDetails();
}

void CVaultWindow::OnCopy(uint16_t key)
{
    const CParamValue* entry = FocusedEntry();
    if (!entry) {
        m_support.MessageBox(LoadResString(IDS_VAULTBOOK_NOENTRY).GetText(), "");
        return;
    }
    CTextBuf text = VaultEntryText(*entry, key);
    const bool put = PutOnClipboard(text);
    WipeText(text);
    if (!put)
        return;
    if (key == VAULTENTRYKEY_PASSWORD)
        m_support.MessageBox(LoadResString(IDS_VAULTBOOK_PWCOPIED).GetText(), kPwIntoClipboard);
    else
        m_support.MessageBox(LoadResString(IDS_VAULTBOOK_USERCOPIED).GetText(), kUsernameIntoClipboard);
}

bool CVaultWindow::PutOnClipboard(const CTextBuf& text)
{
    HWND window = GetHandle();
    if (!::OpenClipboard(window))
        return false;
    ::EmptyClipboard();
    const SIZE_T size = static_cast<SIZE_T>(text.GetLength()) + 1;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    bool put = false;
    if (block) {
        if (char* p = static_cast<char*>(::GlobalLock(block))) {
            if (text.GetLength() > 0)
                std::memcpy(p, text.GetText(), static_cast<size_t>(text.GetLength()));
            ::GlobalUnlock(block);
            put = ::SetClipboardData(CF_TEXT, block) != nullptr;
        }
        if (!put)
            ::GlobalFree(block);
    }
    ::CloseClipboard();
    if (put) {
        m_bClipboardOurs = true;
        m_nClipboardSequence = ::GetClipboardSequenceNumber();
        ::SetTimer(window, kClipboardTimer, kClipboardDelayMs, nullptr);
    }
    return put;
}

void CVaultWindow::ClearClipboard()
{
    HWND window = GetHandle();
    if (window)
        ::KillTimer(window, kClipboardTimer);
    if (!m_bClipboardOurs || !window)
        return;
    m_bClipboardOurs = false;
    // Something else is on the clipboard by now: it stays.
    if (::GetClipboardOwner() != window || ::GetClipboardSequenceNumber() != m_nClipboardSequence)
        return;
    if (!::OpenClipboard(window))
        return;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (void* p = ::GlobalLock(data)) {
            WipeMemory(p, static_cast<uint32_t>(::GlobalSize(data)));
            ::GlobalUnlock(data);
        }
    }
    ::EmptyClipboard();
    ::CloseClipboard();
}

void CVaultWindow::OnNewFromClipboard()
{
    m_support.MessageBox(LoadResString(IDS_VAULTBOOK_PWFROMCLIPBOARD).GetText(), kPwFromClipboard);
    CTextBuf text("");
    if (::OpenClipboard(GetHandle())) {
        if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(::GlobalLock(data))) {
                const SIZE_T size = ::GlobalSize(data);
                SIZE_T n = 0;
                while (n < size && p[n])
                    ++n;
                if (n > 0)
                    if (char* buffer = text.GetBuffer(static_cast<int>(n))) {
                        std::memcpy(buffer, p, n);
                        buffer[n] = 0;
                        text.ReleaseBuffer();
                    }
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
    }
    VaultEntry templ("", text.GetText());
    WipeText(text);
    OnNewEntry(&templ);
}

void CVaultWindow::OnGoOnline()
{
    const CParamValue* entry = FocusedEntry();
    if (!entry) {
        m_support.MessageBox(LoadResString(IDS_VAULTBOOK_NOENTRY).GetText(), "");
        return;
    }
    VaultGoOnline(m_support, GetHandle(), *entry);
}

void CVaultWindow::OnChangePassword()
{
    m_database.ChangePassword(nullptr);
    ::SetFocus(m_list.GetHandle());
}

void CVaultWindow::OnGenerate()
{
    CPasswordGenerateUIClient generator;
    if (!generator.Create(&m_block)) {
        ShowDllLoadError("PasswordGenerateUI");
        return;
    }
    m_bBusy = 1;
    SetTopmost(false);
    CTextBuf password("");
    generator.Generate(password);
    SetTopmost(true);
    m_bBusy = 0;
    generator.Release();
    if (password.IsEmpty())
        return;
    VaultEntry templ("", password.GetText());
    WipeText(password);
    m_bBusy = 1;
    SetTopmost(false);
    OnNewEntry(&templ);
    SetTopmost(true);
    m_bBusy = 0;
}

void CVaultWindow::OnKeyExchange()
{
    CKeybridgeClient exchange;
    if (!exchange.Create(&m_block)) {
        ShowDllLoadError("Keybridge");
        return;
    }
    SetTopmost(false);
    m_bBusy = 1;
    CParamList list;
    list.SetValue(KEYBRIDGEKEY_DATABASE, m_entries);
    exchange.Call(KEYBRIDGECMD_RUN, 0, &list);
    // Only a database comes back in place of the window's.
    const CParamValue* back = list.FindItem(KEYBRIDGEKEY_DATABASE);
    if (!exchange.LastCallFailed() && back && IsValidVaultDatabase(*back)) {
        m_entries.AssignFrom(*back);
        m_entries.SetKey(0);
    }
    m_bBusy = 0;
    if (!IsDebug())
        SetTopmost(true);
    exchange.Release();
    m_list.SetDatabase(&m_entries);
    m_list.SortAndRebuild();
    RefreshDetails();
}

void CVaultWindow::OnCloseCommand() { Close(); }

void CVaultWindow::OnTogglePassword()
{
    m_bPasswordShown = !m_bPasswordShown;
    SetPasswordShown(GetItem(IDC_VAULTBOOK_PASSWORD), m_bPasswordShown);
    SetCheck(IDC_VAULTBOOK_SHOWPASSWORD, m_bPasswordShown != 0);
}

void CVaultWindow::OnListKey(WORD key)
{
    const bool control = KeyHeld(VK_CONTROL);
    const bool shift = KeyHeld(VK_SHIFT);
    switch (key) {
    case 'C':
        if (control)
            OnCopy(VAULTENTRYKEY_PASSWORD);
        break;
    case 'X':
        if (control)
            OnCopy(VAULTENTRYKEY_USERNAME);
        break;
    case 'V':
        if (control)
            OnNewFromClipboard();
        break;
    case VK_INSERT:
        if (control)
            OnCopy(VAULTENTRYKEY_PASSWORD);
        else if (shift)
            OnNewFromClipboard();
        else
            OnNewEntry(nullptr);
        break;
    case VK_F2:
        OnEdit();
        break;
    case VK_DELETE:
        OnDelete();
        break;
    case VK_SPACE:
        OnTogglePassword();
        break;
    case VK_ESCAPE:
        OnCloseCommand();
        break;
    default:
        break;
    }
}

void CVaultWindow::OnContextMenu()
{
    HMENU menu = ::LoadMenuA(GetResources(), MAKEINTRESOURCEA(IDR_VAULTBOOK_MENU));
    HMENU popup = menu ? ::GetSubMenu(menu, 0) : nullptr;
    if (!popup) {
        if (menu)
            ::DestroyMenu(menu);
        ShowInternalError("VAULTBOOK003: Password list Context Menu load failed");
        return;
    }
    const UINT gray = MF_BYCOMMAND | MF_GRAYED;
    if (const CParamValue* entry = FocusedEntry()) {
        if (VaultEntryText(*entry, VAULTENTRYKEY_URL).IsEmpty())
            ::EnableMenuItem(popup, IDM_VAULTBOOK_GOONLINE, gray);
        if (VaultEntryText(*entry, VAULTENTRYKEY_USERNAME).IsEmpty())
            ::EnableMenuItem(popup, IDM_VAULTBOOK_COPYUSERNAME, gray);
    } else {
        for (UINT id : {IDM_VAULTBOOK_DELETE, IDM_VAULTBOOK_EDIT, IDM_VAULTBOOK_DUPLICATE,
                        IDM_VAULTBOOK_COPYPASSWORD, IDM_VAULTBOOK_COPYUSERNAME, IDM_VAULTBOOK_GOONLINE})
            ::EnableMenuItem(popup, id, gray);
    }
    HWND owner = m_list.GetHandle();
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    POINT at;
    ::GetCursorPos(&at);
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr);
    ::DestroyMenu(menu);
}

BOOL CVaultWindow::OnListNotify(const NMHDR* header)
{
    switch (header->code) {
    case NM_DBLCLK:
    case NM_RETURN:
        OnEdit();
        return TRUE;
    case NM_RCLICK:
        OnContextMenu();
        return TRUE;
    case LVN_KEYDOWN:
        OnListKey(reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CVaultWindow::OnCommand(int id, int notifyCode, HWND)
{
    if (notifyCode == EN_KILLFOCUS) {
        if (id == IDC_VAULTBOOK_PASSWORD || id == IDC_VAULTBOOK_USERNAME)
            CommitDetail(id);
        return TRUE;
    }
    switch (id) {
    case IDM_VAULTBOOK_NEW:
    case IDC_VAULTBOOK_NEW:
        OnNewEntry(nullptr);
        return TRUE;
    case IDM_VAULTBOOK_EDIT:
    case IDC_VAULTBOOK_EDIT:
        OnEdit();
        return TRUE;
    case IDM_VAULTBOOK_DELETE:
    case IDC_VAULTBOOK_DELETE:
        OnDelete();
        return TRUE;
    case IDM_VAULTBOOK_DUPLICATE:
        OnDuplicate();
        return TRUE;
    case IDM_VAULTBOOK_COPYPASSWORD:
        OnCopy(VAULTENTRYKEY_PASSWORD);
        return TRUE;
    case IDM_VAULTBOOK_COPYUSERNAME:
        OnCopy(VAULTENTRYKEY_USERNAME);
        return TRUE;
    case IDM_VAULTBOOK_GOONLINE:
        OnGoOnline();
        return TRUE;
    case IDM_VAULTBOOK_CHANGEPASSWORD:
        OnChangePassword();
        return TRUE;
    case IDM_VAULTBOOK_GENERATE:
        OnGenerate();
        return TRUE;
    case IDM_VAULTBOOK_KEYEXCHANGE:
        OnKeyExchange();
        return TRUE;
    case IDM_VAULTBOOK_CLOSE:
    case IDCANCEL: // Escape, and the close box
        OnCloseCommand();
        return TRUE;
    case IDOK: // Return: in the list it edits the entry, in a field it takes the edit
        if (::GetFocus() == m_list.GetHandle()) {
            OnEdit();
        } else {
            CommitDetail(IDC_VAULTBOOK_PASSWORD);
            CommitDetail(IDC_VAULTBOOK_USERNAME);
        }
        return TRUE;
    case IDC_VAULTBOOK_SHOWPASSWORD:
        OnTogglePassword();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CVaultWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    switch (message) {
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_VAULTBOOK_LIST && OnListNotify(header)) {
            ::SetWindowLongPtrA(GetHandle(), DWLP_MSGRESULT, 0);
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    }
    case WM_TIMER:
        if (wParam == kClipboardTimer) {
            ClearClipboard();
            *result = TRUE;
            return TRUE;
        }
        return FALSE;
    case WM_DESTROYCLIPBOARD:
        // Someone else emptied the clipboard: nothing of ours is left there.
        m_bClipboardOurs = false;
        ::KillTimer(GetHandle(), kClipboardTimer);
        *result = TRUE;
        return TRUE;
    case WM_HELP:
        m_support.ShowHelp(kHelpTopic, "");
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}
