#include "common/extpropsheet.h"

#include <cstring>

VX_IMPLEMENT_RUNTIME(CExtPropertySheet, CPropertySheet)
VX_IMPLEMENT_RUNTIME(CExtPropertySheetLite, CPropertySheet)

// ---- CExtPropertySheet ------------------------------------------------------

CExtPropertySheet::CExtPropertySheet() { Init(); }

CExtPropertySheet::~CExtPropertySheet() = default;

void CExtPropertySheet::Init()
{
    m_bNoHelp = 0;
    m_pfnHelpHook = nullptr;
    std::memset(&m_clientBlock, 0, sizeof m_clientBlock);
}

void CExtPropertySheet::AddPage(ExtPageRecord record)
{
    CPropertyPage* page = record.m_pPage;
    if (!page)
        return;
    if (m_bNoHelp)
        page->m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP);
    if (record.m_pszTitle && *record.m_pszTitle)
        page->SetTitle(record.m_pszTitle);
    if (record.m_hIcon) {
        page->m_psp.dwFlags |= PSP_USEHICON;
        page->m_psp.hIcon = record.m_hIcon;
    }
    if (record.m_bPremature == 1)
        page->m_psp.dwFlags |= PSP_PREMATURE;
    CPropertySheet::AddPage(page);
}

void CExtPropertySheet::WinHelp(DWORD_PTR data, UINT command)
{
    if (m_bNoHelp)
        return;
    if (m_pfnHelpHook) {
        m_pfnHelpHook(this);
        return;
    }
    CPropertySheet::WinHelp(data, command);
}

// ---- CExtPropertySheetLite --------------------------------------------------

CExtPropertySheetLite::CExtPropertySheetLite() : m_bNoHelp(0), m_pHelpProvider(nullptr) {}

CExtPropertySheetLite::~CExtPropertySheetLite() = default;

void CExtPropertySheetLite::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    if (m_bNoHelp)
        page->m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP);
    CPropertySheet::AddPage(page);
}

void CExtPropertySheetLite::WinHelp(DWORD_PTR data, UINT command)
{
    if (m_pHelpProvider) {
        m_pHelpProvider->OnSheetHelp(this);
        return;
    }
    if (!m_bNoHelp)
        CPropertySheet::WinHelp(data, command);
}
