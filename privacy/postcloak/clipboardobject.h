// ClipboardObject: seals the clipboard text into a sealed message, or opens
// the sealed message on the clipboard, after asking for the password, with
// its three small dialogs (the choice between sealing and opening, the text
// to seal, the opened text). The remembered choices are don't-show-again
// values of the configuration store. Win32 only.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/textbuf.h"
#include "platform/dialog.h"
#include "platform/win32.h"

#include <commdlg.h>
// commdlg.h names its functions over the suite's text tools.
#undef FindText
#undef ReplaceText

// The don't-show-again values of the clipboard action.
extern const char kPostcloakSelection[];       // decide by the content, do not ask
extern const char kPostcloakEncryptText[];     // no dialog with the text to seal
extern const char kPostcloakDecryptFinishEx[]; // no dialog with the opened text
extern const char kPostcloakEncryptFinish[];   // the box after sealing
extern const char kPostcloakDecryptFinish[];   // the box after opening

// The longest clipboard text sealed or opened, in characters.
enum : uint32_t { CLIPBOARD_TEXT_LIMIT = 20000 };

// Answers of the choice dialog.
enum : int { CLIPBOARDCHOICE_NONE = 0, CLIPBOARDCHOICE_ENCRYPT = 1, CLIPBOARDCHOICE_DECRYPT = 2 };

// Dialog 24000: seal or open. DoModal answers CLIPBOARDCHOICE_*.
class CClipboardChoiceDialog : public CDialogWindow {
public:
    CClipboardChoiceDialog(HMODULE resources, bool dontAsk);
    ~CClipboardChoiceDialog() override;

    bool m_bDontAsk; // the check box, read back when the dialog closes

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;

private:
    void Close(int answer);
    HFONT m_hBold;
};

// Dialogs 202 (the text to seal, editable; OK and Cancel) and 201 (the
// opened text, with buttons that clear the clipboard and save the text).
// Both answer the help key with the module's help topic.
class CClipboardTextDialog : public CDialogWindow {
public:
    CClipboardTextDialog(HMODULE resources, UINT templateId, const char* text, bool dontShow,
                         CGroundworkClient* support, const char* caption);

    CTextBuf m_strText; // the edit box, read back when the dialog closes
    bool m_bDontShow;   // the check box, read back when the dialog closes

    // The save-file dialog (a test answers it instead of the system).
    static BOOL(WINAPI* s_pfnGetSaveFileName)(OPENFILENAMEA* ofn);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    void ReadBack();
    void ClearClipboard();
    void SaveAs();

    CGroundworkClient* m_pSupport;
    CTextBuf m_strCaption;
};

class CClipboardObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    CTextBuf m_strCaption;
    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    CPostcloakClient m_postcloak;
    CPhraseboxClient m_phrasebox;

private:
    uint32_t Init();
    void Exit();
    uint32_t Action();
    uint32_t Encrypt(CTextBuf text);
    uint32_t Decrypt(const CTextBuf& text);
    HWND Owner() const;
    // A message box of the module's message id (no don't-show name).
    void Note(unsigned id, const char* dontShowName = "");
    int LookupAvailable();
};
