#include "platform/dialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

VxPreTranslateHook g_pfnPreTranslate = nullptr;
VxIdleHook g_pfnIdle = nullptr;

// (value mod size) in 0 .. size-1, for brush origins.
int PositiveMod(int value, int size)
{
    if (size <= 0)
        return 0;
    int m = value % size;
    return m < 0 ? m + size : m;
}

} // namespace

// ---- CDialogWindow ----------------------------------------------------------

CDialogWindow::CDialogWindow(HMODULE resources, UINT templateId)
    : m_hResources(resources), m_nTemplate(templateId), m_hWnd(nullptr), m_bModal(false),
      m_hBackgroundBrush(nullptr), m_backgroundSize{0, 0},
      m_nPendingFocus(0)
{
}

CDialogWindow::~CDialogWindow()
{
    if (m_hWnd && !m_bModal)
        ::DestroyWindow(m_hWnd);
    if (m_hBackgroundBrush)
        ::DeleteObject(m_hBackgroundBrush);
}

INT_PTR CDialogWindow::DoModal(HWND owner)
{
    if (m_hWnd || !m_hResources ||
        !::FindResourceA(m_hResources, MAKEINTRESOURCEA(m_nTemplate), MAKEINTRESOURCEA(5)))
        return -1;
    m_bModal = true;
    INT_PTR code = ::DialogBoxParamA(m_hResources, MAKEINTRESOURCEA(m_nTemplate), owner,
                                     &CDialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
    m_bModal = false;
    return code;
}

void CDialogWindow::EndDialog(INT_PTR code)
{
    if (m_hWnd && m_bModal)
        ::EndDialog(m_hWnd, code);
}

HWND CDialogWindow::Create(HWND parent)
{
    if (m_hWnd || !m_hResources ||
        !::FindResourceA(m_hResources, MAKEINTRESOURCEA(m_nTemplate), MAKEINTRESOURCEA(5)))
        return nullptr;
    m_bModal = false;
    return ::CreateDialogParamA(m_hResources, MAKEINTRESOURCEA(m_nTemplate), parent,
                                &CDialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDialogWindow::Destroy()
{
    if (m_hWnd && !m_bModal)
        ::DestroyWindow(m_hWnd);
}

HWND CDialogWindow::GetItem(int id) const
{
    return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
}

void DlgSetItemText(HWND dialog, int id, const char* text)
{
    if (HWND item = dialog ? ::GetDlgItem(dialog, id) : nullptr)
        ::SetWindowTextA(item, text ? text : "");
}

CString DlgGetItemText(HWND dialog, int id)
{
    HWND item = dialog ? ::GetDlgItem(dialog, id) : nullptr;
    if (!item)
        return CString();
    int n = ::GetWindowTextLengthA(item);
    if (n <= 0)
        return CString();
    std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
    int got = ::GetWindowTextA(item, buffer.data(), n + 1);
    return CString(buffer.data(), std::max(0, std::min(got, n)));
}

void DlgShowItem(HWND dialog, int id, bool show)
{
    if (HWND item = dialog ? ::GetDlgItem(dialog, id) : nullptr)
        ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void DlgEnableItem(HWND dialog, int id, bool enable)
{
    if (HWND item = dialog ? ::GetDlgItem(dialog, id) : nullptr)
        ::EnableWindow(item, enable ? TRUE : FALSE);
}

void DlgSetCheck(HWND dialog, int id, bool checked)
{
    if (HWND item = dialog ? ::GetDlgItem(dialog, id) : nullptr)
        ::SendMessageA(item, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool DlgIsChecked(HWND dialog, int id)
{
    HWND item = dialog ? ::GetDlgItem(dialog, id) : nullptr;
    return item && ::SendMessageA(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

WNDPROC SubclassControl(HWND control, const char* property, void* owner, WNDPROC proc)
{
    if (!control || !::IsWindow(control) || ::GetPropA(control, property))
        return nullptr;
    if (!::SetPropA(control, property, owner))
        return nullptr;
    return reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

void UnsubclassControl(HWND control, const char* property, WNDPROC proc, WNDPROC own)
{
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(control, GWLP_WNDPROC)) == proc)
        ::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    ::RemovePropA(control, property);
}

void CDialogWindow::SetItemText(int id, const char* text) { DlgSetItemText(m_hWnd, id, text); }
CString CDialogWindow::GetItemText(int id) const { return DlgGetItemText(m_hWnd, id); }
void CDialogWindow::ShowItem(int id, bool show) { DlgShowItem(m_hWnd, id, show); }
void CDialogWindow::SetCheck(int id, bool checked) { DlgSetCheck(m_hWnd, id, checked); }
bool CDialogWindow::IsChecked(int id) const { return DlgIsChecked(m_hWnd, id); }

void CDialogWindow::FocusItem(int id)
{
    HWND item = GetItem(id);
    if (!item)
        return;
    // The default button is set outright: moving the focus only makes a
    // button the default while the dialog is the active window.
    LRESULT code = ::SendMessageA(item, WM_GETDLGCODE, 0, 0);
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
        ::SendMessageA(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(id), 0);
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    // A dialog that is not active yet gets the focus when it becomes active.
    m_nPendingFocus = ::GetFocus() == item ? 0 : id;
}

void CDialogWindow::CentreWindow(HWND reference)
{
    if (!m_hWnd)
        return;
    if (!reference) {
        HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
        if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
            reference = owner;
    }
    RECT work;
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        ::SetRect(&work, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    RECT area = work;
    if (reference)
        ::GetWindowRect(reference, &area);
    RECT self;
    ::GetWindowRect(m_hWnd, &self);
    int w = self.right - self.left, h = self.bottom - self.top;
    int x = area.left + ((area.right - area.left) - w) / 2;
    int y = area.top + ((area.bottom - area.top) - h) / 2;
    x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - w));
    y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - h));
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialogWindow::CentreOnScreen()
{
    if (!m_hWnd)
        return;
    RECT work;
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        ::SetRect(&work, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    RECT self;
    ::GetWindowRect(m_hWnd, &self);
    int w = self.right - self.left, h = self.bottom - self.top;
    ::SetWindowPos(m_hWnd, nullptr, work.left + ((work.right - work.left) - w) / 2,
                   work.top + ((work.bottom - work.top) - h) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialogWindow::SetBackgroundBitmap(HBITMAP bitmap)
{
    if (m_hBackgroundBrush) {
        ::DeleteObject(m_hBackgroundBrush);
        m_hBackgroundBrush = nullptr;
    }
    m_backgroundSize = SIZE{0, 0};
    if (bitmap) {
        BITMAP info;
        if (::GetObjectA(bitmap, sizeof info, &info) == sizeof info && info.bmWidth > 0 &&
            info.bmHeight > 0) {
            m_backgroundSize = SIZE{info.bmWidth, info.bmHeight};
            m_hBackgroundBrush = ::CreatePatternBrush(bitmap);
        }
    }
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CDialogWindow::OnInitDialog() { return TRUE; }

BOOL CDialogWindow::OnCommand(int id, int, HWND)
{
    if (m_bModal && (id == IDOK || id == IDCANCEL)) {
        EndDialog(id);
        return TRUE;
    }
    return FALSE;
}

void CDialogWindow::OnDestroy() {}

BOOL CDialogWindow::OnMessage(UINT, WPARAM, LPARAM, INT_PTR*) { return FALSE; }

bool CDialogWindow::PaintBackground(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    if (!m_hBackgroundBrush)
        return false;
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        ::SetBrushOrgEx(dc, 0, 0, nullptr);
        ::FillRect(dc, &client, m_hBackgroundBrush);
        ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, 1);
        *result = TRUE;
        return true;
    }
    case WM_CTLCOLORDLG:
        *result = reinterpret_cast<INT_PTR>(m_hBackgroundBrush);
        return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // The control fills its background with the brush in its own
        // coordinates: shift the pattern so that it continues the dialog's.
        HDC dc = reinterpret_cast<HDC>(wParam);
        HWND control = reinterpret_cast<HWND>(lParam);
        POINT origin = {0, 0};
        ::MapWindowPoints(control, m_hWnd, &origin, 1);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetBrushOrgEx(dc, PositiveMod(-origin.x, m_backgroundSize.cx),
                        PositiveMod(-origin.y, m_backgroundSize.cy), nullptr);
        *result = reinterpret_cast<INT_PTR>(m_hBackgroundBrush);
        return true;
    }
    default:
        return false;
    }
}

INT_PTR CALLBACK CDialogWindow::DialogProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam)
{
    CDialogWindow* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialogWindow*>(lParam);
        ::SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->m_hWnd = window;
        return self->OnInitDialog();
    }
    self = reinterpret_cast<CDialogWindow*>(::GetWindowLongPtrA(window, DWLP_USER));
    if (!self)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        return self->OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && self->m_nPendingFocus) {
            HWND item = ::GetDlgItem(window, self->m_nPendingFocus);
            self->m_nPendingFocus = 0;
            if (item) {
                ::SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
                ::SetWindowLongPtrA(window, DWLP_MSGRESULT, 0);
                return TRUE;
            }
        }
        break;
    case WM_DESTROY:
        self->OnDestroy();
        return FALSE;
    case WM_NCDESTROY:
        ::SetWindowLongPtrA(window, DWLP_USER, 0);
        self->m_hWnd = nullptr;
        return FALSE;
    default:
        break;
    }
    INT_PTR result = FALSE;
    if (self->OnMessage(message, wParam, lParam, &result))
        return result;
    if (self->PaintBackground(message, wParam, lParam, &result))
        return result;
    return FALSE;
}

// ---- CBitmapDialog ----------------------------------------------------------

CBitmapDialog::CBitmapDialog(HMODULE resources, UINT templateId, UINT bitmapId)
    : CDialogWindow(resources, templateId), m_hBitmap(nullptr)
{
    if (resources)
        m_hBitmap = static_cast<HBITMAP>(::LoadImageA(resources, MAKEINTRESOURCEA(bitmapId),
                                                      IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

CBitmapDialog::~CBitmapDialog()
{
    // The window (and with it the brush's use) goes first.
    Destroy();
    SetBackgroundBitmap(nullptr);
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
}

BOOL CBitmapDialog::OnInitDialog()
{
    SetBackgroundBitmap(m_hBitmap);
    return TRUE;
}

// ---- message hooks ----------------------------------------------------------

void VxSetMessageHooks(VxPreTranslateHook preTranslate, VxIdleHook idle)
{
    g_pfnPreTranslate = preTranslate;
    g_pfnIdle = idle;
}

BOOL VxPreTranslateMessage(MSG* message)
{
    return g_pfnPreTranslate ? g_pfnPreTranslate(message) : FALSE;
}

BOOL VxRunIdle(LONG count) { return g_pfnIdle ? g_pfnIdle(count) : FALSE; }

bool VxPumpWaitingMessages()
{
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(0);
            return false;
        }
        if (!VxPreTranslateMessage(&message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }
    return true;
}

BOOL VxIsDialogMessage(MSG* message)
{
    if (!message || !message->hwnd)
        return FALSE;
    HWND root = ::GetAncestor(message->hwnd, GA_ROOT);
    if (!root)
        return FALSE;
    char cls[16] = {0};
    if (!::GetClassNameA(root, cls, sizeof cls) || std::strcmp(cls, "#32770") != 0)
        return FALSE;
    return ::IsDialogMessageA(root, message);
}

HWND VxDefaultDialogOwner()
{
    HWND active = ::GetActiveWindow();
    if (!active)
        return nullptr;
    HWND root = ::GetAncestor(active, GA_ROOT);
    return root ? root : active;
}
