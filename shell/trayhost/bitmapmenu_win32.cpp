#include "shell/trayhost/bitmapmenu.h"

#include <algorithm>

#include "common/langres.h"
#include "shell/trayhost/striplayout.h"

CBitmapMenu::CBitmapMenu()
    : m_hMenu(nullptr), m_nCount(0), m_nDrawCount(0), m_nMenuHeight(16), m_hPicture(nullptr),
      m_nStripWidth(20), m_nPictureHeight(60), m_crStrip(0xFF0000), m_bLargeIcons(1)
{
}

CBitmapMenu::~CBitmapMenu()
{
    if (m_hMenu)
        ::DestroyMenu(m_hMenu);
    if (m_hPicture)
        ::DeleteObject(m_hPicture);
}

void CBitmapMenu::SetPicture(HBITMAP picture)
{
    if (m_hPicture && m_hPicture != picture)
        ::DeleteObject(m_hPicture);
    m_hPicture = picture;
}

void CBitmapMenu::SetStrip(int stripWidth, int pictureHeight)
{
    m_nStripWidth = stripWidth;
    m_nPictureHeight = pictureHeight;
}

void CBitmapMenu::SetStripColour(COLORREF colour) { m_crStrip = colour; }

void CBitmapMenu::AppendItem(UINT command, const char* text, HICON icon)
{
    ++m_nCount;
    m_items.push_back({icon, nullptr, MenuItemText(text), false, false});
    ::AppendMenuA(m_hMenu, MF_OWNERDRAW, command,
                  reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(m_items.size() - 1)));
}

void CBitmapMenu::AppendSeparator()
{
    ++m_nCount;
    m_items.push_back({nullptr, nullptr, std::string(), true, false});
    ::AppendMenuA(m_hMenu, MF_OWNERDRAW | MF_SEPARATOR, 0,
                  reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(m_items.size() - 1)));
}

void CBitmapMenu::MeasureItem(MEASUREITEMSTRUCT* mis)
{
    const size_t index = static_cast<size_t>(mis->itemData);
    if (index >= m_items.size())
        return;
    const Item& item = m_items[index];
    if (item.separator) {
        mis->itemHeight = 5;
        return;
    }
    HWND window = GetMainWindowHandle();
    HDC dc = ::GetDC(window);
    SIZE extent = {0, 0};
    ::GetTextExtentPoint32A(dc, item.text.c_str(), static_cast<int>(item.text.size()), &extent);
    ::ReleaseDC(window, dc);
    int width = m_nStripWidth + extent.cx + (m_bLargeIcons ? 40 : 24) + (item.wide ? 100 : 0);
    int height = std::max<int>(extent.cy, m_bLargeIcons ? 32 : 16) + 3;
    mis->itemWidth = static_cast<UINT>(width);
    mis->itemHeight = static_cast<UINT>(height);
    m_nMenuHeight = height * m_nCount;
}

void CBitmapMenu::PaintStrip(HDC dc, const RECT& lastItem, bool highlight)
{
    // The strip ends at the bottom of the last item; the menu's items lie above.
    const int bottom = lastItem.bottom;
    const int top = bottom - m_nMenuHeight;
    StripLayout layout = LayOutStrip(m_nMenuHeight, m_nPictureHeight);
    if (layout.fillRows > 0) {
        RECT fill = {0, top, m_nStripWidth, top + layout.fillRows};
        HBRUSH brush = ::CreateSolidBrush(highlight ? ::GetSysColor(COLOR_HIGHLIGHT) : m_crStrip);
        ::FillRect(dc, &fill, brush);
        ::DeleteObject(brush);
    }
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_hPicture);
    ::BitBlt(dc, 0, top + layout.fillRows, m_nStripWidth, layout.pictureRows, memory, 0,
             layout.pictureTop, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

void CBitmapMenu::DrawItem(const DRAWITEMSTRUCT* dis)
{
    const size_t index = static_cast<size_t>(dis->itemData);
    if (index >= m_items.size())
        return;
    const Item& item = m_items[index];
    HDC dc = dis->hDC;
    RECT r = dis->rcItem;
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    const bool selectionChange = (dis->itemAction & ODA_SELECT) != 0;
    const bool fullPaint = (dis->itemAction & ODA_DRAWENTIRE) != 0;
    ++m_nDrawCount;

    if (item.separator) {
        RECT line = {r.left + (m_hPicture ? m_nStripWidth + 2 : 2), r.top + 2, r.right - 3, r.top + 4};
        ::DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }

    const int textLeft = r.left + m_nStripWidth + (m_bLargeIcons ? 47 : 31);
    RECT row = {r.left + m_nStripWidth, r.top, r.right, r.bottom};
    ::FillRect(dc, &row, ::GetSysColorBrush(selected && selectionChange ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (item.largeIcon)
        ::DrawIconEx(dc, r.left + m_nStripWidth + 2, r.top + 1, item.largeIcon, 32, 32, 0, nullptr,
                     DI_NORMAL);

    RECT textArea = {textLeft, r.top, r.right, r.bottom};
    ::SetBkMode(dc, TRANSPARENT);
    if (fullPaint) {
        const bool lit = selected && selectionChange;
        ::FillRect(dc, &textArea, ::GetSysColorBrush(lit ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        ::SetTextColor(dc, ::GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        ::DrawTextA(dc, item.text.c_str(), -1, &textArea, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
        if (m_nDrawCount == m_nCount) {
            m_nDrawCount = 0;
            if (m_hPicture)
                PaintStrip(dc, r, lit);
        }
    }
    if (selected) {
        ::FillRect(dc, &textArea, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
        ::DrawTextA(dc, item.text.c_str(), -1, &textArea, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
        return;
    }
    if (selectionChange) {
        RECT frame = {r.left + m_nStripWidth, r.top, textLeft, r.bottom};
        ::FrameRect(dc, &frame, ::GetSysColorBrush(COLOR_BTNFACE));
        ::FillRect(dc, &textArea, ::GetSysColorBrush(COLOR_BTNFACE));
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        ::DrawTextA(dc, item.text.c_str(), -1, &textArea, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    }
}
