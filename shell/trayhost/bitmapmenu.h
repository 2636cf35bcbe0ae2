// CBitmapMenu: a popup menu whose items are all drawn by the program: a
// picture strip down the left edge, a 32x32 icon before each item and its
// text. The owner attaches a new popup menu, appends items, forwards the
// owner-draw messages and tracks it.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

class CBitmapMenu {
public:
    CBitmapMenu();
    ~CBitmapMenu();

    void Attach(HMENU menu) { m_hMenu = menu; }
    HMENU GetHandle() const { return m_hMenu; }

    void SetPicture(HBITMAP picture); // the menu owns the bitmap from now on
    void SetStrip(int stripWidth, int pictureHeight);
    void SetStripColour(COLORREF colour);
    void AppendItem(UINT command, const char* text, HICON icon);
    void AppendSeparator();

    void MeasureItem(MEASUREITEMSTRUCT* mis);
    void DrawItem(const DRAWITEMSTRUCT* dis);

    struct Item {
        HICON largeIcon;
        HICON smallIcon;
        std::string text; // without '&'
        bool separator;
        bool wide;
    };
    const std::vector<Item>& Items() const { return m_items; }
    int GetMenuHeight() const { return m_nMenuHeight; }
    int GetStripWidth() const { return m_nStripWidth; }

private:
    CBitmapMenu(const CBitmapMenu&) = delete;
    CBitmapMenu& operator=(const CBitmapMenu&) = delete;

    void PaintStrip(HDC dc, const RECT& lastItem, bool highlight);

    HMENU m_hMenu;
    std::vector<Item> m_items;
    int m_nCount;
    int m_nDrawCount;
    int m_nMenuHeight;
    HBITMAP m_hPicture;
    int m_nStripWidth;
    int m_nPictureHeight;
    COLORREF m_crStrip;
    int m_bLargeIcons;
};
