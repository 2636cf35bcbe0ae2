// The shredder's settings page and its provider, ShredderUIConfigObject:
// one overwrite pass of 0x00 or three passes (the setting "Mode" the
// shredder reads at every command). Win32 only.
#pragma once

#include <cstdint>

#include "common/configpage.h"

class CConfigShredderPropertyPage : public CConfigPropertyPage {
public:
    // resources: the shredder's language library (dialog 112).
    explicit CConfigShredderPropertyPage(HMODULE resources);

    // "Mode" 1 selects three passes, anything else (or no value) one.
    int LoadSettings() override;
    // Writes "Mode" after a load: 1 for three passes, 0 for one.
    int SaveSettings() override;

    int m_nMode; // index of the radio group: 0 one pass, 1 three passes

protected:
    bool DoDataExchange(bool save) override;
};

class CShredderUIConfigObject : public CUIConfigObjectBase {
protected:
    uint32_t OnCreateModule() override;
    CConfigPropertyPage* CreatePage() override;
};
