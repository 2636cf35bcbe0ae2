// FacekitProgressObject: one modeless progress window with a bar, two text
// lines, the caller's icon and, on request, a close box. Callers start it,
// move its position, change its texts, nest sub-ranges in the current step
// and end it; each position report tells them whether the user cancelled.
#include <memory>

#include "common/langres.h"
#include "common/modulebase.h"
#include "platform/dialog.h"
#include "services/facekit/facekit.h"
#include "services/facekit/facekitclasses.h"
#include "services/facekit/facekitres.h"
#include "services/facekit/progresslevels.h"

#include <commctrl.h>

namespace {

// The window (dialog 201). The close box, Esc and the cancel button only set
// the cancel flag; the position command reads and clears it.
class CProgressDlg : public CBitmapDialog {
public:
    explicit CProgressDlg(HMODULE library)
        : CBitmapDialog(library, IDD_FACEKIT_PROGRESS, IDB_FACEKIT_BACKGROUND)
    {
    }

    // Read once in OnInitDialog, like the caption and the icon, so all three must be set before
    // Create.
    bool m_bCloseBox = false;
    CTextBuf m_caption;
    HICON m_hIcon = nullptr;
    bool m_bCancel = false;

    // Sets a text line; true when its text changed.
    bool SetLine(int id, const char* text)
    {
        // An unchanged line is not written again, which lets Position skip the full repaint. A
        // null text counts as empty.
        if (GetItemText(id) == (text ? text : ""))
            return false;
        SetItemText(id, text);
        return true;
    }

protected:
    BOOL OnInitDialog() override
    {
        CBitmapDialog::OnInitDialog();
        if (m_bCloseBox) {
            // Windows keeps the frame as it was drawn until SWP_FRAMECHANGED makes it recalculate,
            // so the new style alone would not bring up the close box.
            LONG style = ::GetWindowLongA(GetHandle(), GWL_STYLE);
            ::SetWindowLongA(GetHandle(), GWL_STYLE, style | WS_SYSMENU);
            ::SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                               SWP_FRAMECHANGED);
        }
        ::SetWindowTextA(GetHandle(), m_caption.GetText() ? m_caption.GetText() : "");
        if (m_hIcon)
            ::SendMessageA(GetItem(IDC_PROGRESS_ICON), STM_SETICON,
                           reinterpret_cast<WPARAM>(m_hIcon), 0);
        return TRUE;
    }

    BOOL OnCommand(int id, int, HWND) override
    {
        if (id == IDCANCEL)
            m_bCancel = true;
        // Enter and Esc never end the window.
        return id == IDCANCEL || id == IDOK;
    }

    BOOL OnMessage(UINT message, WPARAM, LPARAM, INT_PTR* result) override
    {
        if (message != WM_CLOSE)
            return FALSE;
        // Reporting the message as handled keeps the window open: the run goes on until the caller
        // acts on the cancelled answer of a position command.
        m_bCancel = true;
        *result = TRUE;
        return TRUE;
    }
};

// Owns the window from init until exit or destruction. Start and end merely show and hide it, so
// one object can serve several runs in turn.
class CFacekitProgressObject : public CModuleObjectBase {
public:
    ~CFacekitProgressObject() override { DestroyWindow(); }

    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        switch (command) {
        case APICMD_INIT:
            return Init(*params);
        case APICMD_EXIT:
            DestroyWindow();
            return 0;
        default:
            break;
        }
        // The commands below use the window without testing it again. After a failed init or an
        // exit they are answered with 0 and do nothing.
        if (!m_pDialog || !m_pDialog->GetHandle())
            return 0;
        switch (command) {
        case FACEKITPROGRESSCMD_START:
            Start(*params);
            return 0;
        case FACEKITPROGRESSCMD_END:
            End();
            return 0;
        case FACEKITPROGRESSCMD_SETPOS:
            Position(NumberOf(*params, FACEKITPROGRESSKEY_POS),
                     params->GetString(FACEKITPROGRESSKEY_LINE1),
                     params->GetString(FACEKITPROGRESSKEY_LINE2));
            // Cleared as it is reported, so one click gives one cancelled answer. A click made
            // between two reports stays pending until the next one.
            if (m_pDialog->m_bCancel) {
                m_pDialog->m_bCancel = false;
                return MODRESULT_CANCELLED;
            }
            return 0;
        case FACEKITPROGRESSCMD_PUSHLEVEL:
            // The first line is saved together with the level because the nested work may
            // overwrite it.
            m_levels.Push(NumberOf(*params, FACEKITPROGRESSKEY_WIDTH),
                          CTextBuf(m_pDialog->GetItemText(IDC_PROGRESS_LINE1)));
            return 0;
        case FACEKITPROGRESSCMD_POPLEVEL: {
            CTextBuf saved;
            // A pop without a matching push returns false at level 0 and leaves the text alone.
            if (m_levels.Pop(saved)) {
                m_pDialog->SetLine(IDC_PROGRESS_LINE1, saved.GetText());
                Repaint();
            }
            return 0;
        }
        default:
            return 0;
        }
    }

private:
    uint32_t Init(const CParamList& params)
    {
        m_hLanguageLibrary = LoadFacekitLanguageLibrary();
        if (!m_hLanguageLibrary)
            return MODRESULT_NORESDLL;
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
        m_pDialog.reset(new CProgressDlg(m_hLanguageLibrary));
        m_pDialog->m_bCloseBox = NumberOf(params, FACEKITPROGRESSKEY_CLOSEBOX) == 1;
        // Caption and icon come from the block stored for the object, while the window's owner
        // below comes from the block of this call.
        m_pDialog->m_caption = m_storedBlock.m_pszCaption ? m_storedBlock.m_pszCaption : "";
        m_pDialog->m_hIcon = IconOf(m_storedBlock.m_hIcon);
        if (!m_pDialog->Create(WindowOf(m_callBlock.m_hOwner))) {
            // The library lacks the window.
            m_pDialog.reset();
            // The dialog goes first because it was built on this library handle. Clearing the
            // member afterwards leaves no handle to a released library behind.
            FreeResDll(m_hLanguageLibrary);
            m_hLanguageLibrary = nullptr;
            return MODRESULT_NORESDLL;
        }
        // A repeated init begins at level 0, without ranges or bases left from an earlier run.
        m_levels = CProgressLevels();
        m_bShown = false;
        m_bOwnerDisabled = false;
        return 0;
    }

    // Reached from both the exit command and the destructor. Whichever comes second finds no
    // dialog and returns at once.
    void DestroyWindow()
    {
        if (!m_pDialog)
            return;
        m_pDialog.reset();
        // A run that was never ended must not leave the caller's window
        // disabled.
        RestoreOwner();
        m_bShown = false;
    }

    // Undoes the disabling done by Start and nothing else, so a window that the caller had
    // disabled itself stays disabled. Returns true when there was something to undo, even if the
    // window has been destroyed meanwhile.
    bool RestoreOwner()
    {
        if (!m_bOwnerDisabled)
            return false;
        m_bOwnerDisabled = false;
        // The caller's window may have been destroyed during the run, so the handle is tested
        // again before use.
        HWND owner = WindowOf(m_storedBlock.m_hOwner);
        if (owner && ::IsWindow(owner))
            ::EnableWindow(owner, TRUE);
        return true;
    }

    HWND Bar() const { return m_pDialog->GetItem(IDC_PROGRESS_BAR); }

    void Repaint()
    {
        ::RedrawWindow(m_pDialog->GetHandle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }

    // At a nested level this sets the range and the texts and moves the bar; disabling the owner,
    // setting the bar's bounds and showing the window belong to level 0.
    void Start(const CParamList& params)
    {
        CTextBuf line1 = params.GetString(FACEKITPROGRESSKEY_LINE1);
        if (!line1.IsEmpty())
            m_pDialog->SetLine(IDC_PROGRESS_LINE1, line1.GetText());
        // The second line is cleared at every start, whereas the first keeps its text when the
        // caller gives none.
        m_pDialog->SetLine(IDC_PROGRESS_LINE2, "");
        int32_t range = m_levels.Start(NumberOf(params, FACEKITPROGRESSKEY_RANGE));
        if (m_levels.GetLevel() == 0) {
            HWND owner = WindowOf(m_storedBlock.m_hOwner);
            // An owner that is already disabled is not noted, so that the end of the run does not
            // enable it.
            if (owner && ::IsWindow(owner) && ::IsWindowEnabled(owner)) {
                ::EnableWindow(owner, FALSE);
                m_bOwnerDisabled = true;
            }
            // The bar's bounds are 16-bit values.
            ::SendMessageA(Bar(), PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(range)));
            ::SendMessageA(Bar(), PBM_SETPOS, 0, 0);
            // Centred while still hidden on the first run, so the window does not appear in one
            // place and jump to another.
            m_pDialog->CentreWindow();
            ::ShowWindow(m_pDialog->GetHandle(), SW_SHOW);
            ::UpdateWindow(m_pDialog->GetHandle());
            m_bShown = true;
        }
        // Also resets the remembered raw position to 0. In a nested level this puts the bar at the
        // sub-range's base: opened at 40, it starts at 40. The empty texts change nothing.
        Position(0, CTextBuf(""), CTextBuf(""));
    }

    // The position step: the bar, the text lines, painting. The cancel flag
    // is left to the position command.
    void Position(int32_t p, const CTextBuf& line1, const CTextBuf& line2)
    {
        // Fold also stores p as the base for the next sub-range, so the call matters beyond the
        // bar's value.
        int32_t bar = m_levels.Fold(p);
        ::SendMessageA(Bar(), PBM_SETPOS, static_cast<WPARAM>(bar), 0);
        bool changed = false;
        // An empty text means "keep the line as it is"; it does not clear it.
        if (!line1.IsEmpty())
            changed |= m_pDialog->SetLine(IDC_PROGRESS_LINE1, line1.GetText());
        if (!line2.IsEmpty())
            changed |= m_pDialog->SetLine(IDC_PROGRESS_LINE2, line2.GetText());
        if (changed)
            Repaint();
        // Paints at once, since a caller busy with its work may not be running a message loop.
        HWND window = m_pDialog->GetHandle();
        ::UpdateWindow(window);
        // A report made before the start or after the end must not activate the hidden window.
        if (::IsWindowVisible(window))
            ::SetActiveWindow(window);
    }

    void End()
    {
        // The end of nested work is ignored; the window goes away with the end given at level 0.
        if (m_levels.GetLevel() != 0)
            return;
        ::ShowWindow(m_pDialog->GetHandle(), SW_HIDE);
        // The focus is moved only if this run had disabled the owner. It goes to the owner named
        // by this call, which may differ from the stored one.
        if (RestoreOwner()) {
            HWND focus = WindowOf(m_callBlock.m_hOwner);
            if (focus && ::IsWindow(focus))
                ::SetFocus(focus);
        }
        m_bShown = false;
    }

    std::unique_ptr<CProgressDlg> m_pDialog;
    CProgressLevels m_levels;
    bool m_bShown = false;
    // True from the moment Start disables the stored owner until RestoreOwner runs.
    bool m_bOwnerDisabled = false;
};

} // namespace

IModuleApiTarget* CreateFacekitProgressObject() { return new CFacekitProgressObject; }
