// PasswordGenerateUIObject: the password generator wizard. The user chooses
// the rules of a new password (length and character classes) on the first
// page, which rates them; Next stirs the random pool with the user's mouse
// movements and makes a password by those rules, which the second page
// shows (hidden until the user asks to see it). The wizard computes nothing
// itself: the random pool (EntropiaObject) gives the bytes, the password
// helper (PasswordHelperObject) rates the rules and builds the password.
// Win32 only.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/extpropsheet.h"
#include "common/modulebase.h"
#include "common/protocol/entropia.h"
#include "common/textbuf.h"
#include "security/entropia/generaterules.h"

class CGeneratePasswordPropertySheet;

// The rules page: length, the four classes and the strength of such
// passwords; Next makes the password.
class CGeneratePasswordRulesPropertyPage : public CPropertyPage {
public:
    CGeneratePasswordRulesPropertyPage(HMODULE resources, CGeneratePasswordPropertySheet* wizard);

    PasswordPolicy m_policy; // the controls' rules, read at every change
    uint32_t m_nStrength;    // their strength in bits

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    BOOL OnSetActive() override;
    void OnReset() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    // Reads the controls, shows the clamped length, rates the rules and
    // shows the strength; Next only for a strength above 0.
    void UpdateStrength();
    // Reseeds from the mouse, draws one byte per character and has the
    // helper make the password, which becomes the wizard's result. false
    // (nothing changed) when any step fails or the user cancels.
    bool MakePassword();

    CGeneratePasswordPropertySheet* m_pWizard;
    bool m_bUpdating; // the length field is being rewritten
};

// The result page: the password, hidden behind "*" until button 211 shows it.
class CGeneratePasswordShowPropertyPage : public CPropertyPage {
public:
    CGeneratePasswordShowPropertyPage(HMODULE resources, CGeneratePasswordPropertySheet* wizard);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    BOOL OnSetActive() override;
    void OnReset() override;
    void OnDestroy() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    void SetHidden(bool hidden);

    CGeneratePasswordPropertySheet* m_pWizard;
};

class CGeneratePasswordPropertySheet : public CExtPropertySheet {
public:
    // The clients are the object's; owner may be NULL.
    CGeneratePasswordPropertySheet(HMODULE resources, CPasswordHelperClient* helper,
                                   CEntropiaClient* pool, CGroundworkClient* support, HWND owner);
    // The result is wiped.
    ~CGeneratePasswordPropertySheet() override;

    // F1 and the Help buttons: the wizard's help topic.
    void WinHelp(DWORD_PTR data, UINT command) override;

    // The wizard's buttons (PSWIZB_*).
    void SetButtons(DWORD buttons);
    // Wipes and empties the result.
    void ClearResult();

    CTextBuf m_strResult; // "" until a password is made
    bool m_bFinished;     // Finish ended the wizard
    CPasswordHelperClient* m_pHelper;
    CEntropiaClient* m_pPool;
    CGroundworkClient* m_pSupport;
    CGeneratePasswordRulesPropertyPage m_rules;
    CGeneratePasswordShowPropertyPage m_show;
};

class CPasswordGenerateUIObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    CPasswordHelperClient m_helper;
    CEntropiaClient m_pool;
    CGroundworkClient m_support;

private:
    uint32_t Init();
    void Exit();
    uint32_t Run();
};
