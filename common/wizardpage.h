// The page of a wizard sheet that several modules' wizards share: the page
// enables its own set of wizard buttons when it becomes the current one, and
// answers the wizard's Back, Next and Finish with three handlers. Next reads
// the controls first (UpdateData(true)); Next and Back answer the template
// number of the page to go to, or -1 to stay (the default); Finish answers 0
// to end the sheet (the default). Win32 only.
#pragma once

#include "platform/propsheet.h"

class CWizardPage : public CPropertyPage {
public:
    // sheet: the wizard the page belongs to; buttons: the PSWIZB_* flags the
    // page shows.
    CWizardPage(HMODULE resources, UINT templateId, CPropertySheet* sheet, DWORD buttons);

protected:
    BOOL OnSetActive() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
    LRESULT OnWizardNext() override { return -1; }
    LRESULT OnWizardBack() override { return -1; }
    LRESULT OnWizardFinish() override { return 0; }

    DWORD m_dwButtons;

private:
    CPropertySheet* m_pWizardSheet;
};
