// The desktop lock's settings pages and their provider,
// DeskboltUIConfigObject. On Windows 95, 98 and Me: lock at start-up, the
// picture of the lock window (shown or not, stretched or not, which file) and
// the password change, sent to DeskboltObject through the provider's client;
// on Windows NT 5, where Windows locks the workstation, only the lock at
// start-up. Win32 only.
#pragma once

#include <cstdint>

#include "common/configpage.h"
#include "common/textbuf.h"

class CConfigDeskboltPropertyPage : public CConfigPropertyPage {
public:
    // resources: the lock's language library; deskbolt: the provider's client.
    CConfigDeskboltPropertyPage(HMODULE resources, CDeskboltClient* deskbolt);

    int LoadSettings() override;
    int SaveSettings() override;

    int32_t m_bLockAtOnce;
    int32_t m_bDisplayBitmap;
    int32_t m_bFitToScreen;
    CTextBuf m_strBitmap; // native form; "" while the file does not exist
    CDeskboltClient* m_pDeskbolt;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    bool DoDataExchange(bool save) override;

private:
    // The picture's controls usable only while the picture is shown.
    void EnablePictureItems();
    void ChoosePicture();
};

class CConfigDeskboltNTPropertyPage : public CConfigPropertyPage {
public:
    explicit CConfigDeskboltNTPropertyPage(HMODULE resources);

    int LoadSettings() override;
    int SaveSettings() override;

    int32_t m_bLockAtOnce;

protected:
    bool DoDataExchange(bool save) override;
};

class CDeskboltUIConfigObject : public CUIConfigObjectBase {
public:
    CDeskboltClient m_deskbolt;

protected:
    // 50 on the versions of Windows NT other than NT 5.
    uint32_t OnCreateModule() override;
    CConfigPropertyPage* CreatePage() override;
    void OnDestroyModule() override;
};
