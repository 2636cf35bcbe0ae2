// The clipboard encryption's settings page and its provider,
// ClipboardUIConfigObject: three switches of the clipboard action's
// dialogs, kept as don't-show-again values (32-bit, 0 or 1). Win32 only.
#pragma once

#include <cstdint>

#include "common/classids.h"
#include "common/configpage.h"

class CConfigPostcloakPropertyPage : public CConfigPropertyPage {
public:
    // resources: Postcloak's language library; clipboard: the provider's client.
    CConfigPostcloakPropertyPage(HMODULE resources, CClipboardClient* clipboard);

    int LoadSettings() override;
    int SaveSettings() override;

    int32_t m_bDecryptFinish; // "Postcloak_DecryptFinishEx"
    int32_t m_bEncryptText;   // "Postcloak_EncryptClipboardEx"
    int32_t m_bSelection;     // "Postcloak_Selection"
    CClipboardClient* m_pClipboard;

protected:
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    bool DoDataExchange(bool save) override;
};

class CClipboardUIConfigObject : public CUIConfigObjectBase {
public:
    // The clipboard client is bound to ClipboardObject; a test binds it to a
    // stand-in (the references must outlive the object).
    CClipboardUIConfigObject(const CLSID& clipboardClass = CLSID_ClipboardObject,
                             const IID& clipboardInterface = IID_IClipboardObject);

    CClipboardClient m_clipboard;

protected:
    uint32_t OnCreateModule() override;
    CConfigPropertyPage* CreatePage() override;
    void OnDestroyModule() override;
};
