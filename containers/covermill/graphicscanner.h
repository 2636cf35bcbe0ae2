// GraphicScannerObject: a new BMP carrier from a scanner or camera. The
// dialog talks to the TWAIN source manager ("TWAIN_32.DLL" of the Windows
// folder): the user selects a source and acquires one image through the
// source's own user interface; the image is saved as a BMP file and OK
// checks that the file is a usable carrier. Without a source manager the
// select and acquire buttons stay disabled. A test can hand the dialog a
// source manager entry of its own. Win32 only.
#pragma once

#include <cstdint>

#include "common/carrierstream.h"
#include "common/clients.h"
#include "common/modulebase.h"
#include "common/textbuf.h"
#include "containers/covermill/twainproto.h"
#include "platform/dialog.h"

// The session with the source manager and one source.
class TwainSession {
public:
    enum {
        STATE_NOTHING = 0,
        STATE_LIBRARY = 1,
        STATE_ENTRY = 2,
        STATE_MANAGER = 3,
        STATE_SOURCEOPEN = 4,
        STATE_ENABLED = 5,
        STATE_TRANSFERREADY = 6,
        STATE_TRANSFERDONE = 7,
    };

    // standIn: a source manager entry to use in place of the library's.
    explicit TwainSession(DsmEntryFn standIn = nullptr);
    ~TwainSession();

    // The library and its entry; false (nothing loaded) when either is
    // missing.
    bool Load();
    void Unload();
    uint16_t Call(TwIdentity* destination, uint32_t group, uint16_t data, uint16_t message, void* payload);
    // The condition code of the last failure.
    uint16_t ConditionCode();
    void FreeImage();

    HMODULE m_hLibrary;
    DsmEntryFn m_pfnEntry;
    int m_nState;
    HWND m_hParent;
    TwIdentity m_app;
    TwIdentity m_source;
    HGLOBAL m_hImage;
    CTextBuf m_strFile; // internal form
    int m_bLoaded;
    int m_bSourceSelected;
    // The source manager's file; "" for the Windows folder's TWAIN_32.DLL.
    CTextBuf m_strLibraryPath;

private:
    DsmEntryFn m_pfnStandIn;
};

// Saves a packed device-independent bitmap (BITMAPINFOHEADER, palette,
// bits) as a BMP file; false when the handle holds less than its header
// says or the file cannot be written. An existing file is replaced only by
// the complete new one.
bool SaveDibAsBmp(HGLOBAL image, const CTextBuf& path);

// The scanner's dialog (dialog 202 of the language library).
class GraphicScannerDialog : public CDialogWindow {
public:
    enum { WM_SCANNER_SAVED = WM_USER + 1, WM_SCANNER_REFRESH = WM_USER + 2 };

    // support and carrier may be NULL (no messages; OK takes any file).
    GraphicScannerDialog(HMODULE resources, const ClientBlock& block, CGroundworkClient* support,
                         CCarrierStream* carrier, DsmEntryFn standIn = nullptr);

    ClientBlock m_block;
    CGroundworkClient* m_pSupport;
    CCarrierStream* m_pCarrier;
    TwainSession m_session;
    CTextBuf m_strResult; // internal form; "" until a picture is saved

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    void OnDestroy() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    CTextBuf String(UINT id) const;
    void Refresh();
    void ShowStatus();
    bool SelectSource();
    void Acquire();
    void Transfer();
    void CloseSource();
    void OnOk();
    // Offers a message of the dialog to an enabled source; true when the
    // source took it.
    bool OfferToSource(UINT message, WPARAM wParam, LPARAM lParam);
};

class CGraphicScannerObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t Run();
};
