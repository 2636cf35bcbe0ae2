// Settings pages and their providers. Every module that offers settings has
// a page class derived from CConfigPropertyPage (the page reads and writes
// the module's settings) and a provider class derived from
// CUIConfigObjectBase, which makes the page when it is initialised and hands
// the settings sheet the page object's address; the sheet runs in the
// provider's process and thread, so it can insert the object itself.
//
// The provider owns the page: the sheet must take the page out (the sheet is
// closed) before it releases the provider. Win32 only.
#pragma once

#include <cstdint>

#include "common/clientblock.h"
#include "common/clients.h"
#include "common/modulebase.h"
#include "common/protocol/uiconfig.h"
#include "platform/propsheet.h"

class CConfigPropertyPage : public CPropertyPage {
    VX_DECLARE_RUNTIME(CConfigPropertyPage)
public:
    // The template templateId of resources (the module's language library).
    CConfigPropertyPage(HMODULE resources, UINT templateId);
    // For creation from the class record: give the template with Construct.
    CConfigPropertyPage();
    ~CConfigPropertyPage() override;

    // Copies the block, keeps the two clients (owned by the provider), marks
    // the page loaded, then returns LoadSettings().
    int Load(const ClientBlock* block, CGroundworkClient* support, CVerdanixConfigClient* config);
    // Returns SaveSettings(), loaded or not: the page's own code decides.
    int Apply();

    // Read the settings into the page and write them back: 0 when all went
    // well, else a code of the page's own. 0 here.
    virtual int LoadSettings();
    virtual int SaveSettings();

    ClientBlock m_clientBlock;
    CGroundworkClient* m_pSupport;
    CVerdanixConfigClient* m_pConfig;
    int m_bLoaded;

protected:
    bool DoDataExchange(bool save) override;
};

// The provider's base. The module's own part plugs in through three
// operations; the commands of common/protocol/uiconfig.h are answered here.
class CUIConfigObjectBase : public CModuleObjectBase {
public:
    CUIConfigObjectBase();
    // A page still held is destroyed.
    ~CUIConfigObjectBase() override;

    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    CConfigPropertyPage* m_pPage; // owned; NULL until the provider is initialised

protected:
    // The module's own part of the initialisation, first: load its language
    // library (MODRESULT_NORESDLL when missing) and create the further
    // clients it needs (MODRESULT_NOMODULE). Default: 0.
    virtual uint32_t OnCreateModule();
    // The module's page, made after the clients (from its language library);
    // NULL fails the initialisation with MODRESULT_NOMODULE.
    virtual CConfigPropertyPage* CreatePage() = 0;
    // The module's own part of the exit (and of a failed initialisation):
    // release its further clients. Default: nothing.
    virtual void OnDestroyModule();

private:
    uint32_t Create();
    void Destroy();
};
