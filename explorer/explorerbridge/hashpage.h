// The hash page of Explorer's property sheets.
//
// CShellPropertyPage: a page handed to a sheet that another program runs
// (Explorer's). Its system page callback answers the create notification
// with 1 and, at the release notification, lets go of the object the page
// holds (the Explorer extension, which keeps the page's owner alive while
// the sheet shows the page). That release may destroy the page itself, so
// it is the callback's last act.
//
// CVerdanixFilePropertyPage: the SHA-1 digest of the selected file (at
// once) or folder (on a double-click of the digest, after a question),
// compared with a file or folder dropped onto the digest. Its messages go
// through the support object's message box. Win32 only.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/progressforward.h"
#include "platform/propsheet.h"

struct IUnknown;

class CShellPropertyPage : public CPropertyPage {
public:
    CShellPropertyPage(HMODULE resources, UINT templateId);
    ~CShellPropertyPage() override;

    // A fresh system page with the page's own callback; NULL on failure.
    // The page counts as out from then until its release notification.
    HPROPSHEETPAGE CreateShellPage();
    bool IsShellPageOut() const { return m_bOut; }
    // The system page was destroyed without a release notification.
    void ShellPageGone() { m_bOut = false; }
    // The object is given one more reference, which the page releases at
    // the release notification of its system page (an object held before
    // is released first). NULL holds nothing.
    void HoldObject(IUnknown* object);
    IUnknown* HeldObject() const { return m_pHeld; }

protected:
    // The release notification, before the held object goes. Default: nothing.
    virtual void OnShellRelease();

private:
    static UINT CALLBACK ShellPageCallback(HWND window, UINT message, PROPSHEETPAGEA* page);

    IUnknown* m_pHeld;
    bool m_bOut;
};

class CVerdanixFilePropertyPage : public CShellPropertyPage {
public:
    CVerdanixFilePropertyPage();
    ~CVerdanixFilePropertyPage() override;

    // What the page works with, before its system page is made: the
    // language library, the bridge's support and hash clients (either may be
    // NULL or not connected: the page then shows nothing), a copy of the
    // bridge's block and the selected paths (internal form).
    void Setup(HMODULE resources, CGroundworkClient* support, CHashClient* hash,
               const ClientBlock& block, const CTextBufArray& paths);

    // The digest display's state (for the tests).
    const CTextBuf& ItemPath() const { return m_itemPath; }
    bool IsFolderPending() const { return m_bFolderPending; }
    bool IsDigestShown() const { return m_bDigestShown; }

    // The display's text of a 20-byte digest: two lines of ten bytes, each
    // byte two capital hexadecimal digits, one blank between bytes.
    static CTextBuf FormatDigest(const CParamValue& digest);

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;

private:
    static LRESULT CALLBACK DisplayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool HasClients() const;
    // HASHCMD_PATH of path into out: the result code.
    uint32_t Digest(const CTextBuf& path, CParamValue& out);
    // Computes and shows the digest of the page's item.
    void ComputeAndShow();
    void OnDoubleClick();
    void OnDrop(HDROP drop);
    void Say(const CTextBuf& text);
    void SayString(unsigned id);
    // String 9, " Error " and the code.
    CTextBuf ErrorLine(uint32_t code);

    CGroundworkClient* m_pSupport;
    CHashClient* m_pHash;
    ClientBlock m_block;
    CTextBuf m_caption;
    CTextBufArray m_paths;
    CFacekitProgressSink m_progress;

    HWND m_hDisplay;
    WNDPROC m_pfnDisplayProc;
    CTextBuf m_itemPath;       // "" unless one item that exists
    bool m_bItemIsFolder;
    CParamValue m_digest;
    bool m_bFolderPending;
    bool m_bDigestShown;
};
