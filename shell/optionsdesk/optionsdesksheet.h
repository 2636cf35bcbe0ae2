// The suite's settings sheet: its own general page (the main program's
// switches, help, update, about and the reset of the don't-show-again
// answers) and one page from each module that offers settings, served by
// the module's settings-page provider through common/protocol/uiconfig.h.
//
// The sheet, its clients and the providers live for one run. Settings
// change only on OK: then every provider applies its page, and the general
// page's four values are written. The providers' pages are taken out of the
// sheet before the providers are released, because a provider destroys its
// page at its exit. Win32 only.
#pragma once

#include <cstdint>
#include <memory>

#include "common/clients.h"
#include "common/configpage.h"
#include "common/extpropsheet.h"
#include "common/textbuf.h"

// The providers, in the order their pages are added.
enum OptionsdeskProvider {
    PROVIDER_SAFE,
    PROVIDER_DESKBOLT,
    PROVIDER_VAULTBOOK,
    PROVIDER_TRACEWIPE,
    PROVIDER_CLIPBOARD,
    PROVIDER_SHREDDER,
    PROVIDER_COUNT
};

struct OptionsdeskProviderClass {
    const CLSID* clsid;
    const IID* iid;
    bool bNewerWindowsOnly; // only on Windows 98, Me and NT 5
};

extern const OptionsdeskProviderClass g_optionsdeskProviders[PROVIDER_COUNT];
// The order in which the providers apply their pages after OK.
extern const OptionsdeskProvider g_optionsdeskApplyOrder[PROVIDER_COUNT];

// The Windows version code the provider conditions are tested against
// (GetOsVersionCode); tests set their own.
extern uint32_t (*g_pfnOptionsdeskOsVersion)();

class CConfigGeneralPropertyPage : public CConfigPropertyPage {
public:
    // resources: the settings sheet's language library.
    explicit CConfigGeneralPropertyPage(HMODULE resources);

    // The four switches from the configuration (the page's clients must be set).
    int LoadSettings() override;
    // Writes the four switches (also when unchanged).
    int SaveSettings() override;

    int32_t m_bDisplayOnStart;
    int32_t m_bDebug;
    int32_t m_bAutostart;
    int32_t m_bHideSplash;

protected:
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    BOOL OnApply() override;
    bool DoDataExchange(bool save) override;

private:
    // Asks, and on yes forgets every don't-show-again answer.
    void ResetDontShow();
    CTextBuf Text(unsigned id) const;
};

class COptionsdeskPropertySheet : public CExtPropertySheet {
public:
    // resources: the settings sheet's language library.
    explicit COptionsdeskPropertySheet(HMODULE resources);
    ~COptionsdeskPropertySheet() override;

    // Builds the sheet for the caller's block, runs it and, after OK,
    // applies every page. IDOK or IDCANCEL as the sheet was closed; -1 when
    // nothing was shown (no configuration object, no support object for
    // the sheet window, or the window could not be made).
    INT_PTR Run(const ClientBlock& caller);

    // The sheet's help: topic "IDH_CONFIG".
    void WinHelp(DWORD_PTR data, UINT command) override;

    CTextBuf m_caption;
    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    CConfigGeneralPropertyPage m_general;

protected:
    // The block's owner becomes the sheet window; the support client is made
    // with that block (the sheet does not show without it).
    bool OnSheetCreated() override;
    void OnSheetDestroy() override;

private:
    // Creates the providers whose condition holds and adds their pages.
    void GatherPages();
    void ApplyAll();
    // Pages out of the sheet first, then the providers go.
    void ReleaseProviders();

    HMODULE m_hResources;
    std::unique_ptr<CUIConfigClient> m_providers[PROVIDER_COUNT]; // NULL: not in the sheet
    CConfigPropertyPage* m_pPages[PROVIDER_COUNT];
};
