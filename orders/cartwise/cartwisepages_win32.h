// The six wizard pages of Cartwise: welcome, products, delivery, payment,
// customer address and finish. Each reads and writes the application's one
// order definition document, sets its wizard buttons when it becomes the
// current page and shows the title picture at its top: the built-in one of
// its template, or the definition's own picture painted in its place.
// Win32 only.
#pragma once

#include "common/reportlist.h"
#include "orders/cartwise/printedit_win32.h"
#include "platform/propsheet.h"

class CCartwiseApp;
class COrderDefinition;

class CCartwisePage : public CPropertyPage {
public:
    CCartwisePage(CCartwiseApp& app, UINT templateId, DWORD buttons);

protected:
    // Hides the built-in picture when the definition's picture is loaded.
    BOOL OnInitDialog() override;
    // Sets the page's wizard buttons.
    BOOL OnSetActive() override;
    // Paints the definition's title picture; derived pages pass the other
    // messages here.
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

    COrderDefinition& Doc();
    // Answers a notification through the dialog's message result.
    BOOL Answer(INT_PTR* result, LONG_PTR value);

    CCartwiseApp& m_app;
    DWORD m_dwButtons;
};

class CWelcomePage : public CCartwisePage {
public:
    explicit CWelcomePage(CCartwiseApp& app);

protected:
    BOOL OnInitDialog() override;
};

// The product list: quantities change with Space, F2 or a double click (the
// quantity is typed), Left / keypad minus and Right / keypad plus.
class CProductsPage : public CCartwisePage {
public:
    explicit CProductsPage(CCartwiseApp& app);

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    void Refresh();
    // Adds delta to the quantity of the focused row (0 to the largest
    // quantity the program keeps).
    void StepQuantity(int delta);
    void EditFocusedLabel();

    CReportListCtrl m_list;
};

// The shipping methods: the chosen one carries the chosen icon; a click or
// Space chooses the focused row.
class CDeliveryPage : public CCartwisePage {
public:
    explicit CDeliveryPage(CCartwiseApp& app);

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
    void Refresh();

    CReportListCtrl m_list;
};

// The payment methods, the credit card data and the extra tax.
class CPaymentPage : public CCartwisePage {
public:
    explicit CPaymentPage(CCartwiseApp& app);

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

private:
    void Refresh();
    void Store();

    CReportListCtrl m_list;
    bool m_bActivated;
};

// The customer's address; Next is refused until the required fields are in.
class CCustomerPage : public CCartwisePage {
public:
    explicit CCustomerPage(CCartwiseApp& app);

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

private:
    void Load();
    void Store();

    bool m_bActivated;
};

// The order form, and its outputs: print, save, copy; each then offers to
// close the program.
class CFinishPage : public CCartwisePage {
public:
    explicit CFinishPage(CCartwiseApp& app);

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(int id, int notifyCode, HWND control) override;

private:
    void OnPrint();
    void OnSaveAs();
    void OnCopy();
    // Message 149; Yes ends the program at once (exit code 0).
    void AskClose();

    CPrintEdit m_edit;
};
