// FacekitSplashObject: the suite's splash picture while the main program
// starts. The window (dialog 131, borderless, one picture control) exists
// from the show command to the hide command or the last exit; the main
// program closes it by releasing its client.
#include "common/modulebase.h"
#include "common/systools.h"
#include "platform/dialog.h"
#include "services/facekit/facekit.h"
#include "services/facekit/facekitclasses.h"
#include "services/facekit/facekitres.h"

namespace {

class CSplashDlg : public CDialogWindow {
public:
    CSplashDlg(HMODULE library, HBITMAP bitmap)
        : CDialogWindow(library, IDD_FACEKIT_SPLASH), m_hBitmap(bitmap)
    {
    }

    bool m_bShown = false;

protected:
    // The picture goes in, the window takes the picture control's size where
    // it stands and moves to the centre of the screen, all before the
    // template's visibility takes effect.
    BOOL OnInitDialog() override
    {
        HWND picture = GetItem(IDC_SPLASH_PICTURE);
        ::SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_hBitmap));
        RECT client = {0, 0, 0, 0};
        ::GetClientRect(picture, &client);
        ::SetWindowPos(GetHandle(), nullptr, 0, 0, client.right - client.left,
                       client.bottom - client.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CentreOnScreen();
        return TRUE;
    }

private:
    HBITMAP m_hBitmap; // the caller's
};

class CFacekitSplashObject : public CModuleObjectBase {
public:
    ~CFacekitSplashObject() override { delete m_pSplash; }

    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        switch (command) {
        case APICMD_INIT:
            m_hLanguageLibrary = LoadFacekitLanguageLibrary();
            return m_hLanguageLibrary ? static_cast<uint32_t>(MODRESULT_OK)
                                      : static_cast<uint32_t>(MODRESULT_NORESDLL);
        case APICMD_EXIT:
            if (m_bShown)
                Hide();
            return 0;
        case FACEKITSPLASHCMD_SHOW:
            return Show(static_cast<uint32_t>(NumberOf(*params, FACEKITSPLASHKEY_BITMAP)));
        case FACEKITSPLASHCMD_HIDE:
            Hide();
            return 0;
        default:
            return 0;
        }
    }

private:
    uint32_t Show(uint32_t bitmap)
    {
        if (bitmap == 0)
            return FACEKITSPLASHRESULT_NOTSHOWN;
        // Callers show once per object; a second show replaces the window.
        Hide();
        m_pSplash = new CSplashDlg(m_hLanguageLibrary,
                                   reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(bitmap)));
        HWND window = m_pSplash->Create(nullptr);
        if (!window) {
            delete m_pSplash;
            m_pSplash = nullptr;
            return FACEKITSPLASHRESULT_NOTSHOWN;
        }
        // Windows 95, NT 3 and NT 4 get no show command: the window keeps
        // the visibility of its template.
        uint32_t os = GetOsVersionCode();
        if (os != OSVERSION_WIN95 && os != OSVERSION_NT3 && os != OSVERSION_NT4)
            ::ShowWindow(window, SW_SHOW);
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        VxPumpWaitingMessages();
        VxRunIdle(0);
        VxRunIdle(1);
        m_pSplash->m_bShown = true;
        m_bShown = true;
        return 0;
    }

    void Hide()
    {
        if (m_pSplash && m_pSplash->m_bShown) {
            m_pSplash->Destroy();
            m_pSplash->m_bShown = false;
        }
        delete m_pSplash;
        m_pSplash = nullptr;
        m_bShown = false;
    }

    CSplashDlg* m_pSplash = nullptr;
    bool m_bShown = false;
};

} // namespace

IModuleApiTarget* CreateFacekitSplashObject() { return new CFacekitSplashObject; }
