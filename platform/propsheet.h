// Property pages and property sheets of our own, on the system's property
// sheet control: a page made from a dialog template of a resource module
// whose dialog procedure dispatches to virtual handlers, and a sheet that
// gathers pages, runs modally and routes help requests to one virtual
// operation. Both carry run-time class records.
//
// The sheet does not own its pages: a page is owned by whoever made it and
// must be removed from the sheet (RemovePage) before it goes; a page that is
// destroyed while it is still in a sheet removes itself.
//
// All of it runs on the thread that created the windows. Win32 only.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/text.h"
#include "platform/win32.h"

#include <commctrl.h>
#include <prsht.h>

class CPropertySheet;

class CPropertyPage : public CObject {
    VX_DECLARE_RUNTIME(CPropertyPage)
public:
    // resources: the module holding the template; templateId: its number.
    CPropertyPage(HMODULE resources, UINT templateId);
    // For creation from the class record: give the template with Construct.
    CPropertyPage();
    // A page still in a sheet removes itself from it.
    ~CPropertyPage() override;

    void Construct(HMODULE resources, UINT templateId);

    // The tab title (copied; PSP_USETITLE): NULL or "" gives the page back
    // the title of its template.
    void SetTitle(const char* title);

    HWND GetHandle() const { return m_hWnd; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    UINT GetTemplateId() const { return m_nTemplate; }
    HMODULE GetResources() const { return m_hResources; }

    // Transfers between the controls and the page's members: save true reads
    // the controls. false when the page refuses the values.
    bool UpdateData(bool save);

    // Controls by id; the helpers do nothing when the control is missing.
    HWND GetItem(int id) const;
    void SetItemText(int id, const char* text); // NULL counts as ""
    CString GetItemText(int id) const;          // "" when missing
    void SetCheck(int id, bool checked);
    bool IsChecked(int id) const;
    void EnableItem(int id, bool enable);

    // The page's record for the system. The sheet reads it when the page's
    // handle is made (when the page joins a running sheet, or when the sheet
    // is shown): flags, title and icon set later count from then on.
    PROPSHEETPAGEA m_psp;

protected:
    // WM_INITDIALOG. Default: UpdateData(false), and TRUE (the system
    // focuses the first control).
    virtual BOOL OnInitDialog();
    // WM_COMMAND. TRUE when handled. Default: not handled.
    virtual BOOL OnCommand(int id, int notifyCode, HWND control);
    // The page becomes the current one; FALSE keeps it from showing.
    virtual BOOL OnSetActive();
    // The page is left (another page chosen, or OK): default
    // UpdateData(true); FALSE keeps the user on the page.
    virtual BOOL OnKillActive();
    // OK or Apply pressed; FALSE keeps the sheet open. Default: TRUE.
    virtual BOOL OnApply();
    // Cancel pressed. Default: nothing.
    virtual void OnReset();
    // The wizard's Back and Next buttons (a sheet in wizard mode): 0 moves
    // to the neighbouring page, -1 stays on this one, a template number
    // moves to the page of that template. Default: 0.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // The wizard's Finish button: 0 ends the wizard, any other answer keeps
    // it open. Default: 0.
    virtual LRESULT OnWizardFinish();
    // WM_DESTROY, while the controls still exist.
    virtual void OnDestroy();
    // Every other message first (and the wizard's Back, Next and Finish
    // notifications before the wizard handlers). TRUE when handled; *result
    // is then what the dialog procedure returns.
    virtual BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
    // The data exchange of UpdateData. Default: nothing, true.
    virtual bool DoDataExchange(bool save);
    // A fresh handle of the page's record with the system's page callback
    // (PSP_USECALLBACK; lParam of the record the callback gets is the page),
    // for a sheet that another program runs; NULL on failure.
    HPROPSHEETPAGE MakeHandle(LPFNPSPCALLBACKA callback);

private:
    friend class CPropertySheet;
    CPropertyPage(const CPropertyPage&) = delete;
    CPropertyPage& operator=(const CPropertyPage&) = delete;

    void CommonConstruct(HMODULE resources, UINT templateId);
    // A fresh handle of the page's record for the system; NULL on failure.
    HPROPSHEETPAGE MakeHandle();
    BOOL OnNotify(NMHDR* header, INT_PTR* result);
    static INT_PTR CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HMODULE m_hResources;
    UINT m_nTemplate;
    HWND m_hWnd;
    CPropertySheet* m_pSheet;
    CString m_strTitle;
};

class CPropertySheet : public CObject {
    VX_DECLARE_RUNTIME(CPropertySheet)
public:
    CPropertySheet();
    // Construct with caption, parent (may be NULL) and the first page shown.
    CPropertySheet(const char* caption, HWND parent, UINT firstPage);
    // Pages still in the sheet are let go (not destroyed); a window still
    // open is destroyed first.
    ~CPropertySheet() override;

    // Two-step construction: caption (copied), parent window, first page.
    void Construct(const char* caption, HWND parent, UINT firstPage);

    // The page joins the sheet's list. When the sheet window exists the page
    // is also created and inserted into it; when that fails, std::bad_alloc
    // is thrown and the page stays out. Adding a page twice does nothing.
    void AddPage(CPropertyPage* page);
    // Takes the page out of the sheet (and out of a running sheet window);
    // harmless for a page that is not in it.
    void RemovePage(CPropertyPage* page);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    // The page's place in the sheet's list; -1 when it is not in it.
    int GetPageIndex(const CPropertyPage* page) const;
    // The index of the current page of the running sheet; -1 when none.
    int GetActiveIndex() const;
    // Makes the page the current one of the running sheet (the page that is
    // left may refuse); false when it is not in the sheet, the sheet is not
    // running or the change was refused.
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage* page);

    // Wizard mode (PSH_WIZARD): Back, Next or Finish and Cancel in place of
    // the tabs and OK; set before DoModal. Finish ends the sheet with IDOK.
    void SetWizardMode();
    bool IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    // The wizard's buttons of the running sheet: PSWIZB_BACK, PSWIZB_NEXT,
    // PSWIZB_FINISH, PSWIZB_DISABLEDFINISH.
    void SetWizardButtons(DWORD flags);

    // Runs the sheet modally with its pages: the owner (the parent given to
    // Construct, else the thread's active window) is disabled while it runs.
    // IDOK when the sheet was closed with OK (a wizard with Finish),
    // IDCANCEL otherwise, -1 when it has no pages or the window cannot be
    // created.
    INT_PTR DoModal();

    HWND GetHandle() const { return m_hWnd; }

    // Help requests of the sheet: the Help button of a page and F1 anywhere
    // in the sheet. data: the current page's template number; command:
    // HELP_CONTEXT. Default: nothing (the layer keeps no help file).
    virtual void WinHelp(DWORD_PTR data, UINT command);

    // The sheet's record for the system (PSH_WIZARD for wizards, PSH_NOAPPLYNOW,
    // ...); the page fields are filled when the sheet is shown.
    PROPSHEETHEADERA m_psh;

protected:
    // The sheet window exists (its pages with PSP_PREMATURE too); false ends
    // the sheet before it shows (DoModal returns -1). Default: true.
    virtual bool OnSheetCreated();
    // The sheet window is about to be destroyed.
    virtual void OnSheetDestroy();

private:
    friend class CPropertyPage;
    CPropertySheet(const CPropertySheet&) = delete;
    CPropertySheet& operator=(const CPropertySheet&) = delete;

    void CommonConstruct();
    void HelpRequest();
    static int CALLBACK SheetCallback(HWND window, UINT message, LPARAM lParam);
    static LRESULT CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CString m_strCaption;
    std::vector<CPropertyPage*> m_pages;
    HWND m_hWnd;
    WNDPROC m_pfnSystemProc;
    INT_PTR m_nModalResult;
    bool m_bVetoed;
};
