/*
 * Keeps one owner-drawn button's text, icon and enabled state, and paints them on request. The
 * setters write the text into the window itself and pass the icon number to LoadIconResource,
 * which swaps the owned icon and invalidates the window; Draw then reads the text back and paints.
 * Attach has to come first, since it sets the window and the module that icons are loaded from.
 */
#include "containers/covermill/iconbutton.h"

#include <string>

namespace {
const int kIconSize = 16;
const int kIconLeft = 6; // the icon's offset from the button's left edge
}

CIconButton::CIconButton() : m_hWnd(nullptr), m_hResources(nullptr), m_hIcon(nullptr), m_nIcon(0) {}

CIconButton::~CIconButton()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CIconButton::Attach(HWND dialog, int id, HMODULE resources)
{
    m_hWnd = ::GetDlgItem(dialog, id);
    m_hResources = resources;
}

void CIconButton::LoadIconResource(UINT iconId)
{
    // LoadImageA without LR_SHARED gives an icon that this object owns, so the previous one is
    // destroyed before its handle is overwritten.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = static_cast<HICON>(::LoadImageA(m_hResources, MAKEINTRESOURCEA(iconId), IMAGE_ICON, kIconSize,
                                              kIconSize, LR_DEFAULTCOLOR));
    m_nIcon = iconId;
    if (m_hWnd) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, static_cast<LONG_PTR>(iconId));
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

void CIconButton::SetTextAndIcon(const char* text, UINT iconId)
{
    if (m_hWnd)
        ::SetWindowTextA(m_hWnd, (std::string("  ") + (text ? text : "")).c_str());
    LoadIconResource(iconId);
}

void CIconButton::SetIcon(UINT iconId)
{
    if (m_hWnd)
        ::SetWindowTextA(m_hWnd, "");
    LoadIconResource(iconId);
}

void CIconButton::Enable(bool enable)
{
    if (m_hWnd)
        ::EnableWindow(m_hWnd, enable ? TRUE : FALSE);
}

void CIconButton::Draw(const DRAWITEMSTRUCT* item)
{
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    const bool pushed = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    const int shift = pushed ? 2 : 0;

    int x = r.left + kIconLeft + shift;
    if (m_hIcon) {
        // Centred by height: a button 26 pixels high leaves (26 - 16) / 2 = 5 pixels above the
        // icon, 7 when pushed.
        const int y = r.top + (r.bottom - r.top - kIconSize) / 2 + shift;
        ::DrawIconEx(dc, x, y, m_hIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        x += kIconSize;
    }
    // Text beyond 127 characters is cut off; the last byte is for the terminating zero.
    char text[128] = {0};
    ::GetWindowTextA(item->hwndItem, text, sizeof text);
    if (text[0]) {
        RECT t = {x, r.top + shift, r.right - 3 + shift, r.bottom + shift};
        const int mode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF colour =
            ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        ::DrawTextA(dc, text, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        ::SetTextColor(dc, colour);
        ::SetBkMode(dc, mode);
    }
    if (item->itemState & ODS_FOCUS) {
        RECT f = r;
        ::InflateRect(&f, -3, -3);
        ::DrawFocusRect(dc, &f);
    }
}
