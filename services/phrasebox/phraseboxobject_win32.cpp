// PhraseboxObject: the one place where the suite asks its user for a
// password. Two modal dialogs of the language library: the password entry
// (one field) and the new password (password, confirmation and a quality
// meter rated by Cipher's PasswordHelperObject). Both can show a button that
// asks the main program to open the password manager. Nothing is stored here:
// the caller receives the text under key 100, and only after OK.
//
// The password is shown nowhere but in its masked fields and never logged.
// Every copy this module makes of it (the fields read out, the rating
// request, the result list) is wiped before it is freed.
#include <cstring>
#include <vector>

#include "common/clients.h"
#include "common/dragedit.h"
#include "common/langres.h"
#include "common/memtools.h"
#include "common/modulebase.h"
#include "platform/dialog.h"
#include "security/cipher/passwordhelperobject.h"
#include "services/phrasebox/passwordquality.h"
#include "services/phrasebox/phrasebox.h"
#include "services/phrasebox/phraseboxres.h"

#include <commctrl.h>

IModuleApiTarget* CreatePhraseboxObject();

namespace {

CTextBuf LoadText(HMODULE library, UINT id)
{
    char text[512] = {0};
    if (!library || ::LoadStringA(library, id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

// Wipes the text of a list item in place (the list frees it later).
void WipeItemText(CParamList& list, uint16_t key)
{
    CParamValue* item = list.FindItem(key);
    if (!item || item->GetType() != PARAM_TEXT)
        return;
    if (const char* text = item->GetText())
        WipeMemory(const_cast<char*>(text), static_cast<uint32_t>(std::strlen(text)));
}

// A password field's text in a buffer of its own, wiped whenever it is
// replaced or goes.
class CSecretText {
public:
    CSecretText() = default;
    explicit CSecretText(HWND field) { Read(field); }
    ~CSecretText() { Clear(); }

    void Read(HWND field)
    {
        Clear();
        int n = field ? ::GetWindowTextLengthA(field) : 0;
        if (n < 0)
            n = 0;
        // Sized once, so that no copy is left behind by growing.
        m_buffer.assign(static_cast<size_t>(n) + 1, '\0');
        int got = n > 0 ? ::GetWindowTextA(field, m_buffer.data(), n + 1) : 0;
        m_nLength = got < 0 ? 0 : (got > n ? n : got);
        m_buffer[static_cast<size_t>(m_nLength)] = 0;
    }
    void Clear()
    {
        if (!m_buffer.empty())
            WipeMemory(m_buffer.data(), static_cast<uint32_t>(m_buffer.size()));
        m_buffer.clear();
        m_nLength = 0;
    }
    void Swap(CSecretText& other)
    {
        m_buffer.swap(other.m_buffer);
        std::swap(m_nLength, other.m_nLength);
    }
    const char* Get() const { return m_buffer.empty() ? "" : m_buffer.data(); }
    int Length() const { return m_nLength; }

    // Byte for byte; the time does not depend on where the texts differ.
    bool Equals(const CSecretText& other) const
    {
        if (m_nLength != other.m_nLength)
            return false;
        const char* a = Get();
        const char* b = other.Get();
        unsigned char diff = 0;
        for (int i = 0; i < m_nLength; ++i)
            diff |= static_cast<unsigned char>(a[i] ^ b[i]);
        return diff == 0;
    }

private:
    CSecretText(const CSecretText&) = delete;
    CSecretText& operator=(const CSecretText&) = delete;

    std::vector<char> m_buffer;
    int m_nLength = 0;
};

// ---- what both dialogs share -------------------------------------------------

class CPasswordDialog : public CBitmapDialog {
public:
    CPasswordDialog(HMODULE library, UINT templateId)
        : CBitmapDialog(library, templateId, IDB_PHRASEBOX_BACKGROUND), m_hLibrary(library)
    {
    }

    CTextBuf m_caption;      // "" keeps the template's
    HICON m_hIcon = nullptr; // NULL keeps the template's
    CTextBuf m_prompt;       // "" keeps the template's
    bool m_bLookup = false;  // show the look-up button

    // The password after OK; empty otherwise.
    CSecretText m_result;

protected:
    BOOL OnInitDialog() override
    {
        CBitmapDialog::OnInitDialog();
        HWND window = GetHandle();
        // Drop target only: a password can be dragged in, never out.
        m_password.SubclassDlgItem(IDC_PHRASEBOX_PASSWORD, window);
        m_password.Register(DRAGEDIT_TARGET);
        if (m_hIcon) {
            ::SendMessageA(GetItem(IDC_PHRASEBOX_ICON), STM_SETICON,
                           reinterpret_cast<WPARAM>(m_hIcon), 0);
            ::SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
            ::SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
        }
        if (!m_caption.IsEmpty())
            ::SetWindowTextA(window, m_caption.GetText());
        if (!m_prompt.IsEmpty())
            SetItemText(IDC_PHRASEBOX_PROMPT, m_prompt.GetText());
        ShowItem(IDC_PHRASEBOX_LOOKUP, m_bLookup);
        return TRUE;
    }

    BOOL OnCommand(int id, int code, HWND control) override
    {
        if (id == IDC_PHRASEBOX_LOOKUP) {
            // The main program shows the password manager; the dialog stays.
            // Posted, so that no window of any program can hold this one up.
            UINT message = ::RegisterWindowMessageA(PHRASEBOX_LOOKUP_MESSAGE);
            if (message)
                ::PostMessageA(HWND_BROADCAST, message, 0, 0);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(IDCANCEL);
            return TRUE;
        }
        return CBitmapDialog::OnCommand(id, code, control);
    }

    void BringToFront()
    {
        HWND window = GetHandle();
        ::SetForegroundWindow(window);
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }

    HMODULE m_hLibrary;
    CDragEdit m_password;
};

// ---- password entry (dialog 202) -------------------------------------------------

class CPasswordEntryDialog : public CPasswordDialog {
public:
    explicit CPasswordEntryDialog(HMODULE library)
        : CPasswordDialog(library, IDD_PHRASEBOX_PASSWORD)
    {
    }

protected:
    BOOL OnInitDialog() override
    {
        BOOL result = CPasswordDialog::OnInitDialog();
        UpdateOk();
        BringToFront();
        return result;
    }

    BOOL OnCommand(int id, int code, HWND control) override
    {
        if (id == IDC_PHRASEBOX_PASSWORD && code == EN_CHANGE) {
            UpdateOk();
            return TRUE;
        }
        if (id == IDOK) {
            // Also a command that does not come from the (disabled) button
            // closes nothing while the field is empty.
            if (FieldEmpty())
                return TRUE;
            m_result.Read(GetItem(IDC_PHRASEBOX_PASSWORD));
            EndDialog(IDOK);
            return TRUE;
        }
        return CPasswordDialog::OnCommand(id, code, control);
    }

private:
    bool FieldEmpty() const
    {
        HWND field = GetItem(IDC_PHRASEBOX_PASSWORD);
        return !field || ::GetWindowTextLengthA(field) <= 0;
    }
    void UpdateOk()
    {
        if (HWND ok = GetItem(IDOK))
            ::EnableWindow(ok, FieldEmpty() ? FALSE : TRUE);
    }
};

// ---- new password (dialog 201) ---------------------------------------------------

class CNewPasswordDialog : public CPasswordDialog {
public:
    explicit CNewPasswordDialog(HMODULE library)
        : CPasswordDialog(library, IDD_PHRASEBOX_NEWPASSWORD)
    {
    }

protected:
    BOOL OnInitDialog() override
    {
        BOOL result = CPasswordDialog::OnInitDialog();
        m_confirm.SubclassDlgItem(IDC_PHRASEBOX_CONFIRM, GetHandle());
        m_confirm.Register(DRAGEDIT_TARGET);
        m_bRating = m_rating.CreateInProc() != 0;
        if (!m_bRating) {
            // Without the password helper the dialog works without a rating.
            ShowItem(IDC_PHRASEBOX_METERLABEL, false);
            ShowItem(IDC_PHRASEBOX_BITS, false);
            ShowItem(IDC_PHRASEBOX_METER, false);
        }
        HWND meter = GetItem(IDC_PHRASEBOX_METER);
        ::SendMessageA(meter, PBM_SETRANGE, 0, MAKELPARAM(0, PHRASEBOX_METER_MAX));
        ::SendMessageA(meter, PBM_SETPOS, 0, 0);
        SetItemText(IDC_PHRASEBOX_BITS, "");
        Rate();
        BringToFront();
        return result;
    }

    BOOL OnCommand(int id, int code, HWND control) override
    {
        if ((id == IDC_PHRASEBOX_PASSWORD || id == IDC_PHRASEBOX_CONFIRM) && code == EN_CHANGE) {
            Rate();
            return TRUE;
        }
        if (id == IDOK) {
            CSecretText first(GetItem(IDC_PHRASEBOX_PASSWORD));
            CSecretText second(GetItem(IDC_PHRASEBOX_CONFIRM));
            if (!first.Equals(second)) {
                // Both fields stay as they are.
                char caption[256] = {0};
                ::GetWindowTextA(GetHandle(), caption, sizeof caption);
                CTextBuf text = LoadText(m_hLibrary, IDS_PHRASEBOX_MISMATCH);
                ::MessageBoxA(GetHandle(), text.GetText(), caption,
                              MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
                return TRUE;
            }
            m_result.Swap(first);
            EndDialog(IDOK);
            return TRUE;
        }
        return CPasswordDialog::OnCommand(id, code, control);
    }

    void OnDestroy() override
    {
        m_rating.Release();
        m_bRating = false;
    }

private:
    // The strength in bits of text, asked of the password helper. The
    // request list's copy of the text is wiped after the call, which is why
    // the list is sent as it is rather than through CModuleClient::Call
    // (that would replace it by the results before it could be wiped).
    uint32_t RateText(const char* text)
    {
        if (!m_rating.IsConnected() || !m_rating.m_pInterface)
            return 0;
        CParamList request;
        request.SetString(PASSWORDHELPERKEY_TEXT, text, 0);
        DWORD rating = 0;
        HRESULT hr = m_rating.m_pInterface->API(
            PASSWORDHELPERCMD_RATE, 0,
            static_cast<DWORD>(reinterpret_cast<uintptr_t>(&request)), &rating);
        WipeItemText(request, PASSWORDHELPERKEY_TEXT);
        return hr == S_OK ? static_cast<uint32_t>(rating) : 0u;
    }

    void Rate()
    {
        if (!m_bRating)
            return;
        uint32_t rating = 0;
        {
            CSecretText text(GetItem(IDC_PHRASEBOX_PASSWORD));
            rating = RateText(text.Get());
        }
        CTextBuf number;
        number.Format(LoadText(m_hLibrary, IDS_PHRASEBOX_BITS).GetText(), rating);
        SetItemText(IDC_PHRASEBOX_BITS, number.GetText());
        // The meter stops at its end for ratings above it.
        ::SendMessageA(GetItem(IDC_PHRASEBOX_METER), PBM_SETPOS,
                       static_cast<WPARAM>(rating > PHRASEBOX_METER_MAX ? PHRASEBOX_METER_MAX : rating), 0);
        SetItemText(IDC_PHRASEBOX_QUALITY, LoadText(m_hLibrary, QualityStringId(rating)).GetText());
        ::RedrawWindow(GetHandle(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }

    CDragEdit m_confirm;
    CPasswordHelperClient m_rating;
    bool m_bRating = false;
};

// ---- the class ---------------------------------------------------------------

class CPhraseboxObject : public CModuleObjectBase {
public:
    ~CPhraseboxObject() override { WipeItemText(m_results, PHRASEBOXKEY_PASSWORD); }

    // The front end empties the result list at the start of every call: a
    // password handed out by the previous command is wiped first.
    HRESULT CallApi(DWORD dwCommand, DWORD dwParam, DWORD dwParamVC, DWORD* pdwResult) override
    {
        WipeItemText(m_results, PHRASEBOXKEY_PASSWORD);
        return CModuleObjectBase::CallApi(dwCommand, dwParam, dwParamVC, pdwResult);
    }

    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        switch (command) {
        case APICMD_INIT:
            m_hLanguageLibrary = LoadModuleResDll("Phrasebox", 0);
            return m_hLanguageLibrary ? 0u : MODRESULT_NORESDLL;
        case PHRASEBOXCMD_ASKPASSWORD: {
            CPasswordEntryDialog dialog(m_hLanguageLibrary);
            return Run(dialog, params);
        }
        case PHRASEBOXCMD_NEWPASSWORD: {
            CNewPasswordDialog dialog(m_hLanguageLibrary);
            return Run(dialog, params);
        }
        default:
            return 0;
        }
    }

private:
    uint32_t Run(CPasswordDialog& dialog, const CParamList* params)
    {
        INITCOMMONCONTROLSEX controls;
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_PROGRESS_CLASS;
        ::InitCommonControlsEx(&controls);

        dialog.m_caption = m_storedBlock.m_pszCaption ? m_storedBlock.m_pszCaption : "";
        dialog.m_hIcon = reinterpret_cast<HICON>(static_cast<uintptr_t>(m_storedBlock.m_hIcon));
        if (params) {
            dialog.m_prompt = params->GetString(PHRASEBOXKEY_PROMPT);
            dialog.m_bLookup = params->GetInt(PHRASEBOXKEY_LOOKUP, 0) == 1;
        }
        if (dialog.DoModal(VxDefaultDialogOwner()) == IDOK)
            m_results.SetString(PHRASEBOXKEY_PASSWORD, dialog.m_result.Get());
        dialog.m_result.Clear();
        return 0;
    }
};

} // namespace

IModuleApiTarget* CreatePhraseboxObject() { return new CPhraseboxObject; }
