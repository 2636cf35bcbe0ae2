// Dialog windows of our own: a dialog made from a template of a given
// resource module (a module's own file or its language library), run
// modally or as a modeless form, whose dialog procedure dispatches to
// virtual handlers; a variant that paints a bitmap of the resource module
// behind its controls; centring; and the message hooks of a module's
// message loop.
//
// All of it runs on the thread that created the window. Win32 only.
#pragma once

#include "platform/text.h"
#include "platform/win32.h"

class CDialogWindow {
public:
    // resources: the module holding the template (and the bitmap of a
    // background variant); templateId: the dialog resource's number.
    CDialogWindow(HMODULE resources, UINT templateId);
    // A modeless window still open is destroyed.
    virtual ~CDialogWindow();

    // Runs the dialog modally; owner (may be NULL) is disabled meanwhile by
    // the system. Returns the code given to EndDialog, or -1 when the
    // template cannot be found or the window cannot be created.
    INT_PTR DoModal(HWND owner);
    // Ends a modal dialog with code; nothing for a modeless form.
    void EndDialog(INT_PTR code);

    // Creates the modeless form with parent (may be NULL). Returns its window,
    // or NULL when the template cannot be found or the window cannot be
    // created (also when this object already has a window).
    HWND Create(HWND parent);
    // Destroys the modeless form; harmless when there is none.
    void Destroy();

    HWND GetHandle() const { return m_hWnd; }
    HMODULE GetResources() const { return m_hResources; }
    bool IsModal() const { return m_bModal; }

    // Controls by id; the helpers do nothing when the control is missing.
    HWND GetItem(int id) const;
    void SetItemText(int id, const char* text);   // NULL counts as ""
    CString GetItemText(int id) const;            // "" when missing
    void ShowItem(int id, bool show);
    void SetCheck(int id, bool checked);
    bool IsChecked(int id) const;
    // Gives the control the keyboard focus the dialog way; a push button
    // also becomes the default button. A dialog that is not the active window
    // yet gives the control the focus when it becomes active.
    void FocusItem(int id);

    // Centres the window on reference, or, when reference is NULL, on its
    // owner when that is visible and not minimised, else on the work area of
    // the screen; the result is kept inside the work area.
    void CentreWindow(HWND reference = nullptr);
    void CentreOnScreen();

    // Paints bitmap (owned by the caller, kept alive as long as the window)
    // tiled behind the controls: the dialog's background and the background
    // of its static texts, check boxes and radio buttons, which draw their
    // text transparently. NULL returns to the system's look.
    void SetBackgroundBitmap(HBITMAP bitmap);

protected:
    // WM_INITDIALOG. Return TRUE to let the system focus the first control,
    // FALSE when the handler set the focus itself. Default: TRUE.
    virtual BOOL OnInitDialog();
    // WM_COMMAND. Return TRUE when handled. Default: IDOK and IDCANCEL end a
    // modal dialog with their id; nothing for a modeless form.
    virtual BOOL OnCommand(int id, int notifyCode, HWND control);
    // WM_DESTROY, while the controls still exist.
    virtual void OnDestroy();
    // Every other message first (WM_INITDIALOG, WM_COMMAND and WM_DESTROY
    // excepted). Return TRUE when handled; *result is then what the dialog
    // procedure returns (a handler that must answer through DWLP_MSGRESULT
    // sets it itself). Default: not handled.
    virtual BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

private:
    CDialogWindow(const CDialogWindow&) = delete;
    CDialogWindow& operator=(const CDialogWindow&) = delete;

    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Background painting; true when the message was answered.
    bool PaintBackground(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

    HMODULE m_hResources;
    UINT m_nTemplate;
    HWND m_hWnd;
    bool m_bModal;
    HBRUSH m_hBackgroundBrush;
    SIZE m_backgroundSize;
    int m_nPendingFocus; // control to focus at the next activation, 0: none
};

// A dialog with the bitmap bitmapId of its resource module painted behind
// its controls (see SetBackgroundBitmap). The bitmap is loaded when the
// object is made and freed with it; a missing bitmap gives the system's look.
class CBitmapDialog : public CDialogWindow {
public:
    CBitmapDialog(HMODULE resources, UINT templateId, UINT bitmapId);
    ~CBitmapDialog() override;

protected:
    BOOL OnInitDialog() override;

private:
    HBITMAP m_hBitmap;
};

// The controls of a dialog window, by id; a missing control is left alone
// (and reads as "" or unchecked). Dialogs and property pages share them.
void DlgSetItemText(HWND dialog, int id, const char* text); // NULL counts as ""
CString DlgGetItemText(HWND dialog, int id);
void DlgShowItem(HWND dialog, int id, bool show);
void DlgEnableItem(HWND dialog, int id, bool enable);
void DlgSetCheck(HWND dialog, int id, bool checked);
bool DlgIsChecked(HWND dialog, int id);

// A control class of ours in front of an existing control: proc comes before
// the control's own window procedure, and owner is bound to the control under
// the window property name. Returns the control's own procedure, or NULL when
// the control is missing or bound under that name already.
WNDPROC SubclassControl(HWND control, const char* property, void* owner, WNDPROC proc);
// Undoes it: the control's own procedure goes back (while proc is still in
// front) and the property is removed.
void UnsubclassControl(HWND control, const char* property, WNDPROC proc, WNDPROC own);

// The message loop's hooks of this module (each program and module library
// links its own copy, so the pair belongs to the module). A program that runs
// its own message loop sets them for what it wants done with its messages;
// code of the module that processes waiting messages itself (a splash window
// that shows while the program starts) goes through them.
//   pre-translation: TRUE when it took the message (it is then neither
//                    translated nor dispatched)
//   idle           : one idle pass with the given count (0, 1, ...); TRUE
//                    when it wants more idle passes
// Default (NULL): no pre-translation, idle processing does nothing.
typedef BOOL (*VxPreTranslateHook)(MSG* message);
typedef BOOL (*VxIdleHook)(LONG count);

// Sets both hooks (either may be NULL for the default).
void VxSetMessageHooks(VxPreTranslateHook preTranslate, VxIdleHook idle);
// The hooks' answers; FALSE for the defaults.
BOOL VxPreTranslateMessage(MSG* message);
BOOL VxRunIdle(LONG count);
// Processes every message waiting in the thread's queue: each goes to the
// pre-translation first and, when that does not take it, is translated and
// dispatched. A quit message is posted again (exit code 0) and ends the
// processing. Returns false when it met a quit message.
bool VxPumpWaitingMessages();

// Gives message to the keyboard interface of the dialog it is meant for:
// the top-level dialog window (class "#32770") that holds msg->hwnd, of
// whichever module. A message loop that runs while a modeless dialog is open
// (a progress window during a long command) calls it before translating, so
// that Esc, Enter and Tab reach the dialog as in a modal one. TRUE when the
// dialog took the message.
BOOL VxIsDialogMessage(MSG* message);

// The owner the class library gives a dialog shown without one: the
// top-level window of the thread's active window, NULL when there is none.
HWND VxDefaultDialogOwner();
