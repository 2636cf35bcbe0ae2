// The trace eraser's settings page and its provider,
// TracewipeUIConfigObject: whether the traces are erased silently when
// Windows ends ("ShutDownCleanUp" in section "\Tracewipe"). Win32 only.
#pragma once

#include <cstdint>

#include "common/configpage.h"

class CConfigTracewipePropertyPage : public CConfigPropertyPage {
public:
    // resources: the trace eraser's language library (dialog 110).
    explicit CConfigTracewipePropertyPage(HMODULE resources);

    int LoadSettings() override;
    // Writes "ShutDownCleanUp" (1 or 0) after a load.
    int SaveSettings() override;

    int32_t m_bShutDownCleanUp;

protected:
    bool DoDataExchange(bool save) override;
};

class CTracewipeUIConfigObject : public CUIConfigObjectBase {
protected:
    uint32_t OnCreateModule() override;
    CConfigPropertyPage* CreatePage() override;
};
