/*
 * Edits one password entry in a modal dialog, working on copies of its texts, and opens entry
 * addresses in the browser. Run copies the texts out of the entry, OnInitDialog puts them into the
 * controls, and ReadControls fetches them back. The entry is written only after the modal loop has
 * ended with IDOK, so cancelling or choosing delete leaves it untouched for the caller. The
 * support client behind the questions and messages is connected by Run just for the time the
 * dialog shows. Since the copies include the password, they are wiped before each refill and when
 * Run ends.
 */
#include "passwords/vaultbook/vaultentrydlg.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/dlgtext.h"
#include "common/langres.h"
#include "common/memtools.h"
#include "passwords/vaultbook/vaultbookres.h"

namespace {

const char kAskIfGoOnline[] = "Vaultbook_AskIfGoOnline";
const char kHelpTopic[] = "IDH_VAULTBOOKEDIT";

// A numbered string with one text argument in place of its "%s".
CTextBuf FormatText(unsigned id, const char* argument)
{
    CTextBuf text;
    // The argument is passed as data for "%s", so percent signs in a title or an encoded address
    // are not taken as format codes.
    text.Format(LoadResString(id).GetText(), argument ? argument : "");
    return text;
}

bool IsTopmost(HWND window)
{
    return window && (::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void SetTopmost(HWND window, bool on)
{
    if (window)
        ::SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace

void WipeText(CTextBuf& text)
{
    if (text.GetText() && text.GetLength() > 0)
        WipeMemory(text.GetText(), static_cast<uint32_t>(text.GetLength()));
}

// The edit control does not redraw by itself when its password character changes, hence the
// invalidation after the message. Character 0 means plain text.
void SetPasswordShown(HWND field, int shown)
{
    if (!field)
        return;
    ::SendMessageA(field, EM_SETPASSWORDCHAR, shown ? 0 : static_cast<WPARAM>('*'), 0);
    ::InvalidateRect(field, nullptr, TRUE);
}

int VaultGoOnline(CGroundworkClient& support, HWND owner, const CParamValue& entry)
{
    // This form can contain the password, so it goes only to the shell and is wiped afterwards,
    // also when the user declines.
    CTextBuf url = VaultEntryBrowserUrl(entry);
    if (url.IsEmpty())
        return 0;
    // The question names the address without the password in it.
    const CTextBuf question = FormatText(IDS_VAULTBOOK_GOONLINE, VaultEntryDisplayUrl(entry).GetText());
    int opened = 0;
    if (support.Question(question.GetText(), 1, kAskIfGoOnline) == 1) {
        ::ShellExecuteA(owner, "open", url.GetText(), nullptr, nullptr, SW_SHOWNORMAL);
        // Set without looking at the shell's answer: 1 says that the address was handed over, not
        // that a browser opened.
        opened = 1;
    }
    WipeText(url);
    return opened;
}

// ---- CVaultEntryDialog -------------------------------------------------------------

CVaultEntryDialog::CVaultEntryDialog(HMODULE resources, const ClientBlock& block, int isNew)
    : CDialogWindow(resources, IDD_VAULTBOOK_ENTRY), m_block(block), m_bNew(isNew != 0),
      m_bPasswordShown(0), m_title(""), m_notes(""), m_password(""), m_url(""), m_userName("")
{
}

CVaultEntryDialog::~CVaultEntryDialog() { WipeTexts(); }

void CVaultEntryDialog::WipeTexts()
{
    for (CTextBuf* text : {&m_title, &m_notes, &m_password, &m_url, &m_userName})
        WipeText(*text);
}

int CVaultEntryDialog::Run(VaultEntry& entry)
{
    m_support.Create(&m_block);
    // Kept apart from m_title, which ReadControls overwrites, because the comparison after the
    // dialog needs the title as it was.
    const CTextBuf oldTitle = entry.GetString(VAULTENTRYKEY_TITLE);
    m_title = oldTitle;
    m_password = entry.GetString(VAULTENTRYKEY_PASSWORD);
    m_notes = entry.GetString(VAULTENTRYKEY_NOTES);
    m_url = entry.GetString(VAULTENTRYKEY_URL);
    m_userName = entry.GetString(VAULTENTRYKEY_USERNAME);

    const INT_PTR code = DoModal(reinterpret_cast<HWND>(static_cast<uintptr_t>(m_block.m_hOwner)));
    m_support.Release();

    int result = VAULTENTRYDLG_CANCELLED;
    if (code == IDOK) {
        entry.SetString(VAULTENTRYKEY_TITLE, m_title.GetText());
        entry.SetString(VAULTENTRYKEY_PASSWORD, m_password.GetText());
        entry.SetString(VAULTENTRYKEY_NOTES, m_notes.GetText());
        entry.SetString(VAULTENTRYKEY_URL, m_url.GetText());
        entry.SetString(VAULTENTRYKEY_USERNAME, m_userName.GetText());
        // A new password under the title "Mail" gives CHANGED (1). Renaming "Mail" to "Mail 2"
        // gives RETITLED (2), the value of the list's VAULTEDIT_RESORT, as the entry may now sort
        // elsewhere.
        result = m_title.IsEqual(oldTitle.GetText()) ? VAULTENTRYDLG_CHANGED : VAULTENTRYDLG_RETITLED;
    } else if (code == IDC_VAULTENTRY_DELETE) {
        result = VAULTENTRYDLG_DELETE;
    }
    // Has to follow the SetString calls, which read these members. It runs on cancel and delete
    // too.
    WipeTexts();
    return result;
}

BOOL CVaultEntryDialog::OnInitDialog()
{
    // The boxes and the generator belong to this dialog while it shows.
    m_block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetHandle()));
    if (m_support.IsConnected())
        m_support.SetClient(&m_block);
    SetItemText(IDC_VAULTENTRY_TITLE, m_title.GetText());
    SetItemText(IDC_VAULTENTRY_USERNAME, m_userName.GetText());
    SetItemText(IDC_VAULTENTRY_PASSWORD, m_password.GetText());
    SetItemText(IDC_VAULTENTRY_URL, m_url.GetText());
    SetItemText(IDC_VAULTENTRY_NOTES, m_notes.GetText());
    SetPasswordShown(GetItem(IDC_VAULTENTRY_PASSWORD), 0);
    // A new entry is not in the database yet, so there is nothing to delete.
    ShowItem(IDC_VAULTENTRY_DELETE, !m_bNew);
    FocusItem(IDC_VAULTENTRY_PASSWORD);
    // FALSE tells Windows that the focus is already set; TRUE would move it to the default
    // control.
    return FALSE;
}

void CVaultEntryDialog::ReadControls()
{
    // Wiped before the assignments, since replacing a text may release its old buffer with the
    // characters still in it.
    WipeTexts();
    HWND d = GetHandle();
    m_title = DlgItemTextBuf(d, IDC_VAULTENTRY_TITLE);
    m_userName = DlgItemTextBuf(d, IDC_VAULTENTRY_USERNAME);
    m_password = DlgItemTextBuf(d, IDC_VAULTENTRY_PASSWORD);
    m_url = DlgItemTextBuf(d, IDC_VAULTENTRY_URL);
    m_notes = DlgItemTextBuf(d, IDC_VAULTENTRY_NOTES);
}

void CVaultEntryDialog::OnOk()
{
    ReadControls();
    if (m_title.IsEmpty()) {
        m_support.MessageBox(LoadResString(IDS_VAULTBOOK_NOTITLE).GetText(), "");
        FocusItem(IDC_VAULTENTRY_TITLE);
        // The dialog stays open and the controls keep what was typed; the next OK reads them all
        // again.
        return;
    }
    EndDialog(IDOK);
}

void CVaultEntryDialog::OnDelete()
{
    // Read from the control rather than m_title, so the question names the title the user sees,
    // including edits not yet confirmed.
    const CTextBuf title = DlgItemTextBuf(GetHandle(), IDC_VAULTENTRY_TITLE);
    const CTextBuf question = FormatText(IDS_VAULTBOOK_DELETEENTRY, title.GetText());
    if (m_support.Question(question.GetText(), 0, "") == 1)
        EndDialog(IDC_VAULTENTRY_DELETE);
}

void CVaultEntryDialog::OnGoOnline()
{
    ReadControls();
    // A temporary entry carries the values as typed now, so an address can be tried before OK.
    // Nothing reaches the real entry, and a later cancel still discards the edits.
    VaultEntry scratch;
    scratch.SetString(VAULTENTRYKEY_USERNAME, m_userName.GetText());
    scratch.SetString(VAULTENTRYKEY_PASSWORD, m_password.GetText());
    scratch.SetString(VAULTENTRYKEY_URL, m_url.GetText());
    VaultGoOnline(m_support, GetHandle(), scratch);
}

void CVaultEntryDialog::OnTogglePassword()
{
    // The flag starts at 0 and flips between 0 and 1. Both the field and the check box are set
    // from it, which keeps them in step.
    m_bPasswordShown = !m_bPasswordShown;
    SetPasswordShown(GetItem(IDC_VAULTENTRY_PASSWORD), m_bPasswordShown);
    SetCheck(IDC_VAULTENTRY_SHOWPASSWORD, m_bPasswordShown != 0);
}

void CVaultEntryDialog::OnGenerate()
{
    CPasswordGenerateUIClient generator;
    if (!generator.Create(&m_block)) {
        ShowDllLoadError("PasswordGenerateUI");
        return;
    }
    const bool wasTopmost = IsTopmost(GetHandle());
    // A topmost dialog could cover the generator's window, so the style is dropped during the call
    // and restored only if it was set before.
    SetTopmost(GetHandle(), false);
    CTextBuf password("");
    generator.Generate(password);
    if (wasTopmost)
        SetTopmost(GetHandle(), true);
    generator.Release();
    // An empty result leaves the password in the field as it was. The local copy is wiped in
    // either case.
    if (!password.IsEmpty())
        SetItemText(IDC_VAULTENTRY_PASSWORD, password.GetText());
    WipeText(password);
}

BOOL CVaultEntryDialog::OnCommand(int id, int notifyCode, HWND control)
{
    switch (id) {
    case IDOK:
        OnOk();
        return TRUE;
    case IDCANCEL:
        EndDialog(IDCANCEL);
        return TRUE;
    case IDC_VAULTENTRY_DELETE:
        OnDelete();
        return TRUE;
    case IDC_VAULTENTRY_GOONLINE:
        OnGoOnline();
        return TRUE;
    case IDC_VAULTENTRY_SHOWPASSWORD:
        OnTogglePassword();
        return TRUE;
    case IDC_VAULTENTRY_GENERATE:
        OnGenerate();
        return TRUE;
    default:
        return CDialogWindow::OnCommand(id, notifyCode, control);
    }
}

BOOL CVaultEntryDialog::OnMessage(UINT message, WPARAM, LPARAM, INT_PTR* result)
{
    if (message == WM_HELP) {
        m_support.ShowHelp(kHelpTopic, "");
        *result = TRUE;
        return TRUE;
    }
    return FALSE;
}

int RunVaultEntryDialog(const ClientBlock& block, VaultEntry& entry, int isNew)
{
    CVaultEntryDialog dialog(GetResourceHandle(), block, isNew);
    return dialog.Run(entry);
}
