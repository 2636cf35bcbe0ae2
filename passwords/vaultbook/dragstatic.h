// CDragStatic: a static control that holds a text and takes part in OLE drag
// and drop of plain text (CF_TEXT). Pressing the left button on it, while the
// text is not empty, drags the text out (copy or move, as the drop side
// chooses); text dropped onto it replaces the text it holds (the drop
// reports copy while Ctrl is held, else move).
//
// The text lives in the object only, never in the control's window text:
// the manager window hands it passwords, and a window text can be read by
// any program (WM_GETTEXT). Every copy this code makes is wiped before it is
// freed. The control should have SS_NOTIFY, so that it gets the mouse.
//
// The object binds to an existing static window (usually a dialog's
// control) by subclassing it; any number of them may live at once. Runs on
// the thread that owns the window, a single-threaded apartment. Win32 only.
#pragma once

#include "common/dragedit.h"
#include "common/textbuf.h"
#include "platform/win32.h"

#include <ole2.h>

class CDragStatic {
public:
    // Initialises OLE for the thread.
    CDragStatic();
    // Unbinds (which revokes the drop target), wipes the text, then ends
    // this object's use of OLE.
    virtual ~CDragStatic();

    // Binds to the static window and registers it as a drop target. FALSE
    // when the window is missing or this object is bound already.
    BOOL SubclassWindow(HWND control);
    BOOL SubclassDlgItem(int id, HWND dialog);
    // Restores the window's own procedure and revokes the drop target.
    void UnsubclassWindow();
    HWND GetHandle() const { return m_hWnd; }

    // The text the control holds; the one it replaces is wiped.
    void SetText(const char* text);
    const CTextBuf& GetText() const { return m_text; }
    int IsEmpty() const { return m_text.IsEmpty(); }

protected:
    // WM_LBUTTONDOWN: starts the drag of the text; TRUE when it did.
    virtual BOOL OnLButtonDown(POINT point);

private:
    CDragStatic(const CDragStatic&) = delete;
    CDragStatic& operator=(const CDragStatic&) = delete;

    // The control's OLE drop target (a member: its count never deletes it).
    class CDropTarget : public IDropTarget {
    public:
        explicit CDropTarget(CDragStatic* owner);
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;
        STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
        STDMETHODIMP DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
        STDMETHODIMP DragLeave() override;
        STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

        int Register(HWND window);
        void Revoke();

    private:
        CDragStatic* m_pOwner;
        LONG m_nRefs;
        HWND m_hRegistered;
        int m_bAccepting; // the drag in progress offers CF_TEXT
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void WipeText();

    HWND m_hWnd;
    WNDPROC m_pfnOldProc;
    bool m_bOleInitialised;
    CTextBuf m_text;
    CDropTarget m_dropTarget;
    CDragEditDataSource m_dataSource;
};
