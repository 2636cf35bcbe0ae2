// The module's two classes through their front end: WizardObject refuses to
// show before it is initialised, and the settings-page provider refuses to
// initialise every time, so that hosts show no page of it.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include "common/modulebase.h"
#include "common/protocol/uiconfig.h"
#include "common/protocol/wizard.h"
#include "containers/wizard/wizardobject.h"

namespace {

TEST(WizardObject, ShowBeforeInitIsRefusedByTheFrontEnd)
{
    CWizardObject object;
    for (uint32_t command : {WIZARDCMD_SHOW, WIZARDCMD_SHOWWITH}) {
        CParamList params;
        DWORD result = 0xDEAD;
        EXPECT_EQ(object.API(command, 0, &params, &result), S_FALSE) << command;
        EXPECT_EQ(result, 0u);
    }
}

TEST(WizardUIConfigObject, RefusesToInitialiseEveryTimeAndHasNoPage)
{
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    {
        CWizardUIConfigObject provider;
        for (int attempt = 0; attempt < 2; ++attempt) {
            CParamList params;
            DWORD result = 0;
            provider.API(UICONFIGCMD_CREATE, 0, &params, &result);
            EXPECT_EQ(result, 10u) << attempt;
            EXPECT_EQ(provider.m_pPage, nullptr);
        }
        // Without a page the page commands answer 0 (the front end refuses
        // them, as the provider never became initialised).
        for (uint32_t command : {UICONFIGCMD_LOAD, UICONFIGCMD_APPLY, UICONFIGCMD_GETPAGE}) {
            CParamList params;
            DWORD result = 0xDEAD;
            provider.API(command, 0, &params, &result);
            EXPECT_EQ(result, 0u) << command;
        }
    }
    ::CoUninitialize();
}

} // namespace
