// CDragEdit: an edit control (single- or multi-line) that takes part in OLE
// drag and drop of plain text (CF_TEXT). As a drop target it accepts text
// dragged in from other windows; as a drag source it lets the user drag its
// selection out, to another window or to another place in the same control.
// The two roles are switched on separately (Register).
//
// The object binds to an existing edit window (usually a dialog's control)
// by subclassing it; it must outlive that binding or be destroyed first,
// which unbinds it. Positions inside the text are (line, column) pairs:
// line = EM_LINEFROMCHAR of a character index, column = index minus
// EM_LINEINDEX of that line. Every copy of the dragged or dropped text this
// code makes is wiped before it is freed (the text may be a password).
//
// Runs on the thread that owns the window, which must be a single-threaded
// apartment for OLE drag and drop. Win32 only.
#pragma once

#include "common/textbuf.h"
#include "platform/win32.h"

#include <ole2.h>

class CDragEdit;

// Drag-option bits of CDragEdit::Register.
enum : int {
    DRAGEDIT_SOURCE = 1, // the selection can be dragged out
    DRAGEDIT_TARGET = 2, // CF_TEXT can be dropped in
};

// The control's OLE drop target. The COM methods turn the screen point into
// client coordinates and call the handlers below; the effect a handler asks
// for is narrowed to what the drag source allows.
class CDragEditDropTarget : public IDropTarget {
public:
    explicit CDragEditDropTarget(CDragEdit* edit);
    virtual ~CDragEditDropTarget();

    // IUnknown: the object is a member of its CDragEdit, so the count only
    // tracks OLE's references and never deletes it.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDropTarget
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    STDMETHODIMP DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
    STDMETHODIMP DragLeave() override;
    STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

    // Handlers, points in client coordinates. Each answers the effect it
    // wants (DROPEFFECT_*); OnDrop answers TRUE when it took the drop.
    virtual DWORD OnDragEnter(IDataObject* data, DWORD keyState, POINT point);
    virtual DWORD OnDragOver(IDataObject* data, DWORD keyState, POINT point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(IDataObject* data, DWORD effect, POINT point);
    // Scrolls one step when the point lies in the border band of the client
    // area; DROPEFFECT_NONE when it does not (the drag then goes on as a
    // normal drag-over).
    virtual DWORD OnDragScroll(DWORD keyState, POINT point);

    // Registers with OLE for window; 1 on success. Revoke undoes it
    // (harmless when not registered).
    int Register(HWND window);
    void Revoke();
    HWND GetRegisteredWindow() const { return m_hRegistered; }

    int m_bAccepting;    // 1 between an accepted DragEnter and DragLeave/Drop
    CDragEdit* m_pEdit;

private:
    CDragEditDropTarget(const CDragEditDropTarget&) = delete;
    CDragEditDropTarget& operator=(const CDragEditDropTarget&) = delete;

    LONG m_nRefs;
    HWND m_hRegistered;
    IDataObject* m_pData; // the data of the drag in progress (held)
};

// The data of a drag this control starts: one CF_TEXT block, offered as
// HGLOBAL. Also the drop source of the drag loop.
class CDragEditDataSource : public IDataObject, public IDropSource {
public:
    CDragEditDataSource();
    virtual ~CDragEditDataSource();

    // Offers a copy of text (wiped and freed by Empty); 1 on success.
    int SetText(const char* text, int length);
    // Wipes and frees the offered block.
    void Empty();
    // Runs the drag: waits, with the mouse captured by window, until the
    // mouse leaves start (screen coordinates) with the left button down,
    // then runs the OLE drag loop. Answers the effect of the drop;
    // DROPEFFECT_NONE when the button went up (or Esc was pressed) before
    // the drag began, or when the drag was cancelled.
    DWORD DoDragDrop(HWND window, DWORD allowed, const RECT& start);

    // IUnknown (member object: never deleted through Release)
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDataObject
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP QueryGetData(FORMATETC* format) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* cookie) override;
    STDMETHODIMP DUnadvise(DWORD cookie) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** advise) override;
    // IDropSource
    STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    STDMETHODIMP GiveFeedback(DWORD effect) override;

private:
    CDragEditDataSource(const CDragEditDataSource&) = delete;
    CDragEditDataSource& operator=(const CDragEditDataSource&) = delete;

    LONG m_nRefs;
    HGLOBAL m_hText; // movable, zero-filled, shareable; NUL-terminated
};

class CDragEdit {
public:
    // Initialises OLE for the thread.
    CDragEdit();
    // Unbinds (which revokes the drop target), empties the data source, then
    // ends this object's use of OLE.
    virtual ~CDragEdit();

    // Binds to the edit window (subclassing it). FALSE when the window is
    // missing or this object is bound already.
    BOOL SubclassWindow(HWND edit);
    BOOL SubclassDlgItem(int id, HWND dialog);
    // Restores the window's own procedure and revokes the drop target.
    void UnsubclassWindow();
    HWND GetHandle() const { return m_hWnd; }

    // Once per control, after its window exists: 0 when already registered;
    // otherwise the options (DRAGEDIT_*) are stored and, when the control has
    // a window, the drop target is registered for it with OLE. 1 on success
    // (registered is then set), 0 when OLE refused the registration.
    int Register(int options);

    // Client point of the character at index; the end of the text (where the
    // control has no character) is placed after the last character.
    POINT PosFromChar(int index) const;
    // (line, column) of the character under the client point; 1 when the
    // point lies over text (x from 0 to the end of that line).
    int CharFromPoint(POINT point, int* line, int* column) const;
    int CharFromCursor(int* line, int* column) const;
    // Caret and selection to the character under the point / the mouse.
    void SetCaretToPoint(POINT point);
    void SetCaretToCursor();
    // Caret and selection to (line, column).
    void SetCaretAt(int line, int column);
    // Only the caret (not the selection) to the character under the point /
    // the mouse.
    void MoveCaretToPoint(POINT point);
    void MoveCaretToCursor();
    // 1 when the selection is not empty and the point / the mouse lies over
    // text inside it (both ends included).
    int IsPointOnSelection(POINT point) const;
    int IsCursorOnSelection() const;
    // The selected text, lines joined by "\r\n" (each line read through a
    // 2048-byte buffer).
    CTextBuf GetSelectedText() const;

    // Where (line, column) lies against the selection: 1 before, 2 after,
    // 0 inside.
    int CompareWithSelection(int line, int column) const;
    // Character index of (line, column) and back.
    int IndexOf(int line, int column) const;
    void LineColumnOf(int index, int* line, int* column) const;
    // Puts the caret at (line, column), inserts text there with undo, selects
    // the inserted text and scrolls the caret into view.
    void InsertAt(int line, int column, const char* text);

    int m_bRegistered;
    int m_nOptions;
    int m_bDragging;     // 1 while a drag this control started runs
    int m_bDroppedOnSelf; // set by the drop target when that drag, a move, ends here
    int m_nDropLine;
    int m_nDropColumn;
    CDragEditDropTarget m_dropTarget;
    CDragEditDataSource m_dataSource;

protected:
    // WM_LBUTTONDOWN: TRUE when the click started a drag (the default
    // handling is then skipped).
    virtual BOOL OnLButtonDown(UINT flags, POINT point);
    // WM_SETCURSOR: TRUE when the cursor was set.
    virtual BOOL OnSetCursor(HWND window, UINT hitTest, UINT message);

private:
    CDragEdit(const CDragEdit&) = delete;
    CDragEdit& operator=(const CDragEdit&) = delete;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    void GetSelection(int* startLine, int* startColumn, int* endLine, int* endColumn) const;
    void ReplaceSelection(const char* text);

    HWND m_hWnd;
    WNDPROC m_pfnOldProc;
    bool m_bOleInitialised;
};
