// The property sheet every wizard and tabbed dialog of the suite derives
// from: a page is added with its tab title, tab icon and the flag that
// creates it together with the sheet in one call; one flag switches every
// page's Help button and the F1 help off for the whole sheet; and the sheet
// keeps the client block its owner hands on to the modules it uses.
//
// CExtPropertySheetLite is the order program's smaller form: the no-help
// flag and a help provider of the program, nothing else.
//
// Win32 only.
#pragma once

#include <cstdint>

#include "common/clientblock.h"
#include "platform/propsheet.h"

// One page to add, passed by value.
struct ExtPageRecord {
    CPropertyPage* m_pPage;  // the page to add
    const char* m_pszTitle;  // tab title; NULL or "": the page keeps its own title
    HICON m_hIcon;           // tab icon; NULL: none
    int m_bPremature;        // exactly 1: the page's window is made with the sheet's
};

static_assert(sizeof(ExtPageRecord) == 16, "a page record is 16 bytes in the 32-bit build");

class CExtPropertySheet : public CPropertySheet {
    VX_DECLARE_RUNTIME(CExtPropertySheet)
public:
    typedef void (*HelpHook)(CExtPropertySheet* sheet);

    CExtPropertySheet();
    ~CExtPropertySheet() override;

    // No-help flag 0, help hook NULL, client block zero.
    void Init();

    // The page with its record's title, icon and premature flag. With the
    // no-help flag set the page loses its Help button: the flag counts when
    // the page is added. Throws std::bad_alloc when the sheet is running
    // and the page cannot be made.
    void AddPage(ExtPageRecord record);

    // Help requests: nothing with the no-help flag set; else the help hook
    // when one is set; else the base sheet's help.
    void WinHelp(DWORD_PTR data, UINT command) override;

    int m_bNoHelp;
    HelpHook m_pfnHelpHook;    // no sheet of the suite sets it
    CString m_strText;         // not used by the class itself
    ClientBlock m_clientBlock; // handed on to the modules the sheet uses
};

// The help provider of a program using the smaller sheet: asked first for
// every help request of the sheet.
class CSheetHelpProvider {
public:
    virtual ~CSheetHelpProvider() = default;
    virtual void OnSheetHelp(CPropertySheet* sheet) = 0;
};

class CExtPropertySheetLite : public CPropertySheet {
    VX_DECLARE_RUNTIME(CExtPropertySheetLite)
public:
    CExtPropertySheetLite();
    ~CExtPropertySheetLite() override;

    // With the no-help flag set the page loses its Help button; then the
    // page joins the sheet (std::bad_alloc as CPropertySheet::AddPage).
    void AddPage(CPropertyPage* page);

    // The help provider when one is set (whatever the flag); else, when the
    // no-help flag is clear, the base sheet's help.
    void WinHelp(DWORD_PTR data, UINT command) override;

    int m_bNoHelp;
    CSheetHelpProvider* m_pHelpProvider;
};
