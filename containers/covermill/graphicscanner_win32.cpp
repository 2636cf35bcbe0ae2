// The picture scanner (see graphicscanner.h).
#include "containers/covermill/graphicscanner.h"

#include <cstdio>
#include <cstring>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/moduletools.h"
#include "common/protocol/covermill.h"
#include "containers/covermill/covermillres.h"
#include "containers/covermill/covermillrules.h"
#include "containers/covermill/filedialogs.h"

namespace {

const char kHelpTopic[] = "IDH_GRAPHICSCANNER";

void CopyText(char* to, size_t size, const char* text)
{
    std::memset(to, 0, size);
    std::strncpy(to, text, size - 1);
}

void FillAppIdentity(TwIdentity& id)
{
    std::memset(&id, 0, sizeof id);
    id.Id = 0;
    id.Version.MajorNum = 2;
    id.Version.MinorNum = 0;
    id.Version.Language = 13; // English
    id.Version.Country = 1;   // USA
    CopyText(id.Version.Info, sizeof id.Version.Info, "Verdanix Twain Interface");
    id.ProtocolMajor = 1;
    id.ProtocolMinor = 7;
    id.SupportedGroups = TW_DG_CONTROL | TW_DG_IMAGE;
    CopyText(id.Manufacturer, sizeof id.Manufacturer, "Korvel");
    CopyText(id.ProductFamily, sizeof id.ProductFamily, "Verdanix");
    CopyText(id.ProductName, sizeof id.ProductName, "Verdanix 3");
}

} // namespace

// ---- TwainSession -----------------------------------------------------------

TwainSession::TwainSession(DsmEntryFn standIn)
    : m_hLibrary(nullptr), m_pfnEntry(nullptr), m_nState(STATE_NOTHING), m_hParent(nullptr), m_hImage(nullptr),
      m_strFile(""), m_bLoaded(0), m_bSourceSelected(0), m_strLibraryPath(""),
      m_pfnStandIn(standIn)
{
    FillAppIdentity(m_app);
    std::memset(&m_source, 0, sizeof m_source);
}

TwainSession::~TwainSession()
{
    FreeImage();
    Unload();
}

bool TwainSession::Load()
{
    if (m_pfnStandIn) {
        m_pfnEntry = m_pfnStandIn;
        m_nState = STATE_ENTRY;
        return true;
    }
    std::string path = m_strLibraryPath.GetText() ? m_strLibraryPath.GetText() : "";
    if (path.empty()) {
        char folder[MAX_PATH] = {0};
        const UINT n = ::GetWindowsDirectoryA(folder, sizeof folder);
        if (n == 0 || n >= sizeof folder)
            return false;
        path = std::string(folder) + "\\" + "TWAIN_32.DLL";
    }
    m_hLibrary = ::LoadLibraryA(path.c_str());
    if (!m_hLibrary)
        return false;
    m_nState = STATE_LIBRARY;
    m_pfnEntry = reinterpret_cast<DsmEntryFn>(reinterpret_cast<void*>(::GetProcAddress(m_hLibrary, "DSM_Entry")));
    if (!m_pfnEntry) {
        Unload();
        return false;
    }
    m_nState = STATE_ENTRY;
    return true;
}

void TwainSession::Unload()
{
    if (m_hLibrary)
        ::FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    m_pfnEntry = nullptr;
    m_nState = STATE_NOTHING;
}

uint16_t TwainSession::Call(TwIdentity* destination, uint32_t group, uint16_t data, uint16_t message, void* payload)
{
    if (!m_pfnEntry)
        return TW_RC_FAILURE;
    return m_pfnEntry(&m_app, destination, group, data, message, payload);
}

uint16_t TwainSession::ConditionCode()
{
    TwStatus status = {0, 0};
    Call(m_nState >= STATE_SOURCEOPEN ? &m_source : nullptr, TW_DG_CONTROL, TW_DAT_STATUS, TW_MSG_GET, &status);
    return status.ConditionCode;
}

void TwainSession::FreeImage()
{
    if (m_hImage)
        ::GlobalFree(m_hImage);
    m_hImage = nullptr;
}

// ---- saving ----------------------------------------------------------------

bool SaveDibAsBmp(HGLOBAL image, const CTextBuf& path)
{
    if (!image)
        return false;
    const SIZE_T held = ::GlobalSize(image);
    const uint8_t* dib = static_cast<const uint8_t*>(::GlobalLock(image));
    if (!dib)
        return false;
    bool ok = false;
    if (held >= sizeof(BITMAPINFOHEADER)) {
        const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
        const DibInfo info = {h->biWidth, h->biHeight, h->biBitCount, h->biCompression, h->biSizeImage, h->biClrUsed};
        const BmpLayout layout = LayoutBmp(info);
        // Never more bytes than the bitmap holds.
        if (layout.ok && layout.fileSize - 14 <= held) {
            uint8_t header[14];
            WriteBmpFileHeader(layout, header);
            const CTextBuf temp = MakeTempFilePath(GetFolderPart(path));
            FILE* file = temp.IsEmpty() ? nullptr : std::fopen(ToNativePath(temp).GetText(), "wb");
            if (file) {
                ok = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                     std::fwrite(dib, 1, layout.fileSize - 14, file) == layout.fileSize - 14;
                ok = std::fclose(file) == 0 && ok;
                ok = ok && ::MoveFileExA(ToNativePath(temp).GetText(), ToNativePath(path).GetText(),
                                         MOVEFILE_REPLACE_EXISTING);
                if (!ok)
                    DeleteFile(temp);
            }
        }
    }
    ::GlobalUnlock(image);
    return ok;
}

// ---- GraphicScannerDialog ---------------------------------------------------

GraphicScannerDialog::GraphicScannerDialog(HMODULE resources, const ClientBlock& block, CGroundworkClient* support,
                                           CCarrierStream* carrier, DsmEntryFn standIn)
    : CDialogWindow(resources, IDD_GRAPHICSCANNER), m_block(block), m_pSupport(support), m_pCarrier(carrier),
      m_session(standIn), m_strResult("")
{
}

CTextBuf GraphicScannerDialog::String(UINT id) const
{
    char text[1024] = {0};
    if (::LoadStringA(GetResources(), id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

void GraphicScannerDialog::Refresh()
{
    SetItemText(IDC_SCANNER_SOURCE, m_session.m_bLoaded && m_session.m_bSourceSelected
                                        ? m_session.m_source.ProductName
                                        : "");
    SetItemText(IDC_SCANNER_FILE, ToNativePath(m_strResult).GetText());
}

void GraphicScannerDialog::ShowStatus()
{
    const char* text = TwainConditionText(m_session.ConditionCode());
    ::MessageBoxA(GetHandle(), text, m_block.m_pszCaption ? m_block.m_pszCaption : "", MB_OK);
}

BOOL GraphicScannerDialog::OnInitDialog()
{
    HWND window = GetHandle();
    m_block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
    if (m_pSupport)
        m_pSupport->m_block.m_hOwner = m_block.m_hOwner;
    m_session.m_hParent = window;
    if (m_session.Load()) {
        HWND parent = window;
        if (m_session.Call(nullptr, TW_DG_CONTROL, TW_DAT_PARENT, TW_MSG_OPENDSM, &parent) == TW_RC_SUCCESS) {
            m_session.m_nState = TwainSession::STATE_MANAGER;
            m_session.m_bLoaded = 1;
        } else {
            ShowStatus();
        }
    }
    DlgEnableItem(window, IDC_SCANNER_SELECT, m_session.m_bLoaded != 0);
    DlgEnableItem(window, IDC_SCANNER_ACQUIRE, m_session.m_bLoaded != 0);
    Refresh();
    return TRUE;
}

bool GraphicScannerDialog::SelectSource()
{
    TwIdentity chosen = m_session.m_source;
    const uint16_t rc = m_session.Call(nullptr, TW_DG_CONTROL, TW_DAT_IDENTITY, TW_MSG_USERSELECT, &chosen);
    if (rc == TW_RC_SUCCESS) {
        m_session.m_source = chosen;
        m_session.m_bSourceSelected = 1;
        Refresh();
        return true;
    }
    if (rc != TW_RC_CANCEL)
        ShowStatus();
    return false;
}

void GraphicScannerDialog::Acquire()
{
    if (!m_session.m_bLoaded || m_session.m_nState != TwainSession::STATE_MANAGER)
        return;
    if (!m_session.m_bSourceSelected && !SelectSource())
        return;
    m_session.m_strFile = "";
    if (m_session.Call(nullptr, TW_DG_CONTROL, TW_DAT_IDENTITY, TW_MSG_OPENDS, &m_session.m_source) != TW_RC_SUCCESS)
        return;
    m_session.m_nState = TwainSession::STATE_SOURCEOPEN;

    TwCapability cap = {TW_CAP_XFERCOUNT, TW_ON_ONEVALUE, ::GlobalAlloc(GHND, sizeof(TwOneValue))};
    uint16_t rc = TW_RC_FAILURE;
    if (cap.hContainer) {
        if (TwOneValue* one = static_cast<TwOneValue*>(::GlobalLock(cap.hContainer))) {
            one->ItemType = TW_TY_INT16;
            one->Item = 1;
            ::GlobalUnlock(cap.hContainer);
            rc = m_session.Call(&m_session.m_source, TW_DG_CONTROL, TW_DAT_CAPABILITY, TW_MSG_SET, &cap);
        }
        ::GlobalFree(cap.hContainer);
    }
    if (rc != TW_RC_SUCCESS)
        ShowStatus();

    m_session.FreeImage();
    TwUserInterface ui = {1, 1, GetHandle()};
    if (m_session.Call(&m_session.m_source, TW_DG_CONTROL, TW_DAT_USERINTERFACE, TW_MSG_ENABLEDS, &ui) !=
        TW_RC_SUCCESS) {
        ShowStatus();
        // The source opened for this acquisition does not stay open.
        CloseSource();
        return;
    }
    ::EnableWindow(GetHandle(), FALSE);
    m_session.m_nState = TwainSession::STATE_ENABLED;
}

void GraphicScannerDialog::Transfer()
{
    m_session.m_nState = TwainSession::STATE_TRANSFERREADY;
    TwImageInfo info;
    std::memset(&info, 0, sizeof info);
    if (m_session.Call(&m_session.m_source, TW_DG_IMAGE, TW_DAT_IMAGEINFO, TW_MSG_GET, &info) != TW_RC_SUCCESS)
        ShowStatus();
    uint32_t handle = 0;
    const uint16_t rc = m_session.Call(&m_session.m_source, TW_DG_IMAGE, TW_DAT_IMAGENATIVEXFER, TW_MSG_GET, &handle);
    if (rc == TW_RC_CANCEL) {
        ::PostMessageA(GetHandle(), WM_SCANNER_REFRESH, 0, 0);
        m_session.m_nState = TwainSession::STATE_TRANSFERDONE;
        CloseSource();
        return;
    }
    if (rc != TW_RC_XFERDONE) {
        ShowStatus();
        // A failed transfer still ends it, so that the source is not left
        // waiting.
        m_session.m_nState = TwainSession::STATE_TRANSFERDONE;
        CloseSource();
        return;
    }
    m_session.m_hImage = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle));
    FileDialogSpec spec;
    spec.save = true;
    spec.owner = GetHandle();
    spec.title = String(IDS_SCANNER_SAVETITLE).GetText();
    spec.filter = std::string(String(IDS_COVERMILL_PICTURES).GetText()) + " (*.bmp)";
    spec.filter.push_back('\0');
    spec.filter += "*.bmp";
    spec.filter.push_back('\0');
    spec.defaultExtension = "bmp";
    std::string chosen;
    if (RunFileDialog(spec, chosen) && !chosen.empty()) {
        const CTextBuf path = ToInternalPath(CTextBuf(chosen.c_str()));
        if (SaveDibAsBmp(m_session.m_hImage, path)) {
            m_session.m_strFile = path;
            ::PostMessageA(GetHandle(), WM_SCANNER_SAVED, 0, 0);
        }
    }
    m_session.m_nState = TwainSession::STATE_TRANSFERDONE;
    CloseSource();
}

void GraphicScannerDialog::CloseSource()
{
    if (m_session.m_nState == TwainSession::STATE_TRANSFERDONE) {
        TwPendingXfers pending = {0, 0};
        if (m_session.Call(&m_session.m_source, TW_DG_CONTROL, TW_DAT_PENDINGXFERS, TW_MSG_ENDXFER, &pending) !=
            TW_RC_SUCCESS) {
            ShowStatus();
            return;
        }
        m_session.FreeImage();
        m_session.m_nState = TwainSession::STATE_TRANSFERREADY;
    }
    if (m_session.m_nState == TwainSession::STATE_TRANSFERREADY) {
        TwUserInterface ui = {0, 0, GetHandle()};
        if (m_session.Call(&m_session.m_source, TW_DG_CONTROL, TW_DAT_USERINTERFACE, TW_MSG_DISABLEDS, &ui) !=
            TW_RC_SUCCESS) {
            ShowStatus();
            return;
        }
        m_session.m_nState = TwainSession::STATE_ENABLED;
    }
    if (m_session.m_nState == TwainSession::STATE_ENABLED ||
        m_session.m_nState == TwainSession::STATE_SOURCEOPEN) {
        if (m_session.Call(nullptr, TW_DG_CONTROL, TW_DAT_IDENTITY, TW_MSG_CLOSEDS, &m_session.m_source) !=
            TW_RC_SUCCESS) {
            ShowStatus();
            return;
        }
        m_session.m_nState = TwainSession::STATE_MANAGER;
    }
}

bool GraphicScannerDialog::OfferToSource(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_session.m_nState < TwainSession::STATE_ENABLED)
        return false;
    MSG msg;
    std::memset(&msg, 0, sizeof msg);
    msg.hwnd = GetHandle();
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(::GetMessageTime());
    const DWORD pos = static_cast<DWORD>(::GetMessagePos());
    msg.pt.x = static_cast<short>(LOWORD(pos));
    msg.pt.y = static_cast<short>(HIWORD(pos));
    TwEvent event = {&msg, TW_MSG_NULL};
    if (m_session.Call(&m_session.m_source, TW_DG_CONTROL, TW_DAT_EVENT, TW_MSG_PROCESSEVENT, &event) !=
        TW_RC_DSEVENT)
        return false;
    switch (event.TWMessage) {
    case TW_MSG_XFERREADY:
        Transfer();
        ::EnableWindow(GetHandle(), TRUE);
        break;
    case TW_MSG_CLOSEDSREQ:
        CloseSource();
        ::PostMessageA(GetHandle(), WM_SCANNER_REFRESH, 0, 0);
        ::EnableWindow(GetHandle(), TRUE);
        break;
    default:
        break;
    }
    return true;
}

void GraphicScannerDialog::OnOk()
{
    if (!FileExists(m_strResult)) {
        m_strResult = "";
        EndDialog(IDOK);
        return;
    }
    if (m_pCarrier) {
        const uint32_t format = m_pCarrier->DetectFormat(m_strResult.GetText());
        UINT refusal = 0;
        if (format == 0)
            refusal = IDS_SCANNER_NOFORMAT;
        else if (!m_pCarrier->IsFormatSupported(format))
            refusal = IDS_SCANNER_NOTUSABLE;
        if (refusal) {
            if (m_pSupport)
                m_pSupport->MessageBox(String(refusal).GetText(), "");
            return;
        }
    }
    EndDialog(IDOK);
}

BOOL GraphicScannerDialog::OnCommand(int id, int, HWND)
{
    if (OfferToSource(WM_COMMAND, 0, 0))
        return TRUE;
    switch (id) {
    case IDC_SCANNER_SELECT:
        if (m_session.m_bLoaded && m_session.m_nState == TwainSession::STATE_MANAGER)
            SelectSource();
        return TRUE;
    case IDC_SCANNER_ACQUIRE:
        Acquire();
        return TRUE;
    case IDOK:
        OnOk();
        return TRUE;
    case IDCANCEL:
        m_strResult = "";
        EndDialog(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

void GraphicScannerDialog::OnDestroy()
{
    // A source still open is closed before its manager.
    if (m_session.m_nState >= TwainSession::STATE_SOURCEOPEN)
        CloseSource();
    if (m_session.m_nState == TwainSession::STATE_MANAGER) {
        HWND parent = GetHandle();
        m_session.Call(nullptr, TW_DG_CONTROL, TW_DAT_PARENT, TW_MSG_CLOSEDSM, &parent);
        m_session.m_nState = TwainSession::STATE_ENTRY;
    }
    if (m_session.m_nState <= TwainSession::STATE_ENTRY)
        m_session.Unload();
}

BOOL GraphicScannerDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    if (OfferToSource(message, wParam, lParam)) {
        *result = TRUE;
        return TRUE;
    }
    switch (message) {
    case WM_SCANNER_SAVED:
        m_strResult = m_session.m_strFile;
        Refresh();
        *result = TRUE;
        return TRUE;
    case WM_SCANNER_REFRESH:
        Refresh();
        *result = TRUE;
        return TRUE;
    case WM_HELP:
        if (m_pSupport)
            m_pSupport->ShowHelp(kHelpTopic, "");
        *result = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- CGraphicScannerObject --------------------------------------------------

uint32_t CGraphicScannerObject::Run()
{
    ClientBlock block = m_callBlock;
    CGroundworkClient support;
    if (!support.Create(&block)) {
        ShowDllLoadError("groundwork");
        return GRAPHICSCANNERRESULT_NOMODULE;
    }
    CCarrierStream carrier;
    if (!carrier.m_client.Create(&block)) {
        support.Release();
        ShowDllLoadError("carrier");
        return GRAPHICSCANNERRESULT_NOMODULE;
    }
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(block.m_hOwner));
    if (owner && !::IsWindow(owner))
        owner = nullptr;
    CTextBuf path("");
    INT_PTR answer;
    {
        GraphicScannerDialog dialog(m_hLanguageLibrary, block, &support, &carrier);
        answer = dialog.DoModal(owner);
        if (answer == IDOK)
            path = dialog.m_strResult;
    }
    carrier.m_client.Release();
    support.Release();
    m_results.SetString(GRAPHICSCANNERKEY_PATH, path.GetText());
    return answer == IDOK ? GRAPHICSCANNERRESULT_OK : GRAPHICSCANNERRESULT_CANCELLED;
}

uint32_t CGraphicScannerObject::OnCommand(uint32_t command, uint32_t, CParamList*)
{
    switch (command) {
    case APICMD_INIT:
        m_hLanguageLibrary = LoadModuleResDll("Covermill", 0);
        return m_hLanguageLibrary ? MODRESULT_OK : MODRESULT_NORESDLL;
    case GRAPHICSCANNERCMD_RUN:
        return Run();
    default:
        return MODRESULT_OK;
    }
}
