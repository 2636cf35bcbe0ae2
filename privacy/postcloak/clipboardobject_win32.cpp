// ClipboardObject and its dialogs (see clipboardobject.h).
#include "privacy/postcloak/clipboardobject.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/memtools.h"
#include "common/protocol/postcloak.h"
#include "common/systools.h"
#include "common/texttools.h"
#include "privacy/postcloak/postcloakres.h"

// The first three names are also read and written by the settings page, so both sides have to use
// these constants. Changing a string loses the choices already stored under it.
const char kPostcloakSelection[] = "Postcloak_Selection";
const char kPostcloakEncryptText[] = "Postcloak_EncryptClipboardEx";
const char kPostcloakDecryptFinishEx[] = "Postcloak_DecryptFinishEx";
const char kPostcloakEncryptFinish[] = "Postcloak_EncryptFinish";
const char kPostcloakDecryptFinish[] = "Postcloak_DecryptFinish";

namespace {

const char kHelpTopic[] = "IDH_POSTCLOAK";

CTextBuf Text(unsigned id) { return LoadResString(id); }

// Message id with its "%d" replaced by code.
CTextBuf TextWithCode(unsigned id, uint32_t code)
{
    // The largest 32-bit code, 4294967295, takes ten digits and the ending null, so 16 bytes are
    // enough.
    char number[16];
    // Printed unsigned although the mark in the text is "%d": 4294967295 appears as that number
    // and not as -1.
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(code));
    return Text(id).ReplaceText("%d", number);
}

// A password, wiped before it goes.
class CSecret {
public:
    // Runs before m_text's own destructor, while the characters are still there to overwrite. As a
    // destructor it covers the early returns in Encrypt and Decrypt as well.
    ~CSecret()
    {
        if (m_text.GetLength())
            WipeMemory(const_cast<char*>(m_text.GetText()), static_cast<uint32_t>(m_text.GetLength()));
    }
    CTextBuf m_text;
};

// The wait cursor while an object of this lives.
class CWaitCursor {
public:
    // SetCursor returns the cursor it replaces, which is kept for the destructor to put back.
    CWaitCursor() : m_previous(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
    ~CWaitCursor() { ::SetCursor(m_previous); }

private:
    HCURSOR m_previous;
};

} // namespace

// ---- CClipboardChoiceDialog -------------------------------------------------------

CClipboardChoiceDialog::CClipboardChoiceDialog(HMODULE resources, bool dontAsk)
    : CDialogWindow(resources, IDD_POSTCLOAK_CHOOSE), m_bDontAsk(dontAsk), m_hBold(nullptr)
{
}

CClipboardChoiceDialog::~CClipboardChoiceDialog()
{
    // WM_SETFONT does not hand the font over to the controls, so it is deleted here, after the
    // modal dialog is done. It is null when the dialog was never shown or the font could not be
    // made.
    if (m_hBold)
        ::DeleteObject(m_hBold);
}

BOOL CClipboardChoiceDialog::OnInitDialog()
{
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    // A negative height asks for the height of the characters, without the internal leading that a
    // positive value would include.
    font.lfHeight = -13;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "System");
    m_hBold = ::CreateFontIndirectA(&font);
    // Without the font the two labels simply keep the one from the template.
    if (m_hBold)
        for (int id : {IDC_POSTCLOAK_CHOOSETEXT1, IDC_POSTCLOAK_CHOOSETEXT2})
            ::SendMessageA(GetItem(id), WM_SETFONT, reinterpret_cast<WPARAM>(m_hBold), TRUE);
    SetCheck(IDC_POSTCLOAK_DONTASK, m_bDontAsk);
    CentreWindow();
    return TRUE;
}

// The check box must be read before EndDialog, while the window still exists; Action takes
// m_bDontAsk after DoModal returns.
void CClipboardChoiceDialog::Close(int answer)
{
    m_bDontAsk = IsChecked(IDC_POSTCLOAK_DONTASK);
    EndDialog(answer);
}

BOOL CClipboardChoiceDialog::OnCommand(int id, int, HWND)
{
    switch (id) {
    case IDC_POSTCLOAK_ENCRYPT:
        Close(CLIPBOARDCHOICE_ENCRYPT);
        return TRUE;
    case IDC_POSTCLOAK_DECRYPT:
        Close(CLIPBOARDCHOICE_DECRYPT);
        return TRUE;
    // Escape and the close box arrive as IDCANCEL too, so they give the answer that Action treats
    // as cancelled.
    case IDCANCEL:
        Close(CLIPBOARDCHOICE_NONE);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- CClipboardTextDialog -----------------------------------------------------------

BOOL(WINAPI* CClipboardTextDialog::s_pfnGetSaveFileName)(OPENFILENAMEA*) = &::GetSaveFileNameA;

// Null text and caption count as empty. support is kept as a pointer, so it must outlive the
// dialog; when null, message boxes and help are left out.
CClipboardTextDialog::CClipboardTextDialog(HMODULE resources, UINT templateId, const char* text,
                                           bool dontShow, CGroundworkClient* support,
                                           const char* caption)
    : CDialogWindow(resources, templateId), m_strText(text ? text : ""), m_bDontShow(dontShow),
      m_pSupport(support), m_strCaption(caption ? caption : "")
{
}

BOOL CClipboardTextDialog::OnInitDialog()
{
    // An empty caption leaves the title from the template.
    if (m_strCaption.GetLength())
        ::SetWindowTextA(GetHandle(), m_strCaption.GetText());
    // The text may be longer than an edit box takes by default.
    ::SendMessageA(GetItem(IDC_POSTCLOAK_TEXT), EM_LIMITTEXT, 0, 0);
    SetItemText(IDC_POSTCLOAK_TEXT, m_strText.GetText());
    SetCheck(IDC_POSTCLOAK_DONTSHOW, m_bDontShow);
    CentreWindow();
    return TRUE;
}

// Has to run before EndDialog: callers use m_strText and m_bDontShow after DoModal, when the
// controls can no longer be asked.
void CClipboardTextDialog::ReadBack()
{
    m_strText = TextFromCString(GetItemText(IDC_POSTCLOAK_TEXT));
    m_bDontShow = IsChecked(IDC_POSTCLOAK_DONTSHOW);
}

void CClipboardTextDialog::ClearClipboard()
{
    if (::OpenClipboard(GetHandle())) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    // m_strText still holds the old text at this point; it follows the emptied box when ReadBack
    // runs at closing.
    SetItemText(IDC_POSTCLOAK_TEXT, "");
    if (m_pSupport)
        m_pSupport->MessageBox(Text(IDS_POSTCLOAK_CLEARED).GetText(), "");
}

// Asks for a file name, writes the text now in the edit box, and closes the dialog only after a
// complete write. Cancelling the file dialog returns to the open text dialog.
void CClipboardTextDialog::SaveAs()
{
    const CTextBuf filterName = Text(IDS_POSTCLOAK_SAVEFILTER);
    // Description, pattern, and the empty pair that ends the list.
    std::string filter(filterName.GetText());
    // The nulls are added one by one because appending a string literal stops at its first null.
    // With the name "Text" the list is Text, null, *.txt, null, null.
    filter.push_back('\0');
    filter += "*.txt";
    filter.push_back('\0');
    filter.push_back('\0');
    const CTextBuf title = Text(IDS_POSTCLOAK_SAVETITLE);
    // Both the suggested name and the buffer the chosen path comes back in. The loop below writes
    // no ending null; it relies on this zero fill and stops one byte short of the end. A title
    // "Note: a/b" gives "Note ab".
    char file[MAX_PATH] = {0};
    char caption[MAX_PATH] = {0};
    ::GetWindowTextA(GetHandle(), caption, sizeof caption);
    // The suggested name is the dialog's title, without what a file name
    // cannot hold.
    for (size_t i = 0, n = 0; caption[i] && n + 1 < sizeof file; ++i)
        if (!std::strchr("\\/:*?\"<>|", caption[i]))
            file[n++] = caption[i];

    OPENFILENAMEA ofn;
    // Fields not set below have to be null or 0, since the system would otherwise take them for
    // pointers and sizes.
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetHandle();
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = title.GetText();
    ofn.lpstrDefExt = "txt";
    // OFN_NOCHANGEDIR keeps the process's current directory from moving to the folder the user
    // browses to.
    ofn.Flags = OFN_LONGNAMES | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                OFN_OVERWRITEPROMPT;
    if (!s_pfnGetSaveFileName(&ofn))
        return;

    // Read from the box, not from m_strText, which does not yet have the user's edits or a
    // clearing.
    const CTextBuf text = TextFromCString(GetItemText(IDC_POSTCLOAK_TEXT));
    bool written = false;
    // CREATE_ALWAYS replaces an existing file, which the user has agreed to through
    // OFN_OVERWRITEPROMPT. Share mode 0 keeps others from opening the file while it is written.
    HANDLE handle = ::CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        DWORD done = 0;
        const DWORD length = static_cast<DWORD>(text.GetLength());
        // An empty text needs no write, as creating the file was enough. Otherwise the write
        // counts only if the full length went out: 100 of 200 bytes is a failure.
        written = length == 0 || (::WriteFile(handle, text.GetText(), length, &done, nullptr) &&
                                  done == length);
        // CloseHandle stands first so that it runs even when the write failed; the other way round
        // the && would skip it and leak the handle. A failing close also counts as not written.
        written = ::CloseHandle(handle) && written;
    }
    // A text that did not reach the file is said so, and the dialog stays
    // open with the text, so that nothing is lost.
    if (!written) {
        if (m_pSupport)
            m_pSupport->MessageBox(Text(IDS_POSTCLOAK_SAVEFAILED).ReplaceText("%s", file).GetText(), "");
        return;
    }
    if (m_pSupport)
        m_pSupport->MessageBox(Text(IDS_POSTCLOAK_SAVED).ReplaceText("%s", file).GetText(), "");
    // The boxes are read while they still exist, then the dialog ends as if OK had been pressed.
    ReadBack();
    EndDialog(IDOK);
}

BOOL CClipboardTextDialog::OnCommand(int id, int notifyCode, HWND)
{
    // Notifications of the edit box, such as EN_CHANGE, come through here too and are dropped.
    // BN_CLICKED is 0, the code that Enter and Escape also carry as IDOK and IDCANCEL.
    if (notifyCode != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDOK:
    // Cancel reads back as well, because Encrypt stores the check box before it looks at the
    // answer.
    case IDCANCEL:
        ReadBack();
        EndDialog(id);
        return TRUE;
    case IDC_POSTCLOAK_CLEAR:
        // Two templates share this class, and a command for a button the current one lacks is left
        // unhandled.
        if (GetItem(IDC_POSTCLOAK_CLEAR)) {
            ClearClipboard();
            return TRUE;
        }
        return FALSE;
    case IDC_POSTCLOAK_SAVE:
        if (GetItem(IDC_POSTCLOAK_SAVE)) {
            SaveAs();
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL CClipboardTextDialog::OnMessage(UINT message, WPARAM, LPARAM, INT_PTR* result)
{
    // WM_HELP is what Windows sends for F1. It counts as handled even when there is no support
    // client to show the topic.
    if (message != WM_HELP)
        return FALSE;
    if (m_pSupport)
        m_pSupport->ShowHelp(kHelpTopic, "");
    *result = TRUE;
    return TRUE;
}

// ---- CClipboardObject -----------------------------------------------------------------

uint32_t CClipboardObject::OnCommand(uint32_t command, uint32_t, CParamList*)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case APICMD_EXIT:
        Exit();
        return MODRESULT_OK;
    case CLIPBOARDCMD_GETTEXT:
        // The text goes back through the result list; the return value only says that the command
        // ran.
        m_results.SetString(CLIPBOARDKEY_TEXT, GetClipboardText(Owner()).GetText());
        return MODRESULT_OK;
    case CLIPBOARDCMD_ACTION:
        return Action();
    case CLIPBOARDCMD_ISENCRYPTED:
        // Here the return value is the answer itself. Whatever the client returns other than 1, a
        // failure code included, becomes 0.
        return m_postcloak.IsEncrypted(GetClipboardText(Owner()).GetText()) == 1 ? 1 : 0;
    case CLIPBOARDCMD_HASSELECTIONCHOICE:
        return static_cast<uint32_t>(m_config.GetDontShow(kPostcloakSelection));
    case CLIPBOARDCMD_EDIT:
        m_support.MessageBox("Edit Clipboard FUNCTION NOT IMPLEMENTED", "");
        return MODRESULT_OK;
    case CLIPBOARDCMD_CLEAR:
        if (::OpenClipboard(Owner())) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        return MODRESULT_OK;
    default:
        return MODRESULT_OK;
    }
}

// Loads the texts first, since the default caption comes from them, then completes the stored
// block, and only then connects the clients, which receive that block.
uint32_t CClipboardObject::Init()
{
    m_hLanguageLibrary = LoadModuleResDll("Postcloak", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    // A caption given by the host wins; null or empty falls back to the module's own.
    if (!m_storedBlock.m_pszCaption || !*m_storedBlock.m_pszCaption)
        m_strCaption = Text(IDS_POSTCLOAK_CAPTION);
    else
        m_strCaption = m_storedBlock.m_pszCaption;
    // From here on the block points into m_strCaption, so that buffer must not change or go while
    // the block is in use. Caption and icon have to be set before the Create calls below.
    m_storedBlock.m_pszCaption = m_strCaption.GetText();
    m_storedBlock.m_hIcon =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(LoadResIcon(IDI_POSTCLOAK, 0)));
    // The chain stops at the first client that cannot be created; Exit then undoes those before
    // it.
    if (!m_support.Create(&m_storedBlock) || !m_config.Create(&m_storedBlock) ||
        !m_postcloak.Create(&m_storedBlock)) {
        Exit();
        return MODRESULT_NOMODULE;
    }
    // Kept apart from the others so that the user can be told which module is missing.
    if (!m_phrasebox.Create(&m_storedBlock)) {
        ShowDllLoadError("Phrasebox");
        Exit();
        return MODRESULT_NOMODULE;
    }
    return MODRESULT_OK;
}

// Also called from Init half way through, so it releases clients that may never have been
// connected.
void CClipboardObject::Exit()
{
    m_config.Release();
    m_support.Release();
    m_phrasebox.Release();
    m_postcloak.Release();
}

// The block holds the owner window as a number, which is widened to pointer size before it becomes
// a handle.
HWND CClipboardObject::Owner() const
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(m_storedBlock.m_hOwner));
}

void CClipboardObject::Note(unsigned id, const char* dontShowName)
{
    m_support.MessageBox(Text(id).GetText(), dontShowName);
}

// Finds out by trying: a client is created and released at once. The 0 or 1 goes to the password
// prompts as an argument.
int CClipboardObject::LookupAvailable()
{
    CVaultbookUIClient manager;
    const int available = manager.Create(&m_storedBlock);
    manager.Release();
    return available ? 1 : 0;
}

uint32_t CClipboardObject::Action()
{
    // Read once, up front, so that the test for a sealed message and the sealing or opening work
    // on the same text, even if the clipboard changes while a dialog is up.
    const CTextBuf text = GetClipboardText(Owner());
    bool decrypt = false;
    if (m_config.GetDontShow(kPostcloakSelection) != 0) {
        // Without asking, a sealed message is opened and anything else is sealed.
        decrypt = m_postcloak.IsEncrypted(text.GetText()) == 1;
    } else {
        // The dialog is reached only while the stored value is 0, so its check box starts out
        // empty.
        CClipboardChoiceDialog choice(m_hLanguageLibrary, false);
        const INT_PTR answer = choice.DoModal(Owner());
        // Stored before the answer is looked at, so the check box counts even when the dialog is
        // cancelled.
        m_config.SetDontShow(kPostcloakSelection, choice.m_bDontAsk ? 1 : 0);
        if (answer != CLIPBOARDCHOICE_ENCRYPT && answer != CLIPBOARDCHOICE_DECRYPT)
            return MODRESULT_CANCELLED;
        decrypt = answer == CLIPBOARDCHOICE_DECRYPT;
        // Only a choice made by hand needs this test; the automatic one has already made it.
        // Choosing to seal is not tested, so a sealed message can be sealed again.
        if (decrypt && m_postcloak.IsEncrypted(text.GetText()) != 1) {
            Note(IDS_POSTCLOAK_NOTSEALED);
            return MODRESULT_OK;
        }
    }
    return decrypt ? Decrypt(text) : Encrypt(text);
}

// Takes the text by value because the dialog may replace it with an edited one.
uint32_t CClipboardObject::Encrypt(CTextBuf text)
{
    if (m_config.GetDontShow(kPostcloakEncryptText) == 0) {
        CClipboardTextDialog dialog(m_hLanguageLibrary, IDD_POSTCLOAK_ENCRYPTTEXT, text.GetText(),
                                    false, &m_support, m_strCaption.GetText());
        const INT_PTR answer = dialog.DoModal(Owner());
        m_config.SetDontShow(kPostcloakEncryptText, dialog.m_bDontShow ? 1 : 0);
        // Turning the dialog down is not an error for the caller, and the clipboard stays as it
        // was.
        if (answer != IDOK)
            return MODRESULT_OK;
        text = dialog.m_strText;
    }
    // Empty and too long are tested after the dialog, since the user may have changed the text
    // there. 20000 characters pass, 20001 do not.
    if (text.IsEmpty()) {
        Note(IDS_POSTCLOAK_EMPTY);
        return MODRESULT_OK;
    }
    if (static_cast<uint32_t>(text.GetLength()) > CLIPBOARD_TEXT_LIMIT) {
        Note(IDS_POSTCLOAK_TOOLONG);
        return MODRESULT_OK;
    }
    CSecret password;
    m_phrasebox.AskNewPassword(Text(IDS_POSTCLOAK_NEWPROMPT).GetText(), LookupAvailable(),
                               password.m_text);
    // The result of the prompt is judged by the password alone: if it is empty, nothing is sealed.
    if (password.m_text.IsEmpty()) {
        Note(IDS_POSTCLOAK_NOPASSWORD);
        return MODRESULT_OK;
    }
    CTextBuf sealed;
    uint32_t rc;
    {
        // The inner block ends the wait cursor before a message box can appear.
        CWaitCursor wait;
        rc = m_postcloak.Encrypt(sealed, text.GetText(), password.m_text.GetText());
    }
    // A text the module finds too long gets the same message as the limit above; other failures
    // show their code.
    if (rc != POSTCLOAKRESULT_OK) {
        const CTextBuf message = rc == POSTCLOAKRESULT_TOOLONG ? Text(IDS_POSTCLOAK_TOOLONG)
                                                               : TextWithCode(IDS_POSTCLOAK_SEALFAILED, rc);
        m_support.ShowMessage(message.GetText(), static_cast<int32_t>(rc));
        return rc;
    }
    // Reached only after success, so a failed sealing leaves the user's text on the clipboard.
    SetClipboardText(Owner(), sealed.GetText());
    Note(IDS_POSTCLOAK_ENCRYPTED, kPostcloakEncryptFinish);
    return MODRESULT_OK;
}

uint32_t CClipboardObject::Decrypt(const CTextBuf& text)
{
    if (static_cast<uint32_t>(text.GetLength()) > CLIPBOARD_TEXT_LIMIT) {
        Note(IDS_POSTCLOAK_TOOLONGSEALED);
        return MODRESULT_OK;
    }
    CSecret password;
    m_phrasebox.AskPassword(Text(IDS_POSTCLOAK_PROMPT).GetText(), LookupAvailable(), password.m_text);
    if (password.m_text.IsEmpty()) {
        Note(IDS_POSTCLOAK_NOOPENPASSWORD);
        return MODRESULT_OK;
    }
    CTextBuf plain;
    uint32_t rc;
    {
        CWaitCursor wait;
        rc = m_postcloak.Decrypt(plain, text.GetText(), password.m_text.GetText());
    }
    if (rc == POSTCLOAKRESULT_OK) {
        // The opened text is on the clipboard before the dialog shows, which is what gives the
        // dialog's clear button something to remove.
        SetClipboardText(Owner(), plain.GetText());
        // The user is told either way: by a short box that can itself be switched off, or by the
        // dialog with the text.
        if (m_config.GetDontShow(kPostcloakDecryptFinishEx) != 0) {
            Note(IDS_POSTCLOAK_DECRYPTED, kPostcloakDecryptFinish);
        } else {
            CClipboardTextDialog dialog(m_hLanguageLibrary, IDD_POSTCLOAK_DECRYPTED, plain.GetText(),
                                        false, &m_support, m_strCaption.GetText());
            // The answer is not used, and text edited in the dialog does not go back to the
            // clipboard.
            dialog.DoModal(Owner());
            m_config.SetDontShow(kPostcloakDecryptFinishEx, dialog.m_bDontShow ? 1 : 0);
        }
        return MODRESULT_OK;
    }
    CTextBuf message;
    // Only failures get here, with the sealed message still on the clipboard. Results the user can
    // understand have their own text, the rest show the code.
    switch (rc) {
    case POSTCLOAKRESULT_WRONGPASSWORD:
        message = Text(IDS_POSTCLOAK_WRONGPASSWORD);
        break;
    case POSTCLOAKRESULT_NOBODY:
    case POSTCLOAKRESULT_NOTSUPPORTED:
        message = Text(IDS_POSTCLOAK_NOTREADABLE);
        break;
    case POSTCLOAKRESULT_BADFORMAT:
        message = Text(IDS_POSTCLOAK_BADFORMAT);
        break;
    case POSTCLOAKRESULT_BADMAC:
        message = Text(IDS_POSTCLOAK_ALTERED);
        break;
    default:
        message = TextWithCode(IDS_POSTCLOAK_OPENFAILED, rc);
        break;
    }
    m_support.ShowMessage(message.GetText(), static_cast<int32_t>(rc));
    // The user has seen the message, and the caller gets the code too, unlike the refusals above,
    // which return MODRESULT_OK.
    return rc;
}
