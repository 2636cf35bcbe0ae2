// The first-run wizard: a splash page, an introduction, the two
// master-password pages (only when the password database object exists)
// and the finish page. With no password database yet, the master-password
// step asks once for a master password and creates the password database,
// the Safe and the desktop lock password with it, without further
// questions. Finish marks the wizard as done.
//
// Win32 only; the sheet runs on the caller's thread.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/extpropsheet.h"

// The classes the wizard creates for its master-password step.
struct WelcomeClass {
    const CLSID* clsid;
    const IID* iid;
};
struct WelcomeClasses {
    WelcomeClass vaultbook; // the password database
    WelcomeClass safe;
    WelcomeClass deskbolt;  // the desktop lock
};
extern const WelcomeClasses kWelcomeSuiteClasses;
// The classes a new wizard creates: the suite's, unless a test points
// elsewhere.
extern const WelcomeClasses* g_pWelcomeClasses;

// 1 for Windows 95, 98 and Me (the master-password page has a note for
// them), else 0.
int IsWin9xFamily(uint32_t osCode);

// The text of the master-password page: string 3, string 4 on Windows 95,
// 98 and Me, string 5.
CTextBuf MasterPasswordText(HMODULE texts, uint32_t osCode);

class CWelcomePropertySheet;

// A page of the wizard: it moves the sheet, the sheet does the work.
class CWelcomePage : public CPropertyPage {
public:
    CWelcomePage(CWelcomePropertySheet& sheet, HMODULE texts, UINT templateId);

protected:
    CWelcomePropertySheet& m_wizard;
};

class CWelcomeSplashPage : public CWelcomePage {
public:
    CWelcomeSplashPage(CWelcomePropertySheet& sheet, HMODULE texts);

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
};

class CWelcomeMain1Page : public CWelcomePage {
public:
    CWelcomeMain1Page(CWelcomePropertySheet& sheet, HMODULE texts);

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
};

class CWelcomeMasterPW1Page : public CWelcomePage {
public:
    CWelcomeMasterPW1Page(CWelcomePropertySheet& sheet, HMODULE texts);

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
};

class CWelcomeMasterPW2Page : public CWelcomePage {
public:
    CWelcomeMasterPW2Page(CWelcomePropertySheet& sheet, HMODULE texts);

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
};

class CWelcomeFinishPage : public CWelcomePage {
public:
    CWelcomeFinishPage(CWelcomePropertySheet& sheet, HMODULE texts);

protected:
    BOOL OnSetActive() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    LRESULT OnWizardFinish() override;
};

class CWelcomePropertySheet : public CExtPropertySheet {
public:
    // texts: the language library; moduleBlock: the block of the module
    // (copied; the sheet's caption replaces its caption); the three clients
    // of the module stay the module's.
    CWelcomePropertySheet(HMODULE texts, const ClientBlock& moduleBlock, CGroundworkClient* support,
                          CVerdanixConfigClient* config, CPhraseboxClient* phrasebox);
    ~CWelcomePropertySheet() override;

    // Creates the objects of the master-password step, adds the pages, runs
    // the wizard and releases the objects again. true when it ended with
    // Finish.
    bool Run();

    // The help request (F1): the suite's help index.
    void WinHelp(DWORD_PTR data, UINT command) override;

    // ---- for the pages ----
    CTextBuf Text(unsigned id) const;
    // Moves to the page; -1, the answer of a Next handler that moved itself.
    LRESULT GoTo(CPropertyPage& page);
    LRESULT GoToLast() { return GoTo(m_finish); }
    // Splash's Next: the introduction.
    LRESULT AfterSplash() { return GoTo(m_main1); }
    // Main1's Next: the master-password page when the database object exists
    // and has no database yet; else the last page.
    LRESULT AfterIntroduction();
    // The master-password step (Next on the master-password page).
    LRESULT MasterPasswordStep();
    void ShowInfo();
    void MarkDone();
    // A failure of the master-password step, told to the user with its code.
    void Report(unsigned id, uint32_t code);

    CGroundworkClient* m_pSupport;
    CVerdanixConfigClient* m_pConfig;
    CPhraseboxClient* m_pPhrasebox;
    CVaultbookClient m_vaultbook;
    CSafeClient m_safe;
    CDeskboltClient m_deskbolt;

private:
    HMODULE m_hTexts;
    CTextBuf m_caption;
    // The database (and with it the Safe) was created by this wizard: going
    // back to the master-password page does not ask again.
    bool m_bCreated;

    CWelcomeSplashPage m_splash;
    CWelcomeMain1Page m_main1;
    CWelcomeMasterPW1Page m_masterPW1;
    CWelcomeMasterPW2Page m_masterPW2;
    CWelcomeFinishPage m_finish;
};
