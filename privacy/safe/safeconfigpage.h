// The Safe's settings page and its provider, SafeUIConfigObject: the drive
// letter, whether the Safe closes by itself when Windows ends, opens when
// the main program starts and shows an Explorer window after opening, and
// the actions on the Safe (change its password, move its file, back it up),
// sent to SafeObject through the provider's Safe client. Win32 only.
#pragma once

#include <cstdint>

#include "common/configpage.h"
#include "common/textbuf.h"

class CConfigSafePropertyPage : public CConfigPropertyPage {
public:
    // resources: the Safe's language library; safe: the provider's client.
    CConfigSafePropertyPage(HMODULE resources, CSafeClient* safe);

    // The values of section "\Safe".
    int LoadSettings() override;
    int SaveSettings() override;

    CTextBuf m_strDevice; // upper case
    int32_t m_bDisplayOnOpen;
    int32_t m_bAutoClose;
    int32_t m_bOpenAtOnce;
    CTextBuf m_strPath; // the container file shown, native form
    CSafeClient* m_pSafe;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    BOOL OnKillActive() override;
    bool DoDataExchange(bool save) override;

private:
    // The controls after the Safe's state and file.
    void Refresh();
    void FillDriveList();
    // The list's selection, upper-cased, becomes the drive text.
    void TakeDrive();
    void RunOnFile(bool move);
};

class CSafeUIConfigObject : public CUIConfigObjectBase {
public:
    CSafeClient m_safe;

protected:
    uint32_t OnCreateModule() override;
    CConfigPropertyPage* CreatePage() override;
    void OnDestroyModule() override;
};
