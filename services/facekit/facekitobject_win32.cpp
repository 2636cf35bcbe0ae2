// FacekitObject: the suite's dialog service. Message box, OK/Cancel question,
// three-button question, error box with a code, information box with a link
// button, and the folder and file pickers. Every box is modal on the
// caller's thread; button captions and fixed labels come from Facekit's
// language library through SharedLocalizationObject.
#include <cstring>
#include <string>
#include <vector>

#include "common/clients.h"
#include "common/filetools.h"
#include "common/langres.h"
#include "common/modulebase.h"
#include "platform/dialog.h"
#include "services/facekit/facekit.h"
#include "services/facekit/facekitclasses.h"
#include "services/facekit/facekitres.h"

#include <commdlg.h>

namespace {

// Turns each dialog command into a modal box or system picker and passes any answer back as a
// return code and entries in m_results. CFacekitObject::OnCommand picks a handler, which fills a
// dialog object on its stack and runs it; the dialog sets up its controls in OnInitDialog. Init
// must succeed first, since it loads the library with the templates and creates the client that
// supplies the labels. Message and error boxes take caption and icon from m_storedBlock, question
// and link boxes from m_callBlock. The pickers also disable the stored block's window around the
// system's dialog.
const char* CaptionOf(const ClientBlock& block)
{
    return block.m_pszCaption ? block.m_pszCaption : "";
}

// Shows icon in the icon control, or hides the control when there is none.
void PutIcon(CDialogWindow& dialog, int id, HICON icon)
{
    if (icon)
        ::SendMessageA(dialog.GetItem(id), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    else
        dialog.ShowItem(id, false);
}

// ---- message and question boxes (dialogs 203, 204, 215) ---------------------

class CBoxDialog : public CBitmapDialog {
public:
    // Ties a control of the template to its caption and answer: in Question, the entry with IDOK
    // and code 1 makes a press of that button end the box with 1.
    struct Button {
        int id;
        CTextBuf label;
        INT_PTR code; // what the box answers when the button is pressed
    };

    CBoxDialog(HMODULE library, UINT templateId)
        : CBitmapDialog(library, templateId, IDB_FACEKIT_BACKGROUND)
    {
    }

    CTextBuf m_caption;
    CTextBuf m_text;
    HICON m_hIcon = nullptr;
    bool m_bShowCheck = false;
    bool m_bCheckAtStart = false;
    CTextBuf m_checkLabel;
    std::vector<Button> m_buttons;
    INT_PTR m_cancelCode = 0; // Esc and the close box
    int m_nFocusId = 0;       // 0: the system's choice

    // State of the check box when the window was destroyed.
    bool m_bCheckAtEnd = false;

protected:
    BOOL OnInitDialog() override
    {
        CBitmapDialog::OnInitDialog();
        ::SetWindowTextA(GetHandle(), m_caption.GetText() ? m_caption.GetText() : "");
        SetItemText(IDC_FACEKIT_TEXT, m_text.GetText());
        PutIcon(*this, IDC_FACEKIT_ICON, m_hIcon);
        if (m_bShowCheck) {
            SetItemText(IDC_FACEKIT_CHECK, m_checkLabel.GetText());
            SetCheck(IDC_FACEKIT_CHECK, m_bCheckAtStart);
        } else {
            // Hidden, the box keeps the state of the template.
            ShowItem(IDC_FACEKIT_CHECK, false);
        }
        for (const Button& b : m_buttons)
            SetItemText(b.id, b.label.GetText());
        CentreWindow();
        // After placing the focus itself, a dialog must answer FALSE to its initialisation
        // message; on TRUE the system would move the focus to the control of its own choice.
        if (m_nFocusId) {
            FocusItem(m_nFocusId);
            return FALSE;
        }
        return TRUE;
    }

    BOOL OnCommand(int id, int, HWND) override
    {
        // The listed buttons come first, so in Question IDCANCEL ends the box through its own
        // entry. Esc arrives as the same id and takes the same path.
        for (const Button& b : m_buttons) {
            if (b.id == id) {
                EndDialog(b.code);
                return TRUE;
            }
        }
        // Reached when no listed button has IDCANCEL, as in Message and Question3; there Esc ends
        // the box with 0 and 2 respectively.
        if (id == IDCANCEL) {
            EndDialog(m_cancelCode);
            return TRUE;
        }
        return FALSE;
    }

    // The check box must be read while its control still exists: RunBox asks for the state only
    // after DoModal has returned, when the window is gone.
    void OnDestroy() override { m_bCheckAtEnd = IsChecked(IDC_FACEKIT_CHECK); }
};

// ---- error box (dialog 205) -------------------------------------------------

class CErrorDialog : public CBitmapDialog {
public:
    explicit CErrorDialog(HMODULE library)
        : CBitmapDialog(library, IDD_FACEKIT_ERROR, IDB_FACEKIT_BACKGROUND)
    {
    }
    ~CErrorDialog() override
    {
        // The window goes before the font. WM_SETFONT makes no copy, so in the other order the
        // code label would be left with a deleted font.
        Destroy();
        if (m_hFont)
            ::DeleteObject(m_hFont);
    }

    CTextBuf m_caption, m_text, m_codeLabel, m_okLabel;
    HICON m_hIcon = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CBitmapDialog::OnInitDialog();
        ::SetWindowTextA(GetHandle(), m_caption.GetText() ? m_caption.GetText() : "");
        SetItemText(IDC_FACEKIT_TEXT, m_text.GetText());
        // The negative height asks for characters 10 units high, not a cell of that height. If no
        // font can be made, the label keeps the one it has.
        m_hFont = ::CreateFontA(-10, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_SWISS, "Arial");
        if (m_hFont)
            ::SendMessageA(GetItem(IDC_FACEKIT_CODELABEL), WM_SETFONT,
                           reinterpret_cast<WPARAM>(m_hFont), FALSE);
        SetItemText(IDC_FACEKIT_CODELABEL, m_codeLabel.GetText());
        ::SendMessageA(GetItem(IDC_FACEKIT_SYSICON), STM_SETICON,
                       reinterpret_cast<WPARAM>(::LoadIconA(nullptr, IDI_HAND)), 0);
        PutIcon(*this, IDC_FACEKIT_ICON, m_hIcon);
        SetItemText(IDOK, m_okLabel.GetText());
        CentreWindow();
        return TRUE;
    }

private:
    // Owned by the dialog: made in OnInitDialog, deleted in the destructor, and null if the box
    // never got that far.
    HFONT m_hFont = nullptr;
};

// ---- information box with a link button (dialog 202) -----------------------

class CInfoLinkDialog : public CDialogWindow {
public:
    explicit CInfoLinkDialog(HMODULE library) : CDialogWindow(library, IDD_FACEKIT_INFOLINK) {}

    CTextBuf m_caption, m_text, m_link;
    HICON m_hIcon = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        ::SetWindowTextA(GetHandle(), m_caption.GetText() ? m_caption.GetText() : "");
        SetItemText(IDC_FACEKIT_TEXT, m_text.GetText());
        PutIcon(*this, IDC_FACEKIT_ICON, m_hIcon);
        if (m_link.IsEmpty())
            ShowItem(IDC_FACEKIT_LINK, false);
        else
            SetItemText(IDC_FACEKIT_LINK, m_link.GetText());
        CentreWindow();
        return TRUE;
    }

    // The link button hands m_link to the shell and does not end the dialog, so the box stays open
    // and the link can be pressed again. Other commands go to the base class.
    BOOL OnCommand(int id, int code, HWND control) override
    {
        if (id == IDC_FACEKIT_LINK) {
            if (!m_link.IsEmpty())
                ::ShellExecuteA(GetHandle(), "open", m_link.GetText(), nullptr, nullptr,
                                SW_SHOWNORMAL);
            return TRUE;
        }
        return CDialogWindow::OnCommand(id, code, control);
    }
};

// ---- the class --------------------------------------------------------------

class CFacekitObject : public CModuleObjectBase {
public:
    // Runs one command and returns its result code. The handlers given *params need a non-null
    // list; the init, exit and open-file commands do not touch it. An unknown command answers 0.
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        switch (command) {
        case APICMD_INIT:
            return Init();
        case APICMD_EXIT:
            m_text.Release();
            return 0;
        case FACEKITCMD_MESSAGE:
            return Message(*params);
        case FACEKITCMD_QUESTION:
            return Question(*params);
        case FACEKITCMD_QUESTION3:
            return Question3(*params);
        case FACEKITCMD_ERROR:
            return Error(*params);
        case FACEKITCMD_INFOLINK:
            return InfoLink(*params);
        case FACEKITCMD_BROWSEFOLDER:
            return BrowseFolder(*params);
        case FACEKITCMD_OPENFILE:
            return OpenFile();
        default:
            return 0;
        }
    }

private:
    // Returns 0 only when both the language library and the localization client are there. Each
    // failure has its own result code.
    uint32_t Init()
    {
        m_hLanguageLibrary = LoadFacekitLanguageLibrary();
        if (!m_hLanguageLibrary)
            return MODRESULT_NORESDLL;
        if (!m_text.Create(&m_storedBlock, CLSCTX_INPROC_SERVER)) {
            // The library is already loaded here, so it is freed and its handle cleared; a failed
            // Init then keeps nothing.
            FreeResDll(m_hLanguageLibrary);
            m_hLanguageLibrary = nullptr;
            return MODRESULT_NOMODULE;
        }
        return 0;
    }

    CTextBuf Label(uint32_t id) { return m_text.GetTextById(static_cast<int32_t>(id)); }

    // The check box settings of keys 101 and 102.
    void TakeCheckBox(const CParamList& params, CBoxDialog& box)
    {
        // Only the value 1 shows the check box, while any non-zero start state ticks it. With both
        // keys missing it is hidden.
        box.m_bShowCheck = NumberOf(params, FACEKITKEY_SHOWCHECK) == 1;
        box.m_bCheckAtStart = NumberOf(params, FACEKITKEY_CHECKSTATE) != 0;
        box.m_checkLabel = Label(IDS_FACEKIT_DONTSHOW);
    }

    // Runs a box and reports its check box under key 102; returns its code.
    INT_PTR RunBox(CBoxDialog& box)
    {
        // An answer of -1 is none of the button codes, so it is replaced by the cancel code:
        // Question then answers 0 and Question3 answers 2.
        INT_PTR code = box.DoModal(VxDefaultDialogOwner());
        if (code == -1)
            code = box.m_cancelCode;
        // Set after every box, even when the check box was hidden. If the window was never
        // created, m_bCheckAtEnd is still false and the key gets 0.
        m_results.SetInt(FACEKITKEY_CHECKSTATE, box.m_bCheckAtEnd ? 1 : 0);
        return code;
    }

    // The button and Esc both end with 0, so the caller learns nothing from the return value; the
    // state of the check box in m_results is the only answer.
    uint32_t Message(const CParamList& params)
    {
        CBoxDialog box(m_hLanguageLibrary, IDD_FACEKIT_MESSAGE);
        box.m_caption = CaptionOf(m_storedBlock);
        box.m_hIcon = IconOf(m_storedBlock.m_hIcon);
        box.m_text = params.GetString(FACEKITKEY_TEXT);
        TakeCheckBox(params, box);
        box.m_buttons.push_back({IDOK, Label(IDS_FACEKIT_OK), 0});
        box.m_cancelCode = 0;
        RunBox(box);
        return 0;
    }

    uint32_t Question(const CParamList& params)
    {
        CBoxDialog box(m_hLanguageLibrary, IDD_FACEKIT_QUESTION);
        box.m_caption = CaptionOf(m_callBlock);
        box.m_hIcon = IconOf(m_callBlock.m_hIcon);
        box.m_text = params.GetString(FACEKITKEY_TEXT);
        TakeCheckBox(params, box);
        box.m_buttons.push_back({IDOK, Label(IDS_FACEKIT_BUTTON1), 1});
        box.m_buttons.push_back({IDCANCEL, Label(IDS_FACEKIT_BUTTON2), 0});
        box.m_cancelCode = 0;
        // The focus goes to the OK button only for the value 1. A missing or different value
        // leaves it on the cancel button, so Enter then answers 0.
        box.m_nFocusId = NumberOf(params, FACEKITKEY_FOCUS) == 1 ? IDOK : IDCANCEL;
        return RunBox(box) == 1 ? 1u : 0u;
    }

    uint32_t Question3(const CParamList& params)
    {
        CBoxDialog box(m_hLanguageLibrary, IDD_FACEKIT_QUESTION3);
        box.m_caption = CaptionOf(m_callBlock);
        box.m_hIcon = IconOf(m_callBlock.m_hIcon);
        box.m_text = params.GetString(FACEKITKEY_TEXT);
        TakeCheckBox(params, box);
        CTextBuf labels[3];
        // With the value 1 the captions come from the language library and the caller's own are
        // ignored. Otherwise the three caption keys are used, with no fallback to the standard
        // texts.
        if (NumberOf(params, FACEKITKEY_STANDARDCAPTIONS) == 1) {
            labels[0] = Label(IDS_FACEKIT_BUTTON1);
            labels[1] = Label(IDS_FACEKIT_BUTTON2);
            labels[2] = Label(IDS_FACEKIT_BUTTON3);
        } else {
            labels[0] = params.GetString(FACEKITKEY_CAPTION1);
            labels[1] = params.GetString(FACEKITKEY_CAPTION2);
            labels[2] = params.GetString(FACEKITKEY_CAPTION3);
        }
        box.m_buttons.push_back({IDC_FACEKIT_BUTTON1, labels[0], 1});
        box.m_buttons.push_back({IDC_FACEKIT_BUTTON2, labels[1], 2});
        box.m_buttons.push_back({IDC_FACEKIT_BUTTON3, labels[2], 3});
        // Esc counts as the second button, whose code is 2 as well.
        box.m_cancelCode = 2;
        // Only 3 moves the focus to the third button; a missing key or another value, 2 included,
        // gives the first.
        box.m_nFocusId =
            NumberOf(params, FACEKITKEY_FOCUS) == 3 ? IDC_FACEKIT_BUTTON3 : IDC_FACEKIT_BUTTON1;
        INT_PTR code = RunBox(box);
        // The caller gets nothing outside 1 to 3; a different code is reported as 2, the same as
        // cancelling.
        return code >= 1 && code <= 3 ? static_cast<uint32_t>(code) : 2u;
    }

    uint32_t Error(const CParamList& params)
    {
        CErrorDialog box(m_hLanguageLibrary);
        box.m_caption = CaptionOf(m_storedBlock);
        box.m_hIcon = IconOf(m_storedBlock.m_hIcon);
        box.m_text = params.GetString(FACEKITKEY_TEXT);
        CTextBuf detail = params.GetString(FACEKITKEY_DETAIL);
        // The detail goes under the text after an empty line: "Copy failed" and "Disk full" become
        // "Copy failed\n\nDisk full". Without a detail no blank lines are added.
        if (!detail.IsEmpty()) {
            box.m_text += "\n\n";
            box.m_text += detail;
        }
        // The temporary label lives until the end of this statement, long enough for Format to
        // read its text. The cast makes the number match %ld; a label "Code" with the number 5
        // gives "Code: 5", and a missing number gives 0.
        box.m_codeLabel.Format("%s: %ld", Label(IDS_FACEKIT_ERRORCODE).GetText(),
                               static_cast<long>(NumberOf(params, FACEKITKEY_ERRORCODE)));
        box.m_okLabel = Label(IDS_FACEKIT_OK);
        box.DoModal(VxDefaultDialogOwner());
        return 0;
    }

    uint32_t InfoLink(const CParamList& params)
    {
        CInfoLinkDialog box(m_hLanguageLibrary);
        box.m_caption = CaptionOf(m_callBlock);
        box.m_hIcon = IconOf(m_callBlock.m_hIcon);
        box.m_text = params.GetString(FACEKITKEY_TEXT);
        // An empty link is allowed: the dialog then hides the link button.
        box.m_link = params.GetString(FACEKITKEY_LINK);
        box.DoModal(VxDefaultDialogOwner());
        return 0;
    }

    // While a picker is open the module block's window is disabled, when it
    // exists and is enabled. A window that was disabled already stays so:
    // the system's pickers enable their owner when they close, whatever its
    // state before, so it is disabled again afterwards.
    void DisableModuleWindow()
    {
        // This is the stored block's window, while the pickers are owned by the call block's
        // window. The two may differ, and the system's own handling of the owner would not cover
        // this one.
        HWND window = WindowOf(m_storedBlock.m_hOwner);
        m_bOwnerWasDisabled = false;
        if (!window || !::IsWindow(window))
            return;
        if (::IsWindowEnabled(window)) {
            ::EnableWindow(window, FALSE);
            m_bOwnerDisabled = true;
        } else {
            m_bOwnerWasDisabled = true;
        }
    }
    void RestoreModuleWindow()
    {
        HWND window = WindowOf(m_storedBlock.m_hOwner);
        // The window may have been destroyed while the picker was open, so the handle is tested
        // again.
        bool live = window && ::IsWindow(window);
        if (m_bOwnerDisabled && live)
            ::EnableWindow(window, TRUE);
        else if (m_bOwnerWasDisabled && live && ::IsWindowEnabled(window))
            ::EnableWindow(window, FALSE);
        // Both flags are cleared whatever happened, so the next picker starts afresh. Each call of
        // DisableModuleWindow must be followed by this method, or the window could stay disabled.
        m_bOwnerDisabled = false;
        m_bOwnerWasDisabled = false;
    }

    uint32_t BrowseFolder(const CParamList& params)
    {
        DisableModuleWindow();
        CTextBuf title = params.GetString(FACEKITKEY_TEXT);
        CTextBuf folder("");
        // folder starts as "" and is filled by the picker. The result key is set for either
        // outcome, so the return value, not the key, tells whether a choice was made.
        int answer = BrowseForFolder(m_callBlock.m_hOwner, title.GetText(), folder);
        RestoreModuleWindow();
        m_results.SetString(FACEKITKEY_RESULT, folder.GetText() ? folder.GetText() : "");
        return answer == 0 ? 0u : FACEKITRESULT_NOCHOICE;
    }

    uint32_t OpenFile()
    {
        DisableModuleWindow();
        // One filter: "<all files> (*.*)" for "*.*", in the system's
        // double-NUL-terminated form.
        CTextBuf name = Label(IDS_FACEKIT_ALLFILES);
        std::string filter(name.GetText() ? name.GetText() : "");
        filter += " (*.*)";
        // The NULs are added one at a time because += with a C string stops at the first NUL. For
        // the name "All files" the filter is "All files (*.*)", NUL, "*.*", NUL, NUL.
        filter.push_back('\0');
        filter += "*.*";
        filter.push_back('\0');
        filter.push_back('\0');

        char file[MAX_PATH + 1] = {0};
        OPENFILENAMEA ofn;
        std::memset(&ofn, 0, sizeof ofn);
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = WindowOf(m_callBlock.m_hOwner);
        ofn.lpstrFilter = filter.c_str();
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        // One less than the size of the buffer, which leaves the last character free for the
        // terminator set after the call.
        ofn.nMaxFile = MAX_PATH;
        // With a null caption the system shows its own default title.
        ofn.lpstrTitle = m_callBlock.m_pszCaption;
        ofn.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
        BOOL chosen = ::GetOpenFileNameA(&ofn);
        file[MAX_PATH] = 0;
        if (chosen) {
            // The path is converted first, so the existence test and the caller both get the
            // internal form. The flags do not demand an existing file, so a typed name may match
            // none; the result key is set only for a file that is found.
            CTextBuf path = ToInternalPath(CTextBuf(file));
            if (FileExists(path))
                m_results.SetString(FACEKITKEY_RESULT, path.GetText());
        }
        RestoreModuleWindow();
        return chosen ? 0u : FACEKITRESULT_NOCHOICE;
    }

    // Created in Init and released on the exit command; every label and standard caption is
    // fetched through it.
    CSharedLocalizationClient m_text;
    // At most one of these two flags is set while a picker is open: this one if the window was
    // enabled and has to be enabled again, the other if it was disabled before. Both stay false
    // when there is no window.
    bool m_bOwnerDisabled = false;
    bool m_bOwnerWasDisabled = false;
};

} // namespace

// The object starts without library or labels; the init command has to come before any dialog
// command.
IModuleApiTarget* CreateFacekitObject() { return new CFacekitObject; }
