/*
 * Runs Win32 property sheets and wizards as modal dialogs built from page objects. DoModal turns
 * the attached pages into system handles, creates the sheet modeless and hidden, then pumps
 * messages itself until the control reports that it has no current page. Messages come back
 * through static procedures: PageProc finds its page in DWLP_USER, and SheetProc finds its sheet
 * in a window property that SheetCallback sets during creation. Sheet and pages hold plain
 * pointers to each other, so each destructor cuts the link from its own side. A non-null m_hWnd
 * marks a live window, and both procedures clear it on WM_NCDESTROY.
 */
#include "platform/propsheet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dialog.h"

VX_IMPLEMENT_RUNTIME(CPropertyPage, CObject)
VX_IMPLEMENT_RUNTIME(CPropertySheet, CObject)

namespace {

// The sheet whose window the system is making on this thread: its callback
// carries no data of ours.
thread_local CPropertySheet* t_pCreatingSheet = nullptr;

// Window property holding the CPropertySheet pointer. It stays on the window from PSCB_INITIALIZED
// to WM_NCDESTROY.
const char kSheetProp[] = "VxPropertySheet";

// The command of a wizard's Finish button.
const WORD kFinishButton = 0x3025;

} // namespace

// ---- CPropertyPage ----------------------------------------------------------

CPropertyPage::CPropertyPage(HMODULE resources, UINT templateId) { CommonConstruct(resources, templateId); }

CPropertyPage::CPropertyPage() { CommonConstruct(nullptr, 0); }

void CPropertyPage::CommonConstruct(HMODULE resources, UINT templateId)
{
    m_hResources = resources;
    m_nTemplate = templateId;
    m_hWnd = nullptr;
    m_pSheet = nullptr;
    std::memset(&m_psp, 0, sizeof m_psp);
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags = PSP_DEFAULT | PSP_HASHELP;
}

CPropertyPage::~CPropertyPage()
{
    // Detaching comes first: a live sheet may destroy the page's window as it drops the page, and
    // PageProc then clears m_hWnd before the test below.
    if (m_pSheet)
        m_pSheet->RemovePage(this);
    // With DWLP_USER cleared, PageProc finds no page during the destruction, so OnDestroy and the
    // other virtual handlers do not run on a half-destroyed object.
    if (m_hWnd) {
        // Out of any sheet, the window has no one left to destroy it.
        ::SetWindowLongPtrA(m_hWnd, DWLP_USER, 0);
        ::DestroyWindow(m_hWnd);
    }
}

// Replaces the module and template only; title, flags and sheet link stay. MakeHandle reads both
// values, so a handle made earlier is not affected.
void CPropertyPage::Construct(HMODULE resources, UINT templateId)
{
    m_hResources = resources;
    m_nTemplate = templateId;
}

// A null or empty title drops PSP_USETITLE, and the tab then shows the caption of the dialog
// template. The record points into m_strTitle, which must therefore live as long as the record
// uses it.
void CPropertyPage::SetTitle(const char* title)
{
    if (title && *title) {
        m_strTitle = title;
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = m_strTitle.GetString();
    } else {
        m_strTitle.Empty();
        m_psp.dwFlags &= ~static_cast<DWORD>(PSP_USETITLE);
        m_psp.pszTitle = nullptr;
    }
}

HPROPSHEETPAGE CPropertyPage::MakeHandle() { return MakeHandle(nullptr); }

// Builds the system's page from m_psp. A null module or a template that is not in it gives null
// before anything is created, so callers need to check one result only.
HPROPSHEETPAGE CPropertyPage::MakeHandle(LPFNPSPCALLBACKA callback)
{
    if (!m_hResources ||
        !::FindResourceA(m_hResources, MAKEINTRESOURCEA(m_nTemplate), MAKEINTRESOURCEA(5)))
        return nullptr;
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags &= ~static_cast<DWORD>(PSP_DLGINDIRECT | PSP_USECALLBACK);
    m_psp.hInstance = m_hResources;
    m_psp.pszTemplate = MAKEINTRESOURCEA(m_nTemplate);
    m_psp.pfnDlgProc = &CPropertyPage::PageProc;
    // PageProc gets this pointer back from the record that comes with WM_INITDIALOG.
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    if (m_psp.dwFlags & PSP_USETITLE)
        m_psp.pszTitle = m_strTitle.GetString();
    m_psp.pfnCallback = callback;
    if (callback)
        m_psp.dwFlags |= PSP_USECALLBACK;
    HPROPSHEETPAGE handle = ::CreatePropertySheetPageA(&m_psp);
    // The callback belongs to this one call. The system has its own copy of the record by now, so
    // clearing the fields does not affect the new handle.
    m_psp.dwFlags &= ~static_cast<DWORD>(PSP_USECALLBACK);
    m_psp.pfnCallback = nullptr;
    return handle;
}

// True moves data from the controls to the page, false fills the controls. A false result on
// saving makes OnKillActive refuse to leave the page.
bool CPropertyPage::UpdateData(bool save) { return DoDataExchange(save); }

HWND CPropertyPage::GetItem(int id) const { return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr; }

void CPropertyPage::SetItemText(int id, const char* text) { DlgSetItemText(m_hWnd, id, text); }
CString CPropertyPage::GetItemText(int id) const { return DlgGetItemText(m_hWnd, id); }
void CPropertyPage::SetCheck(int id, bool checked) { DlgSetCheck(m_hWnd, id, checked); }
bool CPropertyPage::IsChecked(int id) const { return DlgIsChecked(m_hWnd, id); }
void CPropertyPage::EnableItem(int id, bool enable) { DlgEnableItem(m_hWnd, id, enable); }

BOOL CPropertyPage::OnInitDialog()
{
    UpdateData(false);
    return TRUE;
}

BOOL CPropertyPage::OnCommand(int, int, HWND) { return FALSE; }
BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return UpdateData(true) ? TRUE : FALSE; }
BOOL CPropertyPage::OnApply() { return TRUE; }
void CPropertyPage::OnReset() {}
// The three wizard answers go to the control unchanged. Zero lets it go on; -1 from Back or Next
// keeps the page, and a nonzero answer from Finish keeps the wizard open.
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
LRESULT CPropertyPage::OnWizardFinish() { return 0; }
void CPropertyPage::OnDestroy() {}
BOOL CPropertyPage::OnMessage(UINT, WPARAM, LPARAM, INT_PTR*) { return FALSE; }
bool CPropertyPage::DoDataExchange(bool) { return true; }

// Turns the handlers' answers into the control's codes. The real answer goes into DWLP_MSGRESULT,
// and the TRUE in result tells the dialog manager to look there. The sense differs by code: a
// FALSE from OnSetActive becomes -1, from OnKillActive TRUE, and from OnApply
// PSNRET_INVALID_NOCHANGEPAGE. Other codes return FALSE with result untouched, and PageProc then
// offers them to OnMessage.
BOOL CPropertyPage::OnNotify(NMHDR* header, INT_PTR* result)
{
    LONG_PTR answer = 0;
    switch (header->code) {
    case PSN_SETACTIVE:
        answer = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        answer = OnKillActive() ? FALSE : TRUE;
        break;
    case PSN_APPLY:
        answer = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_WIZBACK:
        answer = OnWizardBack();
        break;
    case PSN_WIZNEXT:
        answer = OnWizardNext();
        break;
    case PSN_WIZFINISH:
        answer = OnWizardFinish();
        break;
    case PSN_HELP:
        if (m_pSheet)
            m_pSheet->HelpRequest();
        break;
    default:
        return FALSE;
    }
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, answer);
    *result = TRUE;
    return TRUE;
}

INT_PTR CALLBACK CPropertyPage::PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CPropertyPage* self = nullptr;
    if (message == WM_INITDIALOG) {
        // For a property page, lParam is the page record and not the object itself; the object is
        // in the record's own lParam.
        const PROPSHEETPAGEA* record = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        self = reinterpret_cast<CPropertyPage*>(record->lParam);
        ::SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        // Set before OnInitDialog, whose data exchange reaches the controls through m_hWnd.
        self->m_hWnd = window;
        return self->OnInitDialog();
    }
    self = reinterpret_cast<CPropertyPage*>(::GetWindowLongPtrA(window, DWLP_USER));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no page is stored yet. They
    // get the default handling.
    if (!self)
        return FALSE;
    INT_PTR result = FALSE;
    switch (message) {
    case WM_COMMAND:
        return self->OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        // The page's parent is the sheet. Notifications from controls inside the page skip
        // OnNotify, whose codes are the sheet's, and go to OnMessage below.
        if (!header || header->hwndFrom != ::GetParent(window))
            break;
        // A page that answers the wizard's buttons in its own message
        // handler keeps its answer; the others get the wizard handlers.
        const bool wizardButton = header->code == static_cast<UINT>(PSN_WIZBACK) ||
                                  header->code == static_cast<UINT>(PSN_WIZNEXT) ||
                                  header->code == static_cast<UINT>(PSN_WIZFINISH);
        // On this path OnMessage must set DWLP_MSGRESULT itself. If it declines, OnNotify handles
        // all three codes, so OnMessage is not asked twice.
        if (wizardButton && self->OnMessage(message, wParam, lParam, &result))
            return result;
        if (self->OnNotify(header, &result))
            return result;
        break;
    }
    case WM_DESTROY:
        self->OnDestroy();
        return FALSE;
    // The window's last message: both links are cut here, after OnDestroy had its chance to use
    // the window.
    case WM_NCDESTROY:
        ::SetWindowLongPtrA(window, DWLP_USER, 0);
        self->m_hWnd = nullptr;
        return FALSE;
    default:
        break;
    }
    if (self->OnMessage(message, wParam, lParam, &result))
        return result;
    return FALSE;
}

// ---- CPropertySheet ---------------------------------------------------------

CPropertySheet::CPropertySheet() { CommonConstruct(); }

CPropertySheet::CPropertySheet(const char* caption, HWND parent, UINT firstPage)
{
    CommonConstruct();
    Construct(caption, parent, firstPage);
}

void CPropertySheet::CommonConstruct()
{
    std::memset(&m_psh, 0, sizeof m_psh);
    m_psh.dwSize = sizeof m_psh;
    m_psh.dwFlags = PSH_DEFAULT;
    m_hWnd = nullptr;
    m_pfnSystemProc = nullptr;
    // Cancel is the result unless SheetProc sees an accepted OK or Finish.
    m_nModalResult = IDCANCEL;
    m_bVetoed = false;
}

CPropertySheet::~CPropertySheet()
{
    // The window goes while the object is still whole, as SheetProc and the pages use it during
    // the destruction. The pages are not owned: they are only unlinked, so that their destructors
    // do not call a dead sheet.
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    for (CPropertyPage* page : m_pages)
        page->m_pSheet = nullptr;
    m_pages.clear();
}

void CPropertySheet::Construct(const char* caption, HWND parent, UINT firstPage)
{
    m_strCaption = caption;
    m_psh.hwndParent = parent;
    m_psh.nStartPage = firstPage;
}

// Ignores null and pages already in the list. With an open sheet the control must accept the page
// first; on failure std::bad_alloc is thrown and the list is unchanged, so list positions keep
// matching the control's.
void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page || std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end())
        return;
    if (m_hWnd) {
        HPROPSHEETPAGE handle = page->MakeHandle();
        if (!handle)
            throw std::bad_alloc();
        // An accepted handle belongs to the control; a refused one is still ours to destroy.
        if (!::SendMessageA(m_hWnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(handle))) {
            ::DestroyPropertySheetPage(handle);
            throw std::bad_alloc();
        }
    }
    m_pages.push_back(page);
    page->m_pSheet = this;
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end())
        return;
    // The index comes from the list position, so this must run before the erase: the third page is
    // sent as 2.
    if (m_hWnd)
        ::SendMessageA(m_hWnd, PSM_REMOVEPAGE, static_cast<WPARAM>(it - m_pages.begin()), 0);
    m_pages.erase(it);
    page->m_pSheet = nullptr;
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

// Compares windows, as the control knows nothing of our objects. Pages not made yet have a null
// m_hWnd and cannot match. Returns -1 without a window or a match.
int CPropertySheet::GetActiveIndex() const
{
    if (!m_hWnd)
        return -1;
    HWND current = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    for (size_t i = 0; current && i < m_pages.size(); ++i)
        if (m_pages[i]->m_hWnd == current)
            return static_cast<int>(i);
    return -1;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

bool CPropertySheet::SetActivePage(int index)
{
    if (!m_hWnd || index < 0 || index >= GetPageCount())
        return false;
    ::SendMessageA(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The current page may refuse to be left, so the control is asked where it ended up.
    return GetActiveIndex() == index;
}

// A page that is not in the list gives -1, which the index form turns down.
bool CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::SetWizardMode()
{
    m_psh.dwFlags |= PSH_WIZARD;
    m_psh.dwFlags &= ~static_cast<DWORD>(PSH_WIZARD97 | PSH_WIZARD_LITE);
}

void CPropertySheet::SetWizardButtons(DWORD flags)
{
    // Posted rather than sent, so a call from OnSetActive takes effect after the control has
    // finished changing pages.
    if (m_hWnd)
        ::PostMessageA(m_hWnd, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

void CPropertySheet::WinHelp(DWORD_PTR, UINT) {}

bool CPropertySheet::OnSheetCreated() { return true; }

void CPropertySheet::OnSheetDestroy() {}

void CPropertySheet::HelpRequest()
{
    int index = GetActiveIndex();
    // The template id of the active page serves as help context; with no active page it is 0.
    WinHelp(index >= 0 ? m_pages[static_cast<size_t>(index)]->m_nTemplate : 0, HELP_CONTEXT);
}

// Returns IDOK or IDCANCEL for a sheet that ran, and -1 if it is already open, has no pages or
// could not be set up.
INT_PTR CPropertySheet::DoModal()
{
    if (m_hWnd || m_pages.empty())
        return -1;
    ::InitCommonControls();

    std::vector<HPROPSHEETPAGE> handles;
    bool anyHelp = false;
    for (CPropertyPage* page : m_pages) {
        HPROPSHEETPAGE handle = page->MakeHandle();
        // No sheet has taken the handles yet, so those already made are destroyed here.
        if (!handle) {
            for (HPROPSHEETPAGE made : handles)
                ::DestroyPropertySheetPage(made);
            return -1;
        }
        handles.push_back(handle);
        anyHelp = anyHelp || (page->m_psp.dwFlags & PSP_HASHELP) != 0;
    }

    HWND owner = m_psh.hwndParent ? m_psh.hwndParent : VxDefaultDialogOwner();
    // The changes go into a copy: the pointer to the local handle array must not outlive this call
    // in m_psh.
    PROPSHEETHEADERA header = m_psh;
    header.dwSize = sizeof header;
    header.dwFlags |= PSH_MODELESS | PSH_USECALLBACK;
    header.dwFlags &= ~static_cast<DWORD>(PSH_PROPSHEETPAGE);
    if (anyHelp)
        header.dwFlags |= PSH_HASHELP;
    header.hwndParent = owner;
    header.pszCaption = m_strCaption.GetString();
    header.nPages = static_cast<UINT>(handles.size());
    // The list is not empty, so nPages - 1 cannot wrap. With 3 pages, a start page of 7 becomes 2.
    header.nStartPage = std::min<UINT>(m_psh.nStartPage, header.nPages - 1);
    header.phpage = handles.data();
    header.pfnCallback = &CPropertySheet::SheetCallback;

    m_nModalResult = IDCANCEL;
    m_bVetoed = false;
    // PropertySheetA calls SheetCallback before it returns, and the callback finds this sheet
    // here.
    t_pCreatingSheet = this;
    INT_PTR made = ::PropertySheetA(&header);
    t_pCreatingSheet = nullptr;
    if (made <= 0 || !m_hWnd) {
        if (m_hWnd)
            ::DestroyWindow(m_hWnd);
        return -1;
    }
    // Pages marked PSP_PREMATURE are made with the sheet. Where the control
    // makes pages only when they are first shown, the sheet (not shown yet)
    // is walked through them once.
    bool walked = false;
    for (size_t i = 0; i < m_pages.size() && m_hWnd; ++i) {
        if ((m_pages[i]->m_psp.dwFlags & PSP_PREMATURE) && !m_pages[i]->m_hWnd) {
            walked = true;
            ::SendMessageA(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
        }
    }
    if (walked && m_hWnd)
        ::SendMessageA(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(header.nStartPage), 0);
    if (!m_hWnd)
        return -1;

    if (!OnSheetCreated()) {
        OnSheetDestroy();
        ::DestroyWindow(m_hWnd);
        return -1;
    }

    bool ownerDisabled = false;
    // Only an owner that was enabled is disabled, and only then enabled again; one disabled by
    // somebody else stays so.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        ownerDisabled = true;
    }
    ::ShowWindow(m_hWnd, SW_SHOW);

    MSG message;
    // OK and Cancel do not destroy a modeless sheet. The control answers null here instead, and
    // that ends the loop.
    while (m_hWnd && ::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0)) {
        BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
        // WM_QUIT is meant for the outer loop too, so it is posted again with its exit code. An
        // error (-1) just ends this loop.
        if (got <= 0) {
            if (got == 0)
                ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (VxPreTranslateMessage(&message))
            continue;
        if (m_hWnd && ::SendMessageA(m_hWnd, PSM_ISDIALOGMESSAGE, 0,
                                     reinterpret_cast<LPARAM>(&message)))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }

    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_HIDE);
    // The owner is enabled before the sheet is destroyed; otherwise the system, finding it
    // disabled, could activate some other window.
    if (ownerDisabled) {
        ::EnableWindow(owner, TRUE);
        ::SetActiveWindow(owner);
    }
    if (m_hWnd) {
        OnSheetDestroy();
        ::DestroyWindow(m_hWnd);
    }
    return m_nModalResult;
}

int CALLBACK CPropertySheet::SheetCallback(HWND window, UINT message, LPARAM lParam)
{
    CPropertySheet* self = t_pCreatingSheet;
    if (message == PSCB_PRECREATE && lParam) {
        // The sheet shows once it is complete (DoModal shows it).
        WORD* words = reinterpret_cast<WORD*>(lParam);
        // An extended template has 0xFFFF in its second word and its style after version,
        // signature, help id and extended style: 2 + 2 + 4 + 4 = 12 bytes, or 6 words. A plain
        // template begins with the style.
        DWORD* style = words[1] == 0xFFFF ? reinterpret_cast<DWORD*>(words + 6)
                                          : reinterpret_cast<DWORD*>(words);
        *style &= ~static_cast<DWORD>(WS_VISIBLE);
        return 0;
    }
    if (message != PSCB_INITIALIZED || !self || self->m_hWnd)
        return 0;
    self->m_hWnd = window;
    ::SetPropA(window, kSheetProp, reinterpret_cast<HANDLE>(self));
    self->m_pfnSystemProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPropertySheet::SheetProc)));
    return 0;
}

LRESULT CALLBACK CPropertySheet::SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CPropertySheet* self = reinterpret_cast<CPropertySheet*>(::GetPropA(window, kSheetProp));
    if (!self)
        return ::DefWindowProcA(window, message, wParam, lParam);
    // Kept in a local because WM_NCDESTROY clears the field before the last call through it.
    WNDPROC system = self->m_pfnSystemProc;
    switch (message) {
    case WM_HELP:
        self->HelpRequest();
        return TRUE;
    case WM_COMMAND:
    case PSM_PRESSBUTTON: {
        // A wizard ends with its OK result only through Finish: an OK
        // command that reaches it from elsewhere closes it as Cancel does.
        const bool wizard = self->IsWizard();
        bool ok = message == WM_COMMAND
                      ? LOWORD(wParam) == (wizard ? kFinishButton : IDOK)
                      : wParam == static_cast<WPARAM>(wizard ? PSBTN_FINISH : PSBTN_OK);
        // The system's procedure runs first, as it asks the pages. If one refuses, a current page
        // remains and the result stays IDCANCEL.
        LRESULT r = ::CallWindowProcA(system, window, message, wParam, lParam);
        // OK (a wizard's Finish) ends the sheet only when every page
        // accepted it.
        if (ok && self->m_hWnd == window &&
            !::SendMessageA(window, PSM_GETCURRENTPAGEHWND, 0, 0))
            self->m_nModalResult = IDOK;
        return r;
    }
    case WM_NCDESTROY: {
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(system));
        ::RemovePropA(window, kSheetProp);
        self->m_hWnd = nullptr;
        self->m_pfnSystemProc = nullptr;
        return ::CallWindowProcA(system, window, message, wParam, lParam);
    }
    default:
        return ::CallWindowProcA(system, window, message, wParam, lParam);
    }
}
