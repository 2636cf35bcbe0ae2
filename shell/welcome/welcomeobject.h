// WelcomeObject: the module class of the first-run wizard. It keeps the
// support, configuration and password-dialog clients for the wizard and
// runs it until the user has finished it once.
#pragma once

#include "common/clients.h"
#include "common/modulebase.h"

class CWelcomeObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t Init();
    void Exit();
    uint32_t RunWizard();

    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    CPhraseboxClient m_phrasebox;
};
