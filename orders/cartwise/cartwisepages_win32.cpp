/*
 * Implements the wizard's pages, which show and change the one COrderDefinition held by the
 * application object. Activating a page copies the definition into its controls; input goes back
 * either at once, as with quantities and list choices, or through Store when the page is left. The
 * list pages keep row numbers equal to the indexes of the definition's vectors, so a focused row
 * names its entry directly. Each OnMessage passes what it does not handle to CCartwisePage, which
 * paints the title picture. The last page builds the order text from everything collected before
 * it and can end the program.
 */
#include "orders/cartwise/cartwisepages_win32.h"

#include <cstdlib>

#include "orders/cartwise/cartwiseapp_win32.h"
#include "orders/cartwise/cartwiseres.h"
#include "orders/cartwise/orderdef.h"
#include "orders/cartwise/ordertext.h"
#include "platform/dialog.h"

namespace {

// Posted to a list page after a click on its list: the click's own handling
// in the list is over when the rows are made again.
const UINT WM_CARTWISE_CHOOSE = WM_APP + 1;

// For the pages between the first, which has only Next, and the last, which has Back and a
// disabled Finish.
const DWORD kMiddleButtons = PSWIZB_BACK | PSWIZB_NEXT;

// Each call makes a new image list. A list view without LVS_SHAREIMAGELISTS destroys its image
// list together with itself, so two pages must not be given the same one.
HIMAGELIST MakeChoiceImages()
{
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    HIMAGELIST images = ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    // The order fixes the image indexes: 0 is not chosen, 1 is chosen. The Refresh methods pass
    // these numbers to InsertItem.
    const UINT icons[] = {IDI_CARTWISE_NOTCHOSEN, IDI_CARTWISE_CHOSEN};
    for (UINT id : icons) {
        HICON icon = static_cast<HICON>(
            ::LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
        ::ImageList_AddIcon(images, icon);
        // ImageList_AddIcon copies the picture, so the loaded icon is no longer needed.
        if (icon)
            ::DestroyIcon(icon);
    }
    return images;
}

} // namespace

// ---- CCartwisePage ------------------------------------------------------------

CCartwisePage::CCartwisePage(CCartwiseApp& app, UINT templateId, DWORD buttons)
    : CPropertyPage(::GetModuleHandleA(nullptr), templateId), m_app(app), m_dwButtons(buttons)
{
}

COrderDefinition& CCartwisePage::Doc() { return m_app.m_definition; }

// Answers a notification. The sender reads the result of a dialog's WM_NOTIFY from DWLP_MSGRESULT,
// not from the dialog procedure's return value, which only says that the message was handled.
BOOL CCartwisePage::Answer(INT_PTR* result, LONG_PTR value)
{
    ::SetWindowLongPtrA(GetHandle(), DWLP_MSGRESULT, value);
    *result = TRUE;
    return TRUE;
}

BOOL CCartwisePage::OnInitDialog()
{
    // The built-in title control would cover the picture that OnMessage paints in the same window.
    // InitInstance loads or refuses the picture before it creates any page, so testing once here
    // is enough.
    if (m_app.m_titlePicture.IsLoaded())
        DlgShowItem(GetHandle(), IDC_CARTWISE_TITLE, false);
    return CPropertyPage::OnInitDialog();
}

// The sheet has one row of buttons for all pages, so each page has to set its own again whenever
// it becomes active. Derived pages call this first and then fill their controls.
BOOL CCartwisePage::OnSetActive()
{
    if (GetSheet())
        GetSheet()->SetWizardButtons(m_dwButtons);
    return TRUE;
}

BOOL CCartwisePage::OnMessage(UINT message, WPARAM, LPARAM, INT_PTR* result)
{
    // Without a loaded picture WM_PAINT stays with the default handling. With one, BeginPaint and
    // EndPaint must both run, as they validate the window; otherwise Windows would go on sending
    // WM_PAINT.
    if (message == WM_PAINT && m_app.m_titlePicture.IsLoaded()) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(GetHandle(), &paint);
        m_app.m_titlePicture.Draw(dc, 0, 0);
        ::EndPaint(GetHandle(), &paint);
        *result = TRUE;
        return TRUE;
    }
    return FALSE;
}

// ---- CWelcomePage -------------------------------------------------------------

CWelcomePage::CWelcomePage(CCartwiseApp& app) : CCartwisePage(app, IDD_CARTWISE_WELCOME, PSWIZB_NEXT) {}

BOOL CWelcomePage::OnInitDialog()
{
    // An empty text in the definition leaves the wording of the dialog template in place.
    if (!Doc().m_strWelcomeText.IsEmpty())
        SetItemText(IDC_CARTWISE_WELCOMETEXT, Doc().m_strWelcomeText);
    return CCartwisePage::OnInitDialog();
}

// ---- CProductsPage ------------------------------------------------------------

CProductsPage::CProductsPage(CCartwiseApp& app)
    : CCartwisePage(app, IDD_CARTWISE_PRODUCTS, kMiddleButtons)
{
}

// Makes the columns and one empty row for each product; Refresh only writes into existing rows.
// The quantity has to stay column 0, because a list view can edit only the first column in place.
BOOL CProductsPage::OnInitDialog()
{
    m_list.SubclassDlgItem(IDC_CARTWISE_PRODUCTLIST, GetHandle());
    const COrderDefinition& doc = Doc();
    if (!doc.m_aProducts.empty()) {
        m_list.InsertColumn(0, LoadProgramString(IDS_CARTWISE_COLQUANTITY), LVCFMT_CENTER, 55);
        m_list.InsertColumn(1, LoadProgramString(IDS_CARTWISE_COLPRODUCT), LVCFMT_LEFT, 220);
        m_list.InsertColumn(2, LoadProgramString(IDS_CARTWISE_COLPRICE), LVCFMT_RIGHT, 80);
        m_list.InsertColumn(3, LoadProgramString(IDS_CARTWISE_COLTOTAL), LVCFMT_RIGHT, 80);
        m_list.SetFullRowSelect(1);
        for (size_t i = 0; i < doc.m_aProducts.size(); ++i)
            m_list.InsertItem(static_cast<int>(i), "", -1, 0);
    }
    return CCartwisePage::OnInitDialog();
}

// Runs on every visit, so amounts are current also when the customer comes back from a later page.
BOOL CProductsPage::OnSetActive()
{
    CCartwisePage::OnSetActive();
    Refresh();
    return TRUE;
}

// Rewrites every row and the sum from the definition. It must follow each change of a quantity,
// since the list keeps no amounts of its own.
void CProductsPage::Refresh()
{
    const COrderDefinition& doc = Doc();
    if (!doc.m_strProductsText.IsEmpty())
        SetItemText(IDC_CARTWISE_PRODUCTSTEXT, doc.m_strProductsText);
    for (size_t i = 0; i < doc.m_aProducts.size(); ++i) {
        const COrderProduct& product = doc.m_aProducts[i];
        const int row = static_cast<int>(i);
        m_list.SetItemText(row, 0, IntToText(product.m_nQuantity));
        m_list.SetItemText(row, 1, product.m_strName);
        m_list.SetItemText(row, 2, doc.FormatAmount(product.UnitPrice()));
        m_list.SetItemText(row, 3, doc.FormatAmount(product.LineTotal()));
    }
    SetItemText(IDC_CARTWISE_TOTAL, doc.FormatAmount(doc.GoodsTotal()));
}

// Only the sign of delta counts: each call moves the focused product by one. Quantities stay
// between 0 and kMaxOrderQuantity, so a step of -1 at 0 changes nothing.
void CProductsPage::StepQuantity(int delta)
{
    const int row = m_list.GetFocusItem();
    // The negative test has to come first: cast to size_t, -1 would become a huge number.
    if (row < 0 || static_cast<size_t>(row) >= Doc().m_aProducts.size())
        return;
    COrderProduct& product = Doc().m_aProducts[static_cast<size_t>(row)];
    if (delta < 0 && product.m_nQuantity > 0)
        product.SetQuantity(product.m_nQuantity - 1);
    else if (delta > 0 && product.m_nQuantity < kMaxOrderQuantity)
        product.SetQuantity(product.m_nQuantity + 1);
    Refresh();
}

// Only opens the edit field in the focused row. The typed text arrives later in OnMessage as
// LVN_ENDLABELEDITA.
void CProductsPage::EditFocusedLabel()
{
    const int row = m_list.GetFocusItem();
    if (row >= 0)
        ::SendMessageA(m_list.GetHandle(), LVM_EDITLABELA, static_cast<WPARAM>(row), 0);
}

BOOL CProductsPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    if (message == WM_NOTIFY && static_cast<int>(wParam) == IDC_CARTWISE_PRODUCTLIST) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        switch (header->code) {
        case LVN_KEYDOWN: {
            // Space and F2 open the edit field; left or minus takes one away, right or plus adds
            // one. Minus and plus are the keys of the numeric pad.
            const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
            if (key == VK_SPACE || key == VK_F2)
                EditFocusedLabel();
            else if (key == VK_LEFT || key == VK_SUBTRACT)
                StepQuantity(-1);
            else if (key == VK_RIGHT || key == VK_ADD)
                StepQuantity(+1);
            return Answer(result, 0);
        }
        case NM_DBLCLK:
            EditFocusedLabel();
            return Answer(result, 0);
        case LVN_ENDLABELEDITA: {
            const NMLVDISPINFOA* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
            const int row = info->item.iItem;
            // pszText is null when the customer cancelled the edit, and the quantity then stays as
            // it was. Otherwise the text goes through ParseQuantity and SetQuantity, and Refresh
            // shows what was really stored.
            if (info->item.pszText && row >= 0 && static_cast<size_t>(row) < Doc().m_aProducts.size()) {
                Doc().m_aProducts[static_cast<size_t>(row)].SetQuantity(ParseQuantity(info->item.pszText));
                Refresh();
                m_list.SetFocusItem(row, 1);
            }
            // The row's text is the refreshed quantity, not the typed text.
            return Answer(result, FALSE);
        }
        default:
            break;
        }
    }
    // Has to stay the way out for all other messages, or this page would not paint the title
    // picture.
    return CCartwisePage::OnMessage(message, wParam, lParam, result);
}

// ---- CDeliveryPage ------------------------------------------------------------

CDeliveryPage::CDeliveryPage(CCartwiseApp& app)
    : CCartwisePage(app, IDD_CARTWISE_DELIVERY, kMiddleButtons)
{
}

BOOL CDeliveryPage::OnInitDialog()
{
    m_list.SubclassDlgItem(IDC_CARTWISE_SHIPPINGLIST, GetHandle());
    m_list.SetImageList(MakeChoiceImages(), LVSIL_SMALL);
    m_list.InsertColumn(0, LoadProgramString(IDS_CARTWISE_COLSHIPPING), LVCFMT_LEFT, 355);
    m_list.InsertColumn(1, LoadProgramString(IDS_CARTWISE_COLSHIPPRICE), LVCFMT_RIGHT, 80);
    m_list.SetFullRowSelect(1);
    return CCartwisePage::OnInitDialog();
}

BOOL CDeliveryPage::OnSetActive()
{
    CCartwisePage::OnSetActive();
    Refresh();
    return TRUE;
}

// Builds the list anew from the definition, so the mark moves with m_nChosenShipping. With three
// entries and a choice of 1, the rows get the images 0, 1, 0.
void CDeliveryPage::Refresh()
{
    const COrderDefinition& doc = Doc();
    SetItemText(IDC_CARTWISE_DELIVERYTEXT, doc.m_strDeliveryText);
    m_list.DeleteAllItems();
    for (size_t i = 0; i < doc.m_aShipping.size(); ++i) {
        const int row = static_cast<int>(i);
        m_list.InsertItem(row, doc.m_aShipping[i].m_strName, row == doc.m_nChosenShipping ? 1 : 0, 0);
        m_list.SetItemText(row, 1, doc.FormatAmount(doc.m_aShipping[i].m_dPrice));
    }
    if (doc.m_nChosenShipping > 0)
        m_list.SetFocusItem(doc.m_nChosenShipping, 1);
    SetItemText(IDC_CARTWISE_TOTAL, doc.FormatAmount(doc.TotalWithShipping()));
}

BOOL CDeliveryPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    if (message == WM_NOTIFY && static_cast<int>(wParam) == IDC_CARTWISE_SHIPPINGLIST) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // A click and the space bar choose alike. Neither changes anything here; both only post
        // the message that is handled below.
        if (header->code == static_cast<UINT>(NM_CLICK) ||
            (header->code == static_cast<UINT>(LVN_KEYDOWN) &&
             reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_SPACE)) {
            ::PostMessageA(GetHandle(), WM_CARTWISE_CHOOSE, 0, 0);
            return Answer(result, 0);
        }
    }
    if (message == WM_CARTWISE_CHOOSE) {
        // The row comes from the list's focus at the time the posted message arrives, not from the
        // click itself. With no focused row the earlier choice stays.
        const int row = m_list.GetFocusItem();
        if (row >= 0) {
            Doc().m_nChosenShipping = row;
            Refresh();
        }
        *result = TRUE;
        return TRUE;
    }
    return CCartwisePage::OnMessage(message, wParam, lParam, result);
}

// ---- CPaymentPage -------------------------------------------------------------

CPaymentPage::CPaymentPage(CCartwiseApp& app)
    : CCartwisePage(app, IDD_CARTWISE_PAYMENT, kMiddleButtons), m_bActivated(false)
{
}

BOOL CPaymentPage::OnInitDialog()
{
    const COrderDefinition& doc = Doc();
    HWND page = GetHandle();
    m_list.SubclassDlgItem(IDC_CARTWISE_PAYMENTLIST, page);
    m_list.SetImageList(MakeChoiceImages(), LVSIL_SMALL);
    m_list.InsertColumn(0, LoadProgramString(IDS_CARTWISE_COLPAYMENT), LVCFMT_LEFT, 355);
    // Refresh fills column 1 under the same AnySurcharge test, so both places must agree on when
    // the column exists.
    if (doc.AnySurcharge())
        m_list.InsertColumn(1, LoadProgramString(IDS_CARTWISE_COLSURCHARGE), LVCFMT_RIGHT, 80);
    m_list.SetFullRowSelect(1);
    // The names are added in the order of m_aCardNames. If no payment method asks for a card, the
    // fields are hidden together with their labels and group box.
    if (doc.AnyCardRequired()) {
        for (const CString& name : doc.m_aCardNames)
            ::SendDlgItemMessageA(page, IDC_CARTWISE_CARDNAME, CB_ADDSTRING, 0,
                                  reinterpret_cast<LPARAM>(name.GetString()));
    } else {
        const int cardControls[] = {IDC_CARTWISE_CARDHOLDER,      IDC_CARTWISE_CARDVALID,
                                    IDC_CARTWISE_CARDNUMBER,      IDC_CARTWISE_CARDNAME,
                                    IDC_CARTWISE_CARDGROUP,       IDC_CARTWISE_CARDHOLDERLABEL,
                                    IDC_CARTWISE_CARDVALIDLABEL,  IDC_CARTWISE_CARDNUMBERLABEL,
                                    IDC_CARTWISE_CARDNAMELABEL};
        for (int id : cardControls)
            DlgShowItem(page, id, false);
    }
    // With no tax offered there is only one sum to show. The first total then takes over the
    // caption of the grand total, and the tax controls disappear.
    if (!doc.m_dwTaxOffered) {
        DlgShowItem(page, IDC_CARTWISE_TAX, false);
        DlgShowItem(page, IDC_CARTWISE_TAXRATE, false);
        DlgShowItem(page, IDC_CARTWISE_GRANDTOTAL, false);
        SetItemText(IDC_CARTWISE_TOTALLABEL, GetItemText(IDC_CARTWISE_GRANDTOTALLABEL));
        DlgShowItem(page, IDC_CARTWISE_GRANDTOTALLABEL, false);
    } else if (!doc.m_strTaxChoiceLabel.IsEmpty()) {
        SetItemText(IDC_CARTWISE_TAX, doc.m_strTaxChoiceLabel);
    }
    Refresh();
    return CCartwisePage::OnInitDialog();
}

BOOL CPaymentPage::OnSetActive()
{
    CCartwisePage::OnSetActive();
    // The name is suggested on the first visit only. A customer who empties the field and returns
    // later finds it still empty.
    if (!m_bActivated) {
        m_bActivated = true;
        if (Doc().AnyCardRequired() && Doc().m_strCardHolder.IsEmpty())
            Doc().m_strCardHolder = GetWindowsUserName();
    }
    Refresh();
    return TRUE;
}

// Overwrites the controls with the stored values. Anything typed since the last Store is lost, so
// handlers that react to input call Store first.
void CPaymentPage::Refresh()
{
    const COrderDefinition& doc = Doc();
    HWND page = GetHandle();
    if (!doc.m_strPaymentText.IsEmpty())
        SetItemText(IDC_CARTWISE_PAYMENTTEXT, doc.m_strPaymentText);
    m_list.DeleteAllItems();
    const bool surcharges = doc.AnySurcharge();
    for (size_t i = 0; i < doc.m_aPayment.size(); ++i) {
        const int row = static_cast<int>(i);
        m_list.InsertItem(row, doc.m_aPayment[i].m_strName, row == doc.m_nChosenPayment ? 1 : 0, 0);
        if (surcharges)
            m_list.SetItemText(row, 1, doc.FormatAmount(doc.m_aPayment[i].m_dSurcharge));
    }
    // The result is tested for null before use; without a chosen method the card fields are
    // disabled, just as for a method that needs no card.
    const CPaymentMethod* chosen = doc.ChosenPayment();
    const bool card = chosen && chosen->m_dwCardRequired;
    DlgEnableItem(page, IDC_CARTWISE_CARDHOLDER, card);
    DlgEnableItem(page, IDC_CARTWISE_CARDVALID, card);
    DlgEnableItem(page, IDC_CARTWISE_CARDNUMBER, card);
    DlgEnableItem(page, IDC_CARTWISE_CARDNAME, card);
    if (doc.m_nChosenPayment > 0)
        m_list.SetFocusItem(doc.m_nChosenPayment, 1);
    SetItemText(IDC_CARTWISE_TOTAL, doc.FormatAmount(doc.TotalWithPayment()));
    if (doc.m_dwTaxOffered) {
        // The box shows the stored choice (at first the definition's own).
        SetCheck(IDC_CARTWISE_TAX, doc.m_dwTaxApplied != 0);
        // The money formatter serves for the rate as well, with " %" in the place of a currency
        // symbol.
        SetItemText(IDC_CARTWISE_TAXRATE, FormatMoney(doc.m_dTaxRate, " %", kSymbolAfter, 2));
        SetItemText(IDC_CARTWISE_GRANDTOTAL, doc.FormatAmount(doc.GrandTotal()));
    }
    if (doc.AnyCardRequired()) {
        SetItemText(IDC_CARTWISE_CARDHOLDER, doc.m_strCardHolder);
        SetItemText(IDC_CARTWISE_CARDVALID, doc.m_strCardValidUntil);
        SetItemText(IDC_CARTWISE_CARDNUMBER, doc.m_strCardNumber);
        ::SendDlgItemMessageA(page, IDC_CARTWISE_CARDNAME, CB_SETCURSEL,
                              static_cast<WPARAM>(doc.m_nChosenCardName), 0);
    }
}

// The counterpart of Refresh. Fields that are hidden because no card or no tax is offered are not
// read, so their stored values stay untouched.
void CPaymentPage::Store()
{
    COrderDefinition& doc = Doc();
    if (doc.AnyCardRequired()) {
        doc.m_strCardHolder = GetItemText(IDC_CARTWISE_CARDHOLDER);
        doc.m_strCardValidUntil = GetItemText(IDC_CARTWISE_CARDVALID);
        doc.m_strCardNumber = GetItemText(IDC_CARTWISE_CARDNUMBER);
        // CB_GETCURSEL gives -1 when nothing is selected. That value is stored too, and
        // CB_SETCURSEL with -1 clears the selection again in Refresh.
        doc.m_nChosenCardName =
            static_cast<int>(::SendDlgItemMessageA(GetHandle(), IDC_CARTWISE_CARDNAME, CB_GETCURSEL, 0, 0));
    }
    if (doc.m_dwTaxOffered)
        doc.m_dwTaxApplied = IsChecked(IDC_CARTWISE_TAX) ? 1 : 0;
}

BOOL CPaymentPage::OnCommand(int id, int notifyCode, HWND)
{
    if (id == IDC_CARTWISE_TAX && notifyCode == BN_CLICKED) {
        // Store takes over the new state of the tax box before Refresh works out the grand total;
        // the other way round, Refresh would set the box back to the old state.
        Store();
        Refresh();
        return TRUE;
    }
    return FALSE;
}

BOOL CPaymentPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    if (message == WM_NOTIFY && static_cast<int>(wParam) == IDC_CARTWISE_PAYMENTLIST) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == static_cast<UINT>(NM_CLICK) ||
            (header->code == static_cast<UINT>(LVN_KEYDOWN) &&
             reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_SPACE)) {
            ::PostMessageA(GetHandle(), WM_CARTWISE_CHOOSE, 0, 0);
            return Answer(result, 0);
        }
    }
    if (message == WM_CARTWISE_CHOOSE) {
        const int row = m_list.GetFocusItem();
        if (row >= 0) {
            // The card data typed so far stay when the method changes.
            Store();
            // Changed only after Store, and before Refresh, which enables or disables the card
            // fields by the new method.
            Doc().m_nChosenPayment = row;
            Refresh();
        }
        *result = TRUE;
        return TRUE;
    }
    return CCartwisePage::OnMessage(message, wParam, lParam, result);
}

LRESULT CPaymentPage::OnWizardBack()
{
    Store();
    return 0;
}

// Storing on the way out keeps the input, since the next activation refills the controls from the
// definition. A result of 0 lets the wizard move on.
LRESULT CPaymentPage::OnWizardNext()
{
    Store();
    return 0;
}

// ---- CCustomerPage ------------------------------------------------------------

CCustomerPage::CCustomerPage(CCartwiseApp& app)
    : CCartwisePage(app, IDD_CARTWISE_CUSTOMER, kMiddleButtons), m_bActivated(false)
{
}

BOOL CCustomerPage::OnInitDialog()
{
    HWND page = GetHandle();
    // Only the value 1 shows these fields; any other value hides them. The tax choice on the
    // payment page differs: there every value but 0 counts as offered.
    const bool comments = Doc().m_dwCommentsOffered == 1;
    DlgShowItem(page, IDC_CARTWISE_NOTES, comments);
    DlgShowItem(page, IDC_CARTWISE_NOTESLABEL, comments);
    const bool number = Doc().m_dwCustomerNumberOffered == 1;
    DlgShowItem(page, IDC_CARTWISE_CUSTOMERNO, number);
    DlgShowItem(page, IDC_CARTWISE_CUSTOMERNOLABEL, number);
    ::SendDlgItemMessageA(page, IDC_CARTWISE_POSTALCODE, EM_LIMITTEXT, 8, 0);
    // The limit of 8 set above holds for typing and pasting in the postal code field; a text set
    // by the program is not cut.
    return CCartwisePage::OnInitDialog();
}

BOOL CCustomerPage::OnSetActive()
{
    CCartwisePage::OnSetActive();
    COrderDefinition& doc = Doc();
    if (!m_bActivated) {
        m_bActivated = true;
        // The card holder has precedence over the Windows user. If a holder was entered on the
        // payment page and the customer has no name yet, the holder becomes the name, and the next
        // test finds it filled. A name already there is never replaced.
        if (doc.AnyCardRequired() && !doc.m_strCardHolder.IsEmpty() && doc.m_customer.FullName().IsEmpty())
            doc.m_customer.SetFullName(doc.m_strCardHolder);
        if (doc.m_customer.FullName().IsEmpty())
            doc.m_customer.SetFullName(GetWindowsUserName());
    }
    Load();
    return TRUE;
}

// Copies the record into the controls, hidden ones included. Store can therefore read every
// control without losing the notes or customer number of a page that does not show them.
void CCustomerPage::Load()
{
    const COrderDefinition& doc = Doc();
    const CContactRecord& c = doc.m_customer;
    if (!doc.m_strCustomerText.IsEmpty())
        SetItemText(IDC_CARTWISE_CUSTOMERTEXT, doc.m_strCustomerText);
    SetItemText(IDC_CARTWISE_NAME, c.m_strName);
    SetItemText(IDC_CARTWISE_FIRSTNAME, c.m_strFirstName);
    SetItemText(IDC_CARTWISE_STREET, c.m_strStreet);
    SetItemText(IDC_CARTWISE_POSTALCODE, c.m_strPostalCode);
    SetItemText(IDC_CARTWISE_CITY, c.m_strCity);
    SetItemText(IDC_CARTWISE_STATE, c.m_strState);
    SetItemText(IDC_CARTWISE_COUNTRY, c.m_strCountry);
    SetItemText(IDC_CARTWISE_PHONE, c.Phone());
    SetItemText(IDC_CARTWISE_FAXEDIT, c.Fax());
    SetItemText(IDC_CARTWISE_EMAIL, c.FirstEmail());
    SetItemText(IDC_CARTWISE_NOTES, c.m_strNotes);
    SetItemText(IDC_CARTWISE_CUSTOMERNO, c.m_strCustomerNumber);
}

void CCustomerPage::Store()
{
    CContactRecord& c = Doc().m_customer;
    c.m_strName = GetItemText(IDC_CARTWISE_NAME);
    c.m_strFirstName = GetItemText(IDC_CARTWISE_FIRSTNAME);
    c.m_strStreet = GetItemText(IDC_CARTWISE_STREET);
    c.m_strPostalCode = GetItemText(IDC_CARTWISE_POSTALCODE);
    c.m_strCity = GetItemText(IDC_CARTWISE_CITY);
    c.m_strState = GetItemText(IDC_CARTWISE_STATE);
    c.m_strCountry = GetItemText(IDC_CARTWISE_COUNTRY);
    // Cleared first because AddPhone is called on every Store; otherwise each Back or Next could
    // add the same numbers once more.
    c.ClearPhones();
    c.AddPhone(GetItemText(IDC_CARTWISE_PHONE), kPhoneKindPhone);
    c.AddPhone(GetItemText(IDC_CARTWISE_FAXEDIT), kPhoneKindFax);
    // Leaves exactly one entry, which is an empty string when the field is empty.
    c.m_aEmails.clear();
    c.m_aEmails.push_back(GetItemText(IDC_CARTWISE_EMAIL));
    c.m_strNotes = GetItemText(IDC_CARTWISE_NOTES);
    c.m_strCustomerNumber = GetItemText(IDC_CARTWISE_CUSTOMERNO);
}

// Going back stores without checking, so an incomplete form does not hold the customer on this
// page.
LRESULT CCustomerPage::OnWizardBack()
{
    Store();
    return 0;
}

LRESULT CCustomerPage::OnWizardNext()
{
    Store();
    // The check reads the definition, not the controls, so it has to come after Store.
    if (!Doc().IsCustomerComplete()) {
        CartwiseMessageBox(GetSheet() ? GetSheet()->GetHandle() : GetHandle(),
                           LoadProgramString(IDS_CARTWISE_INCOMPLETE));
        // Any result but 0 stops the normal move; -1 keeps the wizard on this page, with the input
        // still in its fields.
        return -1;
    }
    return 0;
}

// ---- CFinishPage --------------------------------------------------------------

CFinishPage::CFinishPage(CCartwiseApp& app)
    : CCartwisePage(app, IDD_CARTWISE_FINISH, PSWIZB_BACK | PSWIZB_DISABLEDFINISH)
{
}

BOOL CFinishPage::OnInitDialog()
{
    // m_edit has to be attached to the control before SetFixedFont has a window to work on.
    m_edit.SubclassDlgItem(IDC_CARTWISE_ORDERTEXT, GetHandle());
    m_edit.SetFixedFont();
    return CCartwisePage::OnInitDialog();
}

BOOL CFinishPage::OnSetActive()
{
    CCartwisePage::OnSetActive();
    COrderDefinition& doc = Doc();
    // Built again on every activation, so changes made after going back reach the order text. The
    // result is read from doc.m_strOrderText below, so this call must come first.
    BuildOrderText(doc, FormatOrderDate(GetStringTableLanguage()), LoadOrderTextStrings());
    SetItemText(IDC_CARTWISE_FINISHTEXT, doc.m_strFinishText);
    SetItemText(IDC_CARTWISE_ORDERTEXT, doc.m_strOrderText);
    return TRUE;
}

BOOL CFinishPage::OnCommand(int id, int notifyCode, HWND)
{
    // Other controls send notifications through WM_COMMAND too; only button clicks may start
    // printing, saving or copying.
    if (notifyCode != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_CARTWISE_PRINT:
        OnPrint();
        return TRUE;
    case IDC_CARTWISE_SAVE:
        OnSaveAs();
        return TRUE;
    case IDC_CARTWISE_COPY:
        OnCopy();
        return TRUE;
    default:
        return FALSE;
    }
}

void CFinishPage::OnPrint()
{
    // Prints what the edit control holds, whereas OnCopy takes the text from the definition. Both
    // start out the same when the page is activated.
    m_edit.PrintText(m_app.MainWindow());
    AskClose();
}

void CFinishPage::OnSaveAs()
{
    CString name = AskSaveFileName(GetHandle(), "order.txt");
    // A cancelled dialog is not a failure: nothing is said. Every other
    // order form that is not written says why.
    UINT said = 0;
    // SaveOrderIfComplete decides whether the order may be written. Results without a case of
    // their own leave said at 0, and then no message appears.
    switch (SaveOrderIfComplete(Doc(), name)) {
    case SAVEORDER_CARDDATA:
        said = IDS_CARTWISE_SAVECARDDATA;
        break;
    case SAVEORDER_INCOMPLETE:
        said = IDS_CARTWISE_SAVEINCOMPLETE;
        break;
    case SAVEORDER_CANNOTWRITE:
        said = IDS_CARTWISE_SAVEFAILED;
        break;
    default:
        break;
    }
    if (said)
        CartwiseMessageBox(GetHandle(), FormatMessageText(LoadProgramString(said), name),
                           MB_OK | MB_ICONEXCLAMATION);
    // Asked whatever the outcome was, also after a cancelled dialog or a failed save; answering No
    // leads back to the page.
    AskClose();
}

void CFinishPage::OnCopy()
{
    CopyTextToClipboard(GetHandle(), Doc().m_strOrderText);
    AskClose();
}

void CFinishPage::AskClose()
{
    // Yes ends the process at once: std::exit does not return to DoModal, so the page removal and
    // the closing of the mark in InitInstance do not run. Windows releases the mark with the
    // process, and a new start is possible. Any other answer leaves the wizard open.
    if (CartwiseMessageBox(GetHandle(), LoadProgramString(IDS_CARTWISE_CLOSE),
                           MB_YESNO | MB_ICONQUESTION) == IDYES)
        std::exit(0);
}
