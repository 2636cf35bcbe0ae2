// Cartwise.exe started as a customer starts it, with an order definition
// written by the core's writer: each wizard page is worked by messages from
// this process (the list keys, label edits, clicks and typing a customer
// does), and the finish page saves, copies and prints the order form. The
// printer is one of the test's own: Wine's PostScript driver on the port
// "FILE:", printing to the file the print-to-file question names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orders/cartwise/cartwiseres.h"
#include "orders/cartwise/orderdef.h"
#include "orders/cartwise/ordertext.h"
#include "platform/win32.h"
#include "testing/dialogdriver.h"
#include "testing/tempfolder.h"

#include <winspool.h>

namespace {

const char kProgram[] = VX_BIN_DIR "/Cartwise.exe";
const char kPrinter[] = "Cartwise Test Printer";

// Page of the wizard, told by a control only it has.
enum PageMark {
    kWelcome = IDC_CARTWISE_WELCOMETEXT,
    kProducts = IDC_CARTWISE_PRODUCTSTEXT,
    kDelivery = IDC_CARTWISE_DELIVERYTEXT,
    kPayment = IDC_CARTWISE_PAYMENTLIST,
    kCustomer = IDC_CARTWISE_FIRSTNAME,
    kFinish = IDC_CARTWISE_ORDERTEXT,
};

std::string WinPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The test shop: three products (one with a quantity tier), two shipping
// methods, payment by invoice or by card with a surcharge, 16 % tax that the
// definition applies from the start.
COrderDefinition* MakeShop()
{
    COrderDefinition* def = new COrderDefinition;
    def->m_dwValid = 1;
    def->m_strWelcomeText = "Willkommen beim Testladen.";
    def->m_strProductsText = "Bitte Produkte waehlen.";
    def->m_strDeliveryText = "Versand waehlen.";
    def->m_strFinishText = "Fertig.";
    def->m_strCurrencySymbol = " EUR";
    def->m_dwSymbolPosition = kSymbolAfter;
    def->m_nDecimals = 2;
    COrderProduct widget;
    widget.m_strName = "Widget";
    widget.m_dBasePrice = 10.0;
    widget.m_aTiers.push_back({5, 9.0});
    widget.m_nQuantity = 1;
    COrderProduct gadget;
    gadget.m_strName = "Gadget";
    gadget.m_dBasePrice = 2.5;
    COrderProduct gizmo;
    gizmo.m_strName = "Gizmo";
    gizmo.m_dBasePrice = 100.0;
    def->m_aProducts = {widget, gadget, gizmo};
    CShippingMethod post, express;
    post.m_strName = "Post";
    post.m_dPrice = 5.0;
    express.m_strName = "Express";
    express.m_dPrice = 15.0;
    def->m_aShipping = {post, express};
    CPaymentMethod invoice, card;
    invoice.m_strName = "Rechnung";
    card.m_strName = "Kreditkarte";
    card.m_dSurcharge = 2.5;
    card.m_dwCardRequired = 1;
    def->m_aPayment = {invoice, card};
    def->m_aCardNames = {"Visa", "Eurocard"};
    def->m_dwTaxOffered = 1;
    def->m_strTaxChoiceLabel = "Mehrwertsteuer:";
    def->m_strTaxLineLabel = "MwSt.";
    def->m_dTaxRate = 16.0;
    def->m_dwTaxApplied = 1;
    def->m_dwCommentsOffered = 1;
    def->m_dwCustomerNumberOffered = 1;
    def->m_vendor.m_strName = "Korvel Versand";
    def->m_vendor.m_strFirstName = "Bestellabteilung";
    def->m_vendor.m_strNotes = "Vielen Dank fuer Ihre Bestellung.";
    return def;
}

// The test printer: Wine's PostScript driver with a small description file
// of our own, printing to files. Made once per prefix, then the default.
bool InstallPrinter(const std::string& folder)
{
    char drivers[MAX_PATH] = {0};
    DWORD needed = 0;
    if (!::GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(drivers), sizeof drivers,
                                      &needed))
        return false;
    const char ppd[] =
        "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageVersion: English\n"
        "*LanguageEncoding: ISOLatin1\n*Manufacturer: \"Cartwise Tests\"\n"
        "*ModelName: \"Cartwise Test Printer\"\n*NickName: \"Cartwise Test Printer\"\n"
        "*ShortNickName: \"Cartwise Test Printer\"\n*PCFileName: \"CWTEST.PPD\"\n"
        "*LanguageLevel: \"2\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
        "*TTRasterizer: Type42\n*DefaultResolution: 300dpi\n"
        "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
        "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
        "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 18 577 824\"\n"
        "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n";
    const std::string source = folder + "cwtest.ppd";
    if (!WriteFile(source, std::vector<uint8_t>(ppd, ppd + sizeof ppd - 1)))
        return false;
    ::CopyFileA(WinPath(source).c_str(), (std::string(drivers) + "\\generic.ppd").c_str(), FALSE);
    DRIVER_INFO_3A driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<char*>("Wine PostScript Driver");
    driver.pDriverPath = const_cast<char*>("wineps.drv");
    driver.pDataFile = const_cast<char*>("generic.ppd");
    driver.pConfigFile = const_cast<char*>("wineps.drv");
    ::AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver));
    HANDLE printer = nullptr;
    if (!::OpenPrinterA(const_cast<char*>(kPrinter), &printer, nullptr)) {
        PRINTER_INFO_2A info = {};
        info.pPrinterName = const_cast<char*>(kPrinter);
        info.pPortName = const_cast<char*>("FILE:");
        info.pDriverName = driver.pName;
        info.pPrintProcessor = const_cast<char*>("WinPrint");
        info.pDatatype = const_cast<char*>("RAW");
        info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
        printer = ::AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    }
    if (!printer)
        return false;
    ::ClosePrinter(printer);
    ::SetDefaultPrinterA(kPrinter);
    HDC dc = ::CreateDCA("WINSPOOL", kPrinter, nullptr, nullptr);
    if (!dc)
        return false;
    ::DeleteDC(dc);
    return true;
}

// A 24-bit BMP of w x h pixels whose header claims claimedHeight rows.
std::vector<uint8_t> MakeBmp(int w, int h, uint32_t claimedHeight)
{
    const int row = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bmp(54 + static_cast<size_t>(row) * static_cast<size_t>(h), 0x80);
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::fill(bmp.begin(), bmp.begin() + 54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, static_cast<uint32_t>(bmp.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, claimedHeight, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<uint32_t>(row * h), 4);
    return bmp;
}

class CProgram {
public:
    explicit CProgram(const std::string& arguments)
    {
        std::string line = std::string("\"") + kProgram + "\"" + (arguments.empty() ? "" : " ") + arguments;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, VX_BIN_DIR, &si, &m_pi))
            m_pi.hProcess = nullptr;
    }
    ~CProgram()
    {
        if (!m_pi.hProcess)
            return;
        if (::WaitForSingleObject(m_pi.hProcess, 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(m_pi.hProcess, 1);
            ::WaitForSingleObject(m_pi.hProcess, 5000);
        }
        ::CloseHandle(m_pi.hProcess);
        ::CloseHandle(m_pi.hThread);
    }
    bool Started() const { return m_pi.hProcess != nullptr; }
    DWORD Pid() const { return m_pi.dwProcessId; }
    // The exit code once it ended within ms; -1 while it runs.
    long WaitExit(DWORD ms) const
    {
        if (::WaitForSingleObject(m_pi.hProcess, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        ::GetExitCodeProcess(m_pi.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    PROCESS_INFORMATION m_pi = {};
};

template <class F> bool WaitFor(DWORD ms, F cond)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        if (cond())
            return true;
        ::Sleep(20);
    }
    return cond();
}

// A top-level dialog of the process that holds control id (and is not
// except); NULL when none comes within ms.
HWND WaitDialogWith(DWORD pid, int id, DWORD ms = 15000, HWND except = nullptr)
{
    HWND found = nullptr;
    WaitFor(ms, [&] {
        dialogs::WindowQuery q;
        q.process = pid;
        q.except = except;
        for (HWND w : dialogs::FindWindows(q)) {
            if (::GetDlgItem(w, id)) {
                found = w;
                return true;
            }
        }
        return false;
    });
    return found;
}

// The text of a message box (its static text control).
std::string BoxText(HWND box)
{
    std::string text = dialogs::ItemText(box, 0xFFFF);
    if (text.empty())
        for (HWND c = ::FindWindowExA(box, nullptr, "Static", nullptr); c; c = ::FindWindowExA(box, c, "Static", nullptr))
            if (dialogs::WindowText(c).size() > text.size())
                text = dialogs::WindowText(c);
    return text;
}

// A message box of the program (it has no list, edit or page): waits for it.
HWND WaitBox(DWORD pid, HWND sheet, DWORD ms = 15000)
{
    HWND found = nullptr;
    WaitFor(ms, [&] {
        dialogs::WindowQuery q;
        q.process = pid;
        q.except = sheet;
        for (HWND w : dialogs::FindWindows(q)) {
            if (!::GetDlgItem(w, 1040) && !::GetDlgItem(w, 1148) && !::GetDlgItem(w, 1152) &&
                !::SendMessageA(w, PSM_GETCURRENTPAGEHWND, 0, 0)) {
                found = w;
                return true;
            }
        }
        return false;
    });
    return found;
}

// Answers the box that comes with button; its text.
std::string AnswerBox(DWORD pid, HWND sheet, int button)
{
    HWND box = WaitBox(pid, sheet);
    if (!box)
        return "<no box>";
    std::string text = BoxText(box);
    dialogs::Command(box, button);
    dialogs::WaitUntilGone(box);
    return text;
}

// The text of a control of another process: asked for by message (the
// system's own copy of a control's text is not the edit's text).
std::string ControlText(HWND dialog, int id)
{
    HWND item = ::GetDlgItem(dialog, id);
    const LRESULT n = ::SendMessageA(item, WM_GETTEXTLENGTH, 0, 0);
    std::vector<char> text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    ::SendMessageA(item, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

std::string AnswerBox(DWORD pid, HWND sheet, int button);

// Types name into the program's save dialog and presses Save (and Yes to
// its question before it overwrites a file, when told).
bool AnswerSaveDialog(DWORD pid, HWND sheet, const std::string& name, bool overwrite = false)
{
    HWND dlg = WaitDialogWith(pid, 1148, 15000, sheet);
    if (!dlg)
        dlg = WaitDialogWith(pid, 1152, 1000, sheet);
    if (!dlg)
        return false;
    HWND edit = ::GetDlgItem(dlg, 1152);
    if (!edit)
        edit = ::FindWindowExA(::GetDlgItem(dlg, 1148), nullptr, "Edit", nullptr);
    if (!edit)
        edit = ::GetDlgItem(dlg, 1148);
    ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    dialogs::Command(dlg, IDOK);
    if (overwrite && AnswerBox(pid, sheet, IDYES) == "<no box>")
        return false;
    return dialogs::WaitUntilGone(dlg);
}

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

bool WaitPage(HWND sheet, PageMark mark)
{
    return WaitFor(10000, [&] {
        HWND page = CurrentPage(sheet);
        return page && ::GetDlgItem(page, mark) && ::IsWindowVisible(page);
    });
}

void Press(HWND sheet, int button) { ::PostMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

void Key(HWND window, UINT vk)
{
    ::PostMessageA(window, WM_KEYDOWN, vk, 1);
    ::PostMessageA(window, WM_KEYUP, vk, 0xC0000001);
}

// The static text once it reads expected (or the last text read).
std::string WaitText(HWND page, int id, const std::string& expected)
{
    std::string text;
    WaitFor(5000, [&] { return (text = dialogs::ItemText(page, id)) == expected; });
    return text;
}

// Opens the focused row's label editor with F2, types text and ends the edit.
bool EditQuantity(HWND list, const char* text)
{
    Key(list, VK_F2);
    HWND edit = nullptr;
    if (!WaitFor(5000, [&] { return (edit = ::FindWindowExA(list, nullptr, "Edit", nullptr)) != nullptr; }))
        return false;
    ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    Key(edit, VK_RETURN);
    return WaitFor(5000, [&] { return !::IsWindow(edit) || !::IsWindowVisible(edit); });
}

int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class CartwiseProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Ok());
        std::unique_ptr<COrderDefinition> shop(MakeShop());
        m_definition = m_folder.Path() + "test shop.cwz";
        ASSERT_TRUE(WriteFile(m_definition, WriteDefinitionBytes(*shop)));
    }

    CTempFolder m_folder{"cartwise"};
    std::string m_definition;
};

} // namespace

// The whole order: every page worked as a customer works it, the incomplete
// and the unwritable save said, the form saved, copied and printed.
TEST_F(CartwiseProgram, WalksThePagesAndSavesCopiesAndPrintsTheOrder)
{
    ASSERT_TRUE(InstallPrinter(m_folder.Path())) << "the test printer";
    CProgram program("\"" + WinPath(m_definition) + "\"");
    ASSERT_TRUE(program.Started());
    const DWORD pid = program.Pid();
    HWND sheet = WaitDialogWith(pid, 0x3024 /* the wizard's Next button */, 20000);
    ASSERT_NE(sheet, nullptr) << "the wizard comes up";

    // A second start while the wizard runs is refused.
    {
        CProgram second("\"" + WinPath(m_definition) + "\"");
        HWND box = WaitBox(second.Pid(), nullptr);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(BoxText(box), "Der Bestellassistent l\xE4uft bereits.");
        dialogs::Command(box, IDOK);
        EXPECT_EQ(second.WaitExit(10000), 0);
    }

    ASSERT_TRUE(WaitPage(sheet, kWelcome));
    EXPECT_EQ(dialogs::ItemText(CurrentPage(sheet), IDC_CARTWISE_WELCOMETEXT), "Willkommen beim Testladen.");
    // The wizard's Help button opens the about box.
    Press(sheet, PSBTN_HELP);
    HWND about = WaitDialogWith(pid, IDC_CARTWISE_WEBBUTTON);
    ASSERT_NE(about, nullptr) << "the about box";
    EXPECT_EQ(dialogs::StoredText(about), "\xDC" "ber Korvel Cartwise");
    EXPECT_EQ(dialogs::ItemText(about, IDC_CARTWISE_ABOUTVERSION), "Cartwise Version 1.5 Build 263");
    dialogs::Command(about, IDOK);
    ASSERT_TRUE(dialogs::WaitUntilGone(about));
    Press(sheet, PSBTN_NEXT);

    // Products: one Widget preset; raised to 5 it costs 9.00 each.
    ASSERT_TRUE(WaitPage(sheet, kProducts));
    HWND page = CurrentPage(sheet);
    HWND list = ::GetDlgItem(page, IDC_CARTWISE_PRODUCTLIST);
    EXPECT_EQ(dialogs::ItemText(page, IDC_CARTWISE_PRODUCTSTEXT), "Bitte Produkte waehlen.");
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "10.00 EUR"), "10.00 EUR");
    Key(list, VK_HOME); // focus on the first row
    for (int i = 0; i < 4; ++i)
        Key(list, VK_ADD);
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "45.00 EUR"), "45.00 EUR") << "5 x 9.00";
    Key(list, VK_LEFT);
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "40.00 EUR"), "40.00 EUR") << "4 x 10.00";
    Key(list, VK_DOWN);
    ASSERT_TRUE(EditQuantity(list, "12 Stueck"));
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "70.00 EUR"), "70.00 EUR") << "+ 12 x 2.50";
    // A typed quantity beyond the largest one is held there, and stepping
    // up stops at it.
    Key(list, VK_DOWN);
    ASSERT_TRUE(EditQuantity(list, "99999999999"));
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "99999970.00 EUR"), "99999970.00 EUR");
    // Right at the largest quantity, then Left: one below it (a step past
    // it would come back to it).
    Key(list, VK_RIGHT);
    Key(list, VK_LEFT);
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "99999870.00 EUR"), "99999870.00 EUR");
    ASSERT_TRUE(EditQuantity(list, "0"));
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "70.00 EUR"), "70.00 EUR");
    Press(sheet, PSBTN_NEXT);

    // Delivery: Post first, then Express chosen with Space.
    ASSERT_TRUE(WaitPage(sheet, kDelivery));
    page = CurrentPage(sheet);
    list = ::GetDlgItem(page, IDC_CARTWISE_SHIPPINGLIST);
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "75.00 EUR"), "75.00 EUR");
    Key(list, VK_HOME);
    Key(list, VK_DOWN);
    Key(list, VK_SPACE);
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "85.00 EUR"), "85.00 EUR");
    Press(sheet, PSBTN_NEXT);

    // Payment: the tax box shows the definition's stored choice (applied).
    ASSERT_TRUE(WaitPage(sheet, kPayment));
    page = CurrentPage(sheet);
    list = ::GetDlgItem(page, IDC_CARTWISE_PAYMENTLIST);
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "85.00 EUR"), "85.00 EUR");
    EXPECT_TRUE(dialogs::ItemChecked(page, IDC_CARTWISE_TAX));
    EXPECT_EQ(dialogs::ItemText(page, IDC_CARTWISE_TAX), "Mehrwertsteuer:");
    EXPECT_EQ(dialogs::ItemText(page, IDC_CARTWISE_TAXRATE), "16.00 %");
    EXPECT_EQ(dialogs::ItemText(page, IDC_CARTWISE_GRANDTOTAL), "98.60 EUR");
    EXPECT_FALSE(dialogs::ItemEnabled(page, IDC_CARTWISE_CARDNUMBER)) << "invoice: no card data";
    EXPECT_FALSE(ControlText(page, IDC_CARTWISE_CARDHOLDER).empty()) << "the user's name";
    Key(list, VK_HOME);
    Key(list, VK_DOWN);
    Key(list, VK_SPACE);
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "87.50 EUR"), "87.50 EUR") << "with the surcharge";
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_GRANDTOTAL, "101.50 EUR"), "101.50 EUR");
    EXPECT_TRUE(dialogs::ItemEnabled(page, IDC_CARTWISE_CARDNUMBER));
    dialogs::Click(page, IDC_CARTWISE_TAX);
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_GRANDTOTAL, "87.50 EUR"), "87.50 EUR") << "tax off";
    dialogs::Click(page, IDC_CARTWISE_TAX);
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_GRANDTOTAL, "101.50 EUR"), "101.50 EUR") << "tax on again";
    dialogs::Type(page, IDC_CARTWISE_CARDHOLDER, "Erika Mustermann");
    dialogs::Type(page, IDC_CARTWISE_CARDVALID, "13/05"); // no such month
    dialogs::Type(page, IDC_CARTWISE_CARDNUMBER, "4111 1111");
    ::SendDlgItemMessageA(page, IDC_CARTWISE_CARDNAME, CB_SETCURSEL, 1, 0);
    Press(sheet, PSBTN_NEXT);

    // Customer: the name comes from the card holder; Next is refused until
    // the street is given; the postal code takes 8 characters.
    ASSERT_TRUE(WaitPage(sheet, kCustomer));
    page = CurrentPage(sheet);
    EXPECT_EQ(ControlText(page, IDC_CARTWISE_NAME), "Mustermann");
    EXPECT_EQ(ControlText(page, IDC_CARTWISE_FIRSTNAME), "Erika");
    dialogs::Type(page, IDC_CARTWISE_POSTALCODE, "12345");
    dialogs::Type(page, IDC_CARTWISE_CITY, "Musterstadt");
    dialogs::Type(page, IDC_CARTWISE_PHONE, "0123 4567");
    dialogs::Type(page, IDC_CARTWISE_CUSTOMERNO, "K-77");
    // Long comments: the printed form needs a second page.
    std::string notes;
    for (int i = 1; i <= 120; ++i)
        notes += "Kommentarzeile " + std::to_string(i) + "\r\n";
    dialogs::Type(page, IDC_CARTWISE_NOTES, notes.c_str());
    Press(sheet, PSBTN_NEXT);
    EXPECT_EQ(AnswerBox(pid, sheet, IDOK), "Sie haben nicht alle n\xF6tigen Informationen angegeben.");
    EXPECT_EQ(CurrentPage(sheet), page) << "the page stays";
    dialogs::Type(page, IDC_CARTWISE_STREET, "Hauptstr. 1");
    Press(sheet, PSBTN_NEXT);

    // Finish: the order form.
    ASSERT_TRUE(WaitPage(sheet, kFinish));
    page = CurrentPage(sheet);
    std::string form = ControlText(page, IDC_CARTWISE_ORDERTEXT);
    EXPECT_NE(form.find("  4 Widget"), std::string::npos) << form;
    EXPECT_NE(form.find(" 12 Gadget"), std::string::npos);
    EXPECT_EQ(form.find("Gizmo"), std::string::npos) << "quantity 0: no line";
    EXPECT_NE(form.find("  1 Express"), std::string::npos);
    EXPECT_NE(form.find("Kundennummer: K-77"), std::string::npos);
    EXPECT_NE(form.find("Eurocard"), std::string::npos);
    EXPECT_NE(form.find("101.50 EUR"), std::string::npos);

    // Saving with implausible card data writes nothing and says so, then
    // the close question; No stays.
    const std::string saved = m_folder.Path() + "order.txt";
    dialogs::Command(page, IDC_CARTWISE_SAVE);
    ASSERT_TRUE(AnswerSaveDialog(pid, sheet, WinPath(saved)));
    EXPECT_NE(AnswerBox(pid, sheet, IDOK).find("Kreditkarten"), std::string::npos);
    EXPECT_EQ(AnswerBox(pid, sheet, IDNO), "Wollen Sie den Bestellassistenten jetzt schlie\xDF" "en?");
    EXPECT_EQ(::GetFileAttributesA(WinPath(saved).c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";

    // Back to the payment page for a valid date; the customer's data stay.
    Press(sheet, PSBTN_BACK);
    ASSERT_TRUE(WaitPage(sheet, kCustomer));
    Press(sheet, PSBTN_BACK);
    ASSERT_TRUE(WaitPage(sheet, kPayment));
    dialogs::Type(CurrentPage(sheet), IDC_CARTWISE_CARDVALID, "12/05");
    Press(sheet, PSBTN_NEXT);
    ASSERT_TRUE(WaitPage(sheet, kCustomer));
    EXPECT_EQ(ControlText(CurrentPage(sheet), IDC_CARTWISE_STREET), "Hauptstr. 1");
    Press(sheet, PSBTN_NEXT);
    ASSERT_TRUE(WaitPage(sheet, kFinish));
    page = CurrentPage(sheet);
    form = ControlText(page, IDC_CARTWISE_ORDERTEXT);
    EXPECT_NE(form.find("12/05"), std::string::npos);

    // Saved: the file is the form byte for byte.
    dialogs::Command(page, IDC_CARTWISE_SAVE);
    ASSERT_TRUE(AnswerSaveDialog(pid, sheet, WinPath(saved)));
    EXPECT_EQ(AnswerBox(pid, sheet, IDNO), "Wollen Sie den Bestellassistenten jetzt schlie\xDF" "en?");
    EXPECT_EQ(ReadFile(saved), form);

    // A file that cannot be written (held open without sharing) is said.
    {
        const std::string held = m_folder.Path() + "held.txt";
        HANDLE lock = ::CreateFileA(WinPath(held).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        dialogs::Command(page, IDC_CARTWISE_SAVE);
        ASSERT_TRUE(AnswerSaveDialog(pid, sheet, WinPath(held), true));
        const std::string text = AnswerBox(pid, sheet, IDOK);
        EXPECT_NE(text.find("konnte nicht geschrieben werden"), std::string::npos) << text;
        EXPECT_EQ(AnswerBox(pid, sheet, IDNO), "Wollen Sie den Bestellassistenten jetzt schlie\xDF" "en?");
        ::CloseHandle(lock);
    }

    // Copied: the clipboard holds the form.
    dialogs::Command(page, IDC_CARTWISE_COPY);
    EXPECT_EQ(AnswerBox(pid, sheet, IDNO), "Wollen Sie den Bestellassistenten jetzt schlie\xDF" "en?");
    std::string clip;
    ASSERT_TRUE(WaitFor(5000, [&] {
        if (!::OpenClipboard(nullptr))
            return false;
        HANDLE data = ::GetClipboardData(CF_TEXT);
        const char* text = data ? static_cast<const char*>(::GlobalLock(data)) : nullptr;
        clip = text ? text : "";
        if (text)
            ::GlobalUnlock(data);
        ::CloseClipboard();
        return !clip.empty();
    }));
    EXPECT_EQ(clip, form);

    // Printed to a file through the print dialog's print-to-file box, then
    // Yes to the close question ends the program.
    const std::string printed = m_folder.Path() + "order.ps";
    dialogs::Command(page, IDC_CARTWISE_PRINT);
    HWND print = WaitDialogWith(pid, 1040 /* print to file */, 15000, sheet);
    ASSERT_NE(print, nullptr) << "the print dialog";
    dialogs::SetCheck(print, 1040, BST_CHECKED);
    dialogs::Command(print, IDOK);
    ASSERT_TRUE(dialogs::WaitUntilGone(print));
    ASSERT_TRUE(AnswerSaveDialog(pid, sheet, WinPath(printed)));
    EXPECT_EQ(AnswerBox(pid, sheet, IDYES), "Wollen Sie den Bestellassistenten jetzt schlie\xDF" "en?");
    EXPECT_EQ(program.WaitExit(15000), 0);
    const std::string postscript = ReadFile(printed);
    ASSERT_FALSE(postscript.empty()) << "the printer's output";
    EXPECT_EQ(CountOf(postscript, "%%Page:"), 2) << "the form and its comments fill two pages";
}

// Start-up: a missing file (named with its quotes), a file that is not a
// definition, and the definition's title picture.
TEST_F(CartwiseProgram, RefusesMissingAndInvalidDefinitionsAndAWrongTitlePicture)
{
    {
        const std::string missing = "\"" + WinPath(m_folder.Path()) + "kein shop.cwz\"";
        CProgram program(missing);
        EXPECT_EQ(AnswerBox(program.Pid(), nullptr, IDOK),
                  "Die Datei " + missing +
                      " konnte nicht ge\xF6" "ffnet werden. Cartwise wird jetzt beendet. Bitte wenden Sie sich an den Support.");
        EXPECT_EQ(program.WaitExit(10000), 0);
    }
    {
        CProgram program(""); // no default.cwz beside the program
        EXPECT_NE(AnswerBox(program.Pid(), nullptr, IDOK).find("Die Datei default.cwz konnte nicht"), std::string::npos);
        EXPECT_EQ(program.WaitExit(10000), 0);
    }
    {
        std::unique_ptr<COrderDefinition> shop(MakeShop());
        shop->m_dwValid = 0;
        const std::string path = m_folder.Path() + "invalid.cwz";
        ASSERT_TRUE(WriteFile(path, WriteDefinitionBytes(*shop)));
        CProgram program(WinPath(path));
        EXPECT_EQ(AnswerBox(program.Pid(), nullptr, IDOK),
                  "Die Datei " + WinPath(path) +
                      " ist keine g\xFCltige Cartwise Definition-Datei oder besch\xE4" "digt oder nicht mehr in ihrer "
                      "urspr\xFCnglichen Form. Bitte wenden Sie sich an den Support.");
        EXPECT_EQ(program.WaitExit(10000), 0);
    }
    // Title pictures: 454 x 56 is refused with its message; 454 x 55
    // replaces the built-in picture; a file whose header claims more pixels
    // than it holds is not given to the system (no message, built-in kept).
    const struct {
        const char* name;
        int height;
        uint32_t claimedHeight;
        bool refusedWithMessage;
        bool builtInShown;
    } pictures[] = {
        {"wrong size", 56, 56, true, true},
        {"exact size", 55, 55, false, false},
        {"short file", 55, 5500, false, true},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const std::string picture = m_folder.Path() + "title.bmp";
        ASSERT_TRUE(WriteFile(picture, MakeBmp(454, p.height, p.claimedHeight)));
        std::unique_ptr<COrderDefinition> shop(MakeShop());
        shop->m_strTitlePicture = WinPath(picture).c_str();
        const std::string path = m_folder.Path() + "picture.cwz";
        ASSERT_TRUE(WriteFile(path, WriteDefinitionBytes(*shop)));
        CProgram program(WinPath(path));
        if (p.refusedWithMessage) {
            EXPECT_EQ(AnswerBox(program.Pid(), nullptr, IDOK),
                      "Ung\xFCltiges Titelbild. Das Standard-Titelbild wird verwendet.");
        }
        // A box would hold the start-up: a wizard that comes up had none.
        HWND sheet = WaitDialogWith(program.Pid(), 0x3024, 20000);
        ASSERT_NE(sheet, nullptr) << "the wizard comes up";
        ASSERT_TRUE(WaitPage(sheet, kWelcome));
        EXPECT_EQ(dialogs::ItemVisible(CurrentPage(sheet), IDC_CARTWISE_TITLE), p.builtInShown);
        ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(program.WaitExit(10000), 0);
    }
}

// A definition without products, surcharges, card payment, tax, comments
// and customer number: the pages show only what it offers.
TEST_F(CartwiseProgram, PagesShowOnlyWhatTheDefinitionOffers)
{
    std::unique_ptr<COrderDefinition> shop(MakeShop());
    shop->m_aProducts.clear();
    shop->m_aPayment.resize(1); // invoice only: no surcharge, no card
    shop->m_dwTaxOffered = 0;
    shop->m_dwCommentsOffered = 0;
    shop->m_dwCustomerNumberOffered = 2; // only 1 shows the field
    const std::string path = m_folder.Path() + "plain.cwz";
    ASSERT_TRUE(WriteFile(path, WriteDefinitionBytes(*shop)));
    CProgram program(WinPath(path));
    HWND sheet = WaitDialogWith(program.Pid(), 0x3024, 20000);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(WaitPage(sheet, kWelcome));
    Press(sheet, PSBTN_NEXT);

    ASSERT_TRUE(WaitPage(sheet, kProducts));
    HWND page = CurrentPage(sheet);
    HWND header = reinterpret_cast<HWND>(::SendDlgItemMessageA(page, IDC_CARTWISE_PRODUCTLIST, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 0) << "no columns";
    EXPECT_EQ(::SendDlgItemMessageA(page, IDC_CARTWISE_PRODUCTLIST, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "0.00 EUR"), "0.00 EUR");
    Press(sheet, PSBTN_NEXT);
    ASSERT_TRUE(WaitPage(sheet, kDelivery));
    Press(sheet, PSBTN_NEXT);

    ASSERT_TRUE(WaitPage(sheet, kPayment));
    page = CurrentPage(sheet);
    header = reinterpret_cast<HWND>(::SendDlgItemMessageA(page, IDC_CARTWISE_PAYMENTLIST, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 1) << "no price column";
    for (int id : {IDC_CARTWISE_CARDGROUP, IDC_CARTWISE_CARDHOLDER, IDC_CARTWISE_CARDNUMBER, IDC_CARTWISE_CARDVALID,
                   IDC_CARTWISE_CARDNAME, IDC_CARTWISE_TAX, IDC_CARTWISE_TAXRATE, IDC_CARTWISE_GRANDTOTAL,
                   IDC_CARTWISE_GRANDTOTALLABEL})
        EXPECT_FALSE(dialogs::ItemVisible(page, id)) << id;
    EXPECT_EQ(dialogs::ItemText(page, IDC_CARTWISE_TOTALLABEL), "Summe:") << "the one amount is the total";
    EXPECT_EQ(WaitText(page, IDC_CARTWISE_TOTAL, "5.00 EUR"), "5.00 EUR");
    Press(sheet, PSBTN_NEXT);

    ASSERT_TRUE(WaitPage(sheet, kCustomer));
    page = CurrentPage(sheet);
    for (int id : {IDC_CARTWISE_NOTES, IDC_CARTWISE_NOTESLABEL, IDC_CARTWISE_CUSTOMERNO, IDC_CARTWISE_CUSTOMERNOLABEL,
                   IDC_CARTWISE_STATE})
        EXPECT_FALSE(dialogs::ItemVisible(page, id)) << id;
    EXPECT_TRUE(dialogs::ItemVisible(page, IDC_CARTWISE_COUNTRY));
    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(program.WaitExit(10000), 0);
}
