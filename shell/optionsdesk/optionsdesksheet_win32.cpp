// The settings sheet and its general page (see optionsdesksheet.h).
#include "shell/optionsdesk/optionsdesksheet.h"

#include <cstring>

#include "common/systools.h"
#include "shell/optionsdesk/optionsdeskres.h"

const OptionsdeskProviderClass g_optionsdeskProviders[PROVIDER_COUNT] = {
    {&CLSID_SafeUIConfigObject, &IID_ISafeUIConfigObject, false},
    {&CLSID_DeskboltUIConfigObject, &IID_IDeskboltUIConfigObject, false},
    {&CLSID_VaultbookUIConfigObject, &IID_IVaultbookUIConfigObject, false},
    {&CLSID_TracewipeUIConfigObject, &IID_ITracewipeUIConfigObject, true},
    {&CLSID_ClipboardUIConfigObject, &IID_IClipboardUIConfigObject, false},
    {&CLSID_ShredderUIConfigObject, &IID_IShredderUIConfigObject, true},
};

const OptionsdeskProvider g_optionsdeskApplyOrder[PROVIDER_COUNT] = {
    PROVIDER_SAFE,      PROVIDER_DESKBOLT,  PROVIDER_TRACEWIPE,
    PROVIDER_VAULTBOOK, PROVIDER_CLIPBOARD, PROVIDER_SHREDDER,
};

uint32_t (*g_pfnOptionsdeskOsVersion)() = &GetOsVersionCode;

namespace {

const char kDisplayOnStart[] = "DisplayOnStart";
const char kDebug[] = "Debug";
const char kHideSplash[] = "HideSplash";
const char kHelpTopic[] = "IDH_CONFIG";

CTextBuf LoadText(HMODULE resources, unsigned id)
{
    char text[512] = {0};
    if (!resources || ::LoadStringA(resources, id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

uint32_t WindowWord(HWND window)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}

HWND WindowOf(uint32_t word) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(word)); }

} // namespace

// ---- CConfigGeneralPropertyPage ---------------------------------------------------

CConfigGeneralPropertyPage::CConfigGeneralPropertyPage(HMODULE resources)
    : CConfigPropertyPage(resources, IDD_OPTIONSDESK_GENERAL), m_bDisplayOnStart(0), m_bDebug(0),
      m_bAutostart(0), m_bHideSplash(0)
{
}

CTextBuf CConfigGeneralPropertyPage::Text(unsigned id) const { return LoadText(GetResources(), id); }

int CConfigGeneralPropertyPage::LoadSettings()
{
    if (!m_pConfig)
        return 0;
    m_bDisplayOnStart = m_pConfig->GetInt("", kDisplayOnStart) != 0 ? 1 : 0;
    m_bDebug = m_pConfig->GetInt("", kDebug) != 0 ? 1 : 0;
    m_bAutostart = m_pConfig->GetAutostart();
    m_bHideSplash = m_pConfig->GetInt("", kHideSplash) != 0 ? 1 : 0;
    return 0;
}

int CConfigGeneralPropertyPage::SaveSettings()
{
    if (!m_pConfig)
        return 0;
    m_pConfig->SetInt("", kDisplayOnStart, m_bDisplayOnStart);
    m_pConfig->SetInt("", kDebug, m_bDebug);
    m_pConfig->SetAutostart(m_bAutostart ? 1 : 0);
    m_pConfig->SetInt("", kHideSplash, m_bHideSplash);
    return 0;
}

bool CConfigGeneralPropertyPage::DoDataExchange(bool save)
{
    if (!GetHandle())
        return true;
    struct Box {
        int id;
        int32_t* value;
    } const boxes[] = {
        {IDC_OPTIONSDESK_DEBUG, &m_bDebug},
        {IDC_OPTIONSDESK_AUTOSTART, &m_bAutostart},
        {IDC_OPTIONSDESK_DISPLAYONSTART, &m_bDisplayOnStart},
        {IDC_OPTIONSDESK_HIDESPLASH, &m_bHideSplash},
    };
    for (const Box& box : boxes) {
        if (save)
            *box.value = IsChecked(box.id) ? 1 : 0;
        else
            SetCheck(box.id, *box.value != 0);
    }
    return true;
}

BOOL CConfigGeneralPropertyPage::OnApply()
{
    // The sheet writes the values after it closed with OK: take them now,
    // whichever page was the current one.
    UpdateData(true);
    return TRUE;
}

BOOL CConfigGeneralPropertyPage::OnCommand(int id, int notifyCode, HWND control)
{
    if (notifyCode != BN_CLICKED)
        return CConfigPropertyPage::OnCommand(id, notifyCode, control);
    switch (id) {
    case IDC_OPTIONSDESK_HELP:
        if (m_pSupport)
            m_pSupport->ShowHelp(kHelpTopic, "");
        return TRUE;
    case IDC_OPTIONSDESK_UPDATE:
        if (m_pSupport)
            m_pSupport->OpenUpdatePage();
        return TRUE;
    case IDC_OPTIONSDESK_ABOUT:
        if (m_pSupport)
            m_pSupport->ShowAbout();
        return TRUE;
    case IDC_OPTIONSDESK_RESETDONTSHOW:
        ResetDontShow();
        return TRUE;
    default:
        return CConfigPropertyPage::OnCommand(id, notifyCode, control);
    }
}

void CConfigGeneralPropertyPage::ResetDontShow()
{
    if (!m_pSupport || !m_pConfig)
        return;
    if (m_pSupport->Question(Text(IDS_OPTIONSDESK_RESETASK).GetText(), 1, "") != 1)
        return;
    m_pConfig->ResetDontShow();
    m_pSupport->MessageBox(Text(IDS_OPTIONSDESK_RESETDONE).GetText(), "");
}

// ---- COptionsdeskPropertySheet ----------------------------------------------------

COptionsdeskPropertySheet::COptionsdeskPropertySheet(HMODULE resources)
    : m_general(resources), m_hResources(resources)
{
    for (CConfigPropertyPage*& page : m_pPages)
        page = nullptr;
    // Settings change only on OK: no Apply button.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

COptionsdeskPropertySheet::~COptionsdeskPropertySheet()
{
    ReleaseProviders();
    RemovePage(&m_general);
    m_support.Release();
    m_config.Release();
}

INT_PTR COptionsdeskPropertySheet::Run(const ClientBlock& caller)
{
    m_caption = LoadText(m_hResources, IDS_OPTIONSDESK_CAPTION);
    m_clientBlock = caller;
    m_clientBlock.m_pszCaption = m_caption.GetText();
    Construct(m_caption.GetText(), WindowOf(caller.m_hOwner), 0);
    m_bNoHelp = 0;

    if (!m_config.Create(&m_clientBlock, CLSCTX_INPROC_SERVER))
        return -1;

    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    m_general.Load(&m_clientBlock, &m_support, &m_config);
    AddPage(ExtPageRecord{&m_general, nullptr, nullptr, 1});
    GatherPages();
    ::SetCursor(previous);

    const INT_PTR answer = DoModal();
    if (answer == IDOK) {
        ApplyAll();
        m_general.Apply();
    }
    ReleaseProviders();
    RemovePage(&m_general);
    m_config.Release();
    return answer == IDOK || answer == IDCANCEL ? answer : -1;
}

void COptionsdeskPropertySheet::GatherPages()
{
    const uint32_t os = g_pfnOptionsdeskOsVersion ? g_pfnOptionsdeskOsVersion() : GetOsVersionCode();
    const bool newerWindows = !IsOldWindows(os);
    for (int i = 0; i < PROVIDER_COUNT; ++i) {
        const OptionsdeskProviderClass& row = g_optionsdeskProviders[i];
        if (row.bNewerWindowsOnly && !newerWindows)
            continue;
        std::unique_ptr<CUIConfigClient> provider(new CUIConfigClient(*row.clsid, *row.iid));
        // A provider that cannot be had contributes no page.
        if (!provider->Create(&m_clientBlock, CLSCTX_INPROC_SERVER))
            continue;
        CConfigPropertyPage* page = provider->GetPage();
        if (!page) {
            provider->Release();
            continue;
        }
        AddPage(ExtPageRecord{page, nullptr, nullptr, 1});
        provider->Load();
        m_pPages[i] = page;
        m_providers[i] = std::move(provider);
    }
}

void COptionsdeskPropertySheet::ApplyAll()
{
    for (OptionsdeskProvider which : g_optionsdeskApplyOrder) {
        if (m_providers[which])
            m_providers[which]->Apply();
    }
}

void COptionsdeskPropertySheet::ReleaseProviders()
{
    for (int i = 0; i < PROVIDER_COUNT; ++i) {
        // The provider destroys its page at its exit: out of the sheet first.
        if (m_pPages[i]) {
            RemovePage(m_pPages[i]);
            m_pPages[i] = nullptr;
        }
        if (m_providers[i]) {
            m_providers[i]->Release();
            m_providers[i].reset();
        }
    }
}

bool COptionsdeskPropertySheet::OnSheetCreated()
{
    m_clientBlock.m_hOwner = WindowWord(GetHandle());
    return m_support.Create(&m_clientBlock, CLSCTX_INPROC_SERVER) != 0;
}

void COptionsdeskPropertySheet::OnSheetDestroy() { m_support.Release(); }

void COptionsdeskPropertySheet::WinHelp(DWORD_PTR, UINT)
{
    if (m_bNoHelp || !m_support.IsConnected())
        return;
    m_support.ShowHelp(kHelpTopic, "");
}
