// CIconButton: an owner-drawn push button with a text and an icon of the
// language library, drawn as a standard push-button frame (pushed look when
// pressed, the content shifted by 2 pixels), the text on one line and
// vertically centred, grey when the button is disabled, and a focus
// rectangle inset by 3 pixels. The dialog that holds the button passes its
// WM_DRAWITEM on to Draw. The icon's resource number is kept as the
// button's user data, so that a look at the window tells which icon shows.
// Win32 only.
#pragma once

#include "platform/text.h"
#include "platform/win32.h"

class CIconButton {
public:
    CIconButton();
    ~CIconButton();

    // Binds to the dialog's button; the icons come from resources.
    void Attach(HWND dialog, int id, HMODULE resources);
    // The text, with two blanks in front of it, and the icon.
    void SetTextAndIcon(const char* text, UINT iconId);
    // Only an icon: the text is cleared.
    void SetIcon(UINT iconId);
    void Enable(bool enable);

    HWND GetHandle() const { return m_hWnd; }
    UINT GetIconId() const { return m_nIcon; }

    // WM_DRAWITEM of this button.
    void Draw(const DRAWITEMSTRUCT* item);

private:
    CIconButton(const CIconButton&) = delete;
    CIconButton& operator=(const CIconButton&) = delete;

    void LoadIconResource(UINT iconId);

    HWND m_hWnd;
    HMODULE m_hResources;
    HICON m_hIcon;
    UINT m_nIcon;
};
