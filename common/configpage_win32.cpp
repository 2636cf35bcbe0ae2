#include "common/configpage.h"

#include <cstring>

#include "common/langres.h"

VX_IMPLEMENT_DYNCREATE(CConfigPropertyPage, CPropertyPage)

// ---- CConfigPropertyPage ----------------------------------------------------

CConfigPropertyPage::CConfigPropertyPage(HMODULE resources, UINT templateId)
    : CPropertyPage(resources, templateId), m_pSupport(nullptr), m_pConfig(nullptr), m_bLoaded(0)
{
    std::memset(&m_clientBlock, 0, sizeof m_clientBlock);
}

CConfigPropertyPage::CConfigPropertyPage()
    : m_pSupport(nullptr), m_pConfig(nullptr), m_bLoaded(0)
{
    std::memset(&m_clientBlock, 0, sizeof m_clientBlock);
}

CConfigPropertyPage::~CConfigPropertyPage() = default;

int CConfigPropertyPage::Load(const ClientBlock* block, CGroundworkClient* support,
                              CVerdanixConfigClient* config)
{
    if (block)
        m_clientBlock = *block;
    m_pSupport = support;
    m_pConfig = config;
    m_bLoaded = 1;
    return LoadSettings();
}

int CConfigPropertyPage::Apply() { return SaveSettings(); }

int CConfigPropertyPage::LoadSettings() { return 0; }

int CConfigPropertyPage::SaveSettings() { return 0; }

bool CConfigPropertyPage::DoDataExchange(bool) { return true; }

// ---- CUIConfigObjectBase ----------------------------------------------------

CUIConfigObjectBase::CUIConfigObjectBase() : m_pPage(nullptr) {}

CUIConfigObjectBase::~CUIConfigObjectBase()
{
    delete m_pPage;
    m_pPage = nullptr;
}

uint32_t CUIConfigObjectBase::OnCreateModule() { return MODRESULT_OK; }

void CUIConfigObjectBase::OnDestroyModule() {}

uint32_t CUIConfigObjectBase::Create()
{
    uint32_t result = OnCreateModule();
    if (result == MODRESULT_OK) {
        if (!m_support.Create(&m_storedBlock) || !m_config.Create(&m_storedBlock))
            result = MODRESULT_NOMODULE;
        else if (!(m_pPage = CreatePage()))
            result = MODRESULT_NOMODULE;
    }
    if (result != MODRESULT_OK) {
        // The class stays uninitialised and may be initialised again: what
        // this attempt made is given back, the language library included.
        Destroy();
        FreeResDll(m_hLanguageLibrary);
        m_hLanguageLibrary = nullptr;
    }
    return result;
}

void CUIConfigObjectBase::Destroy()
{
    // The page goes first: it holds the clients' addresses.
    delete m_pPage;
    m_pPage = nullptr;
    m_support.Release();
    m_config.Release();
    OnDestroyModule();
}

uint32_t CUIConfigObjectBase::OnCommand(uint32_t command, uint32_t, CParamList*)
{
    switch (command) {
    case UICONFIGCMD_CREATE:
        return Create();
    case UICONFIGCMD_DESTROY:
        Destroy();
        return MODRESULT_OK;
    case UICONFIGCMD_GETPAGE:
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_pPage));
    case UICONFIGCMD_LOAD:
        return m_pPage ? static_cast<uint32_t>(m_pPage->Load(&m_storedBlock, &m_support, &m_config))
                       : MODRESULT_OK;
    case UICONFIGCMD_APPLY:
        return m_pPage ? static_cast<uint32_t>(m_pPage->Apply()) : MODRESULT_OK;
    default:
        return MODRESULT_OK;
    }
}
