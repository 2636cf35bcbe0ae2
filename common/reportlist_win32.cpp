#include "common/reportlist.h"

#include "platform/dialog.h"

namespace {

const char kListProperty[] = "VxReportList";
const int kTextBuffer = 1024; // LVM_GETITEMTEXT buffer

} // namespace

CReportListCtrl::CReportListCtrl()
    : m_hWnd(nullptr), m_pfnOldProc(nullptr), m_lastMouse{0, 0}, m_nReportedFocus(-1)
{
}

CReportListCtrl::~CReportListCtrl() { DestroyWindow(); }

BOOL CReportListCtrl::SubclassWindow(HWND list)
{
    if (m_hWnd)
        return FALSE;
    WNDPROC own = SubclassControl(list, kListProperty, this, &CReportListCtrl::WindowProc);
    if (!own)
        return FALSE;
    m_hWnd = list;
    m_pfnOldProc = own;
    return TRUE;
}

BOOL CReportListCtrl::SubclassDlgItem(int id, HWND dialog)
{
    return dialog ? SubclassWindow(::GetDlgItem(dialog, id)) : FALSE;
}

void CReportListCtrl::UnsubclassWindow()
{
    if (!m_hWnd)
        return;
    UnsubclassControl(m_hWnd, kListProperty, &CReportListCtrl::WindowProc, m_pfnOldProc);
    m_hWnd = nullptr;
}

void CReportListCtrl::DestroyWindow()
{
    if (HWND window = m_hWnd) {
        // WM_NCDESTROY unbinds us.
        ::DestroyWindow(window);
        UnsubclassWindow();
    }
}

LRESULT CReportListCtrl::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcA(m_pfnOldProc, m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CReportListCtrl::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam)
{
    CReportListCtrl* self = static_cast<CReportListCtrl*>(::GetPropA(window, kListProperty));
    if (!self || self->m_hWnd != window)
        return ::DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_MOUSEMOVE:
        self->m_lastMouse.x = static_cast<short>(LOWORD(lParam));
        self->m_lastMouse.y = static_cast<short>(HIWORD(lParam));
        break;
    case WM_PAINT: {
        LRESULT r = self->Default(message, wParam, lParam);
        self->CheckFocusChange();
        return r;
    }
    case WM_NCDESTROY: {
        WNDPROC old = self->m_pfnOldProc;
        self->UnsubclassWindow();
        return ::CallWindowProcA(old, window, message, wParam, lParam);
    }
    default:
        break;
    }
    return self->Default(message, wParam, lParam);
}

// ---- the list view's own operations ----------------------------------------------

int CReportListCtrl::GetItemCount() const
{
    return m_hWnd ? static_cast<int>(::SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

int CReportListCtrl::InsertColumn(int index, const char* title, int format, int width)
{
    if (!m_hWnd)
        return -1;
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<char*>(title ? title : "");
    column.iSubItem = index;
    return static_cast<int>(::SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index),
                                           reinterpret_cast<LPARAM>(&column)));
}

BOOL CReportListCtrl::DeleteColumn(int index)
{
    return m_hWnd ? static_cast<BOOL>(
                        ::SendMessageA(m_hWnd, LVM_DELETECOLUMN, static_cast<WPARAM>(index), 0))
                  : FALSE;
}

int CReportListCtrl::GetColumnCount() const
{
    if (!m_hWnd)
        return 0;
    HWND header = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, LVM_GETHEADER, 0, 0));
    return header ? static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int CReportListCtrl::InsertItem(int index, const char* text, int image, uint32_t data)
{
    if (!m_hWnd)
        return -1;
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<char*>(text ? text : "");
    item.iImage = image;
    item.lParam = static_cast<LPARAM>(data);
    return static_cast<int>(
        ::SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CReportListCtrl::SetItemText(int index, int subItem, const char* text)
{
    if (!m_hWnd)
        return FALSE;
    LVITEMA item = {};
    item.iSubItem = subItem;
    item.pszText = const_cast<char*>(text ? text : "");
    return static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_SETITEMTEXTA, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(&item)));
}

CTextBuf CReportListCtrl::GetItemText(int index, int subItem) const
{
    char text[kTextBuffer] = {0};
    if (m_hWnd && index >= 0 && index < GetItemCount()) {
        LVITEMA item = {};
        item.iSubItem = subItem;
        item.pszText = text;
        item.cchTextMax = kTextBuffer;
        ::SendMessageA(m_hWnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&item));
        text[kTextBuffer - 1] = '\0';
    }
    return CTextBuf(text);
}

BOOL CReportListCtrl::DeleteItem(int index)
{
    return m_hWnd ? static_cast<BOOL>(
                        ::SendMessageA(m_hWnd, LVM_DELETEITEM, static_cast<WPARAM>(index), 0))
                  : FALSE;
}

BOOL CReportListCtrl::DeleteAllItems()
{
    return m_hWnd ? static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0)) : FALSE;
}

UINT CReportListCtrl::GetItemState(int index, UINT mask) const
{
    return m_hWnd ? static_cast<UINT>(::SendMessageA(m_hWnd, LVM_GETITEMSTATE,
                                                     static_cast<WPARAM>(index), mask))
                  : 0;
}

BOOL CReportListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    if (!m_hWnd)
        return FALSE;
    LVITEMA item = {};
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(&item)));
}

BOOL CReportListCtrl::EnsureVisible(int index)
{
    return m_hWnd ? static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_ENSUREVISIBLE,
                                                     static_cast<WPARAM>(index), FALSE))
                  : FALSE;
}

void CReportListCtrl::RedrawItems(int first, int last)
{
    if (!m_hWnd)
        return;
    ::SendMessageA(m_hWnd, LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last));
    ::UpdateWindow(m_hWnd);
}

int CReportListCtrl::GetTopIndex() const
{
    return m_hWnd ? static_cast<int>(::SendMessageA(m_hWnd, LVM_GETTOPINDEX, 0, 0)) : 0;
}

int CReportListCtrl::GetCountPerPage() const
{
    return m_hWnd ? static_cast<int>(::SendMessageA(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0)) : 0;
}

int CReportListCtrl::GetSelectedCount() const
{
    return m_hWnd ? static_cast<int>(::SendMessageA(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

HIMAGELIST CReportListCtrl::SetImageList(HIMAGELIST images, int which)
{
    if (!m_hWnd)
        return nullptr;
    return reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, LVM_SETIMAGELIST,
                                                       static_cast<WPARAM>(which),
                                                       reinterpret_cast<LPARAM>(images)));
}

void CReportListCtrl::ModifyStyle(DWORD remove, DWORD add)
{
    if (!m_hWnd)
        return;
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE));
    const DWORD changed = (style & ~remove) | add;
    if (changed != style)
        ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
}

// ---- added item-state operations ----------------------------------------------------

void CReportListCtrl::DeleteAllColumns()
{
    for (int i = 0; i < kMaxColumns; ++i)
        DeleteColumn(0);
}

int CReportListCtrl::GetFocusItem() const
{
    // The list view keeps one focused item; the search from -1 finds it.
    if (!m_hWnd || GetItemCount() <= 0)
        return -1;
    return static_cast<int>(
        ::SendMessageA(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

int CReportListCtrl::SetFocusItem(int index, int select)
{
    const int count = GetItemCount();
    if (count <= 0 || index < 0)
        return 0;
    if (index >= count)
        index = count - 1;
    for (int focus = GetFocusItem(); focus >= 0 && focus != index; focus = GetFocusItem()) {
        if (!SetItemState(focus, 0, LVIS_FOCUSED))
            break;
    }
    const UINT bits = LVIS_FOCUSED | (select ? LVIS_SELECTED : 0u);
    return SetItemState(index, bits, bits) ? 1 : 0;
}

int CReportListCtrl::IsItemSelected(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return 0;
    return (GetItemState(index, LVIS_SELECTED) & LVIS_SELECTED) ? 1 : 0;
}

int CReportListCtrl::SelectItem(int index, int select)
{
    if (index < 0 || index >= GetItemCount())
        return 0;
    LVITEMA item = {};
    item.mask = LVIF_STATE;
    item.iItem = index;
    item.stateMask = LVIS_SELECTED;
    if (!::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    return SetItemState(index, select ? LVIS_SELECTED : 0u, LVIS_SELECTED) ? 1 : 0;
}

int CReportListCtrl::SelectAll(int select)
{
    int ok = 1;
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        if (!SelectItem(i, select))
            ok = 0;
    }
    return ok;
}

void CReportListCtrl::SetFullRowSelect(int on)
{
    if (m_hWnd)
        ::SendMessageA(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                       on == 1 ? LVS_EX_FULLROWSELECT : 0);
}

uint32_t CReportListCtrl::GetItemData(int index) const
{
    if (!m_hWnd || index < 0)
        return 0;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    return static_cast<uint32_t>(item.lParam);
}

BOOL CReportListCtrl::SetItemData(int index, uint32_t value)
{
    if (!m_hWnd || index < 0)
        return FALSE;
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(value);
    return static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void CReportListCtrl::CheckFocusChange()
{
    const int focus = GetFocusItem();
    if (focus != m_nReportedFocus) {
        m_nReportedFocus = focus;
        OnFocusChanged(focus);
    }
}

void CReportListCtrl::OnFocusChanged(int) {}

void CReportListCtrl::OnListHook() {}
