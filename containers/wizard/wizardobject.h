// The classes of Wizard.dll: WizardObject runs the container manager window
// modally, for the main program's menu and the Explorer integration,
// optionally with a start mode and a list of paths; WizardUIConfigObject is
// the settings-page provider of the module, which refuses to initialise so
// that the settings sheet shows no page of it. Win32 only.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/configpage.h"
#include "common/modulebase.h"
#include "common/protocol/wizard.h"
#include "containers/wizard/managerwindow.h"

class CWizardObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    CWizardDocument m_document;

private:
    uint32_t Init();
    void Exit();
    // Runs the window; mode 0 and no paths for WIZARDCMD_SHOW.
    uint32_t Run(int32_t mode, const CTextBufArray* paths);

    CTextBuf m_caption; // string 101
    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    CPhraseboxClient m_phrasebox;
};

// The module's settings page: empty, exchanges nothing, applies with 0.
class CConfigWizardPropertyPage : public CConfigPropertyPage {
public:
    explicit CConfigWizardPropertyPage(HMODULE resources);
};

class CWizardUIConfigObject : public CUIConfigObjectBase {
protected:
    // Always refused: the module offers no settings.
    uint32_t OnCreateModule() override;
    CConfigPropertyPage* CreatePage() override;
};
