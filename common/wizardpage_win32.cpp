#include "common/wizardpage.h"

CWizardPage::CWizardPage(HMODULE resources, UINT templateId, CPropertySheet* sheet, DWORD buttons)
    : CPropertyPage(resources, templateId), m_dwButtons(buttons), m_pWizardSheet(sheet)
{
}

BOOL CWizardPage::OnSetActive()
{
    if (m_pWizardSheet && m_pWizardSheet->GetHandle())
        ::SendMessageA(m_pWizardSheet->GetHandle(), PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(m_dwButtons));
    return TRUE;
}

BOOL CWizardPage::OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR* result)
{
    if (message != WM_NOTIFY)
        return FALSE;
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->hwndFrom != ::GetParent(GetHandle()))
        return FALSE;
    LONG_PTR answer;
    switch (header->code) {
    case PSN_WIZNEXT:
        UpdateData(true);
        answer = OnWizardNext();
        break;
    case PSN_WIZBACK:
        answer = OnWizardBack();
        break;
    case PSN_WIZFINISH:
        answer = OnWizardFinish();
        break;
    default:
        return FALSE;
    }
    ::SetWindowLongPtrA(GetHandle(), DWLP_MSGRESULT, answer);
    *result = TRUE;
    return TRUE;
}
