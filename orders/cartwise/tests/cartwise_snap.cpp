// cartwise_snap.exe OUTFOLDER: pictures of Cartwise.exe for a person to look
// at. Writes a small shop's order definition beside the pictures, starts the
// program with it, fills each wizard page as a customer would and saves the
// wizard window of every page (and the about box and the message of an
// incomplete address) as cartwise-*.bmp; then cancels the wizard.
#include <cstdio>
#include <string>
#include <vector>

#include "orders/cartwise/cartwiseres.h"
#include "orders/cartwise/orderdef.h"
#include "orders/cartwise/ordertext.h"
#include "platform/win32.h"
#include "testing/screencapture.h"

#include <commctrl.h>
#include <prsht.h>

namespace {

// GetWindowRect gives screen coordinates with frame and title bar, so the picture shows the whole
// window and not only its client area. False means either step failed.
bool SaveWindow(HWND window, const std::string& path)
{
    RECT r;
    if (!::GetWindowRect(window, &r) || !SaveScreenRect(r, path.c_str()))
        return false;
    std::printf("saved %s\n", path.c_str());
    return true;
}

// Polls cond every 30 ms until it holds or ms have passed. The unsigned subtraction stays right
// when the tick count wraps: a start of 0xFFFFFFF0 and a present count of 0x10 give 0x20, that is
// 32 ms.
template <class F> bool WaitFor(DWORD ms, F cond)
{
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        if (cond())
            return true;
        ::Sleep(30);
    }
    // One last check, so a condition that came true during the final sleep still counts, and a
    // limit of 0 still tests once.
    return cond();
}

// Carries the question to FindProc and the answer back, since EnumWindows hands its callback a
// single LPARAM. The first three fields are input, found is output.
struct Search {
    DWORD pid;
    int id;
    HWND except;
    HWND found;
};

// Called for each top-level window; FALSE ends the enumeration at the first match, TRUE goes on to
// the next window.
BOOL CALLBACK FindProc(HWND w, LPARAM lp)
{
    Search* s = reinterpret_cast<Search*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    char cls[32] = {0};
    ::GetClassNameA(w, cls, sizeof cls);
    // #32770 is the window class of standard dialogs, and both property sheets and message boxes
    // have it. They are told apart by PSM_GETCURRENTPAGEHWND: a sheet answers with its page, a
    // message box with 0. With an id other than 0 the dialog must own that control itself, because
    // GetDlgItem looks only at direct children.
    if (pid == s->pid && w != s->except && ::IsWindowVisible(w) && std::string(cls) == "#32770" &&
        (s->id == 0 ? !::SendMessageA(w, PSM_GETCURRENTPAGEHWND, 0, 0) : ::GetDlgItem(w, s->id) != nullptr)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of the process with control id (0: one that is not a
// sheet), other than except.
HWND WaitDialog(DWORD pid, int id, HWND except = nullptr)
{
    Search s = {pid, id, except, nullptr};
    WaitFor(15000, [&] {
        // Cleared before each pass, so the answer comes from the latest enumeration. EnumWindows
        // also returns FALSE when the callback stops it, which is why found is tested and not its
        // result.
        s.found = nullptr;
        ::EnumWindows(FindProc, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
    });
    // Still null when no such dialog appeared within 15 seconds; the callers have to test for it.
    return s.found;
}

// The handle is valid for the page now shown, so it has to be asked for again after every page
// change.
HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// Button presses are posted to the sheet, so the page changes some time later. The new page is
// recognised by a control that it holds, and it must be visible before keys or text go to it.
bool WaitPage(HWND sheet, int id)
{
    return WaitFor(10000, [&] {
        HWND page = CurrentPage(sheet);
        return page && ::GetDlgItem(page, id) && ::IsWindowVisible(page);
    });
}

// The keys are posted, so they pass through the program's message queue in the order given. An
// lParam of 1 is a repeat count of one; 0xC0000001 adds bits 30 and 31, which mark a key that was
// down and is now released.
void Key(HWND window, UINT vk)
{
    ::PostMessageA(window, WM_KEYDOWN, vk, 1);
    ::PostMessageA(window, WM_KEYUP, vk, 0xC0000001);
}

// The system copies the text of WM_SETTEXT into the other process, so a pointer from this one
// works. The text replaces the old content, and "" empties the field.
void Type(HWND page, int id, const char* text)
{
    ::SendMessageA(::GetDlgItem(page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Lets the window paint before it is taken.
void Settle(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::Sleep(400);
}

// Builds the definition in memory and returns it as file bytes. Its content is chosen to fit the
// keys that main sends later, so rows and quantities here must be changed together with those
// keys.
std::vector<uint8_t> Shop()
{
    COrderDefinition def;
    // The reader refuses a definition whose valid flag is 0, and the wizard needs one that loads.
    def.m_dwValid = 1;
    def.m_strWelcomeText = "Willkommen im Bestellassistenten von Korvel Software.\r\n\r\n"
                           "In wenigen Schritten stellen Sie Ihre Bestellung zusammen, w\xE4hlen Versand und "
                           "Zahlungsweise und erhalten ein Bestellformular, das Sie drucken, faxen, speichern "
                           "oder per E-Mail senden k\xF6nnen.";
    def.m_strProductsText = "W\xE4hlen Sie die Produkte und die Mengen (Pfeiltasten, Plus und Minus oder Leertaste "
                            "zum Eingeben) und klicken Sie auf 'Weiter'.";
    def.m_strDeliveryText = "Wie sollen wir Ihnen die Produkte zusenden?";
    // The literal is split after \xF6 because a hex escape takes every hex digit that follows; the
    // c of "chten" would become part of the character.
    def.m_strPaymentText = "Wie m\xF6" "chten Sie bezahlen?";
    def.m_strCustomerText = "Bitte geben Sie Ihre Anschrift an.";
    def.m_strFinishText = "Ihr Bestellformular ist fertig. Wie m\xF6" "chten Sie es versenden?";
    def.m_strCurrencySymbol = " EUR";
    def.m_dwSymbolPosition = kSymbolAfter;
    def.m_nDecimals = 2;
    const struct {
        const char* name;
        double price;
        uint32_t q;
    } products[] = {{"Verdanix Einzelplatzlizenz", 49.0, 1}, {"Verdanix 5er-Lizenz", 199.0, 0},
                    {"Handbuch (gedruckt)", 12.5, 0}, {"CD-ROM mit Versandtasche", 7.5, 1}};
    for (const auto& p : products) {
        COrderProduct product;
        product.m_strName = p.name;
        product.m_dBasePrice = p.price;
        product.m_nQuantity = p.q;
        // The comparison is exact but holds, as both sides are the same literal. Only the first
        // product gets a quantity price: 44.0 instead of 49.0 from 3 pieces on.
        if (p.price == 49.0)
            product.m_aTiers.push_back({3, 44.0});
        def.m_aProducts.push_back(product);
    }
    const struct {
        const char* name;
        double price;
    } shipping[] = {{"Download (E-Mail)", 0.0}, {"Post, Inland", 4.9}, {"Express", 14.9}};
    for (const auto& s : shipping) {
        CShippingMethod method;
        method.m_strName = s.name;
        method.m_dPrice = s.price;
        def.m_aShipping.push_back(method);
    }
    const struct {
        const char* name;
        double surcharge;
        // 1 marks a method that needs card details. It stands in the last row, which main reaches
        // with the End key.
        uint32_t card;
    } payment[] = {{"Rechnung", 0.0, 0}, {"Nachnahme", 6.0, 0}, {"Kreditkarte", 0.0, 1}};
    for (const auto& p : payment) {
        CPaymentMethod method;
        method.m_strName = p.name;
        method.m_dSurcharge = p.surcharge;
        method.m_dwCardRequired = p.card;
        def.m_aPayment.push_back(method);
    }
    def.m_aCardNames = {"Visa", "Eurocard", "American Express"};
    def.m_dwTaxOffered = 1;
    def.m_strTaxChoiceLabel = "Mehrwertsteuer:";
    def.m_strTaxLineLabel = "MwSt.";
    def.m_dTaxRate = 16.0;
    def.m_dwTaxApplied = 1;
    def.m_vendor.m_strName = "Korvel Software";
    def.m_vendor.m_strFirstName = "Vertrieb";
    def.m_vendor.m_strStreet = "Am Markt 3";
    def.m_vendor.m_strPostalCode = "10115";
    def.m_vendor.m_strCity = "Berlin";
    def.m_vendor.m_strNotes = "Vielen Dank f\xFCr Ihre Bestellung!";
    return WriteDefinitionBytes(def);
}

} // namespace

// Walks through the pages strictly in wizard order, since each press of Next acts on the page then
// shown. Returns 2 for a missing argument, 1 when the start or a picture failed and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: cartwise_snap OUTFOLDER\n");
        return 2;
    }
    std::string out = argv[1];
    // "C:\pics" becomes "C:\pics\", while an empty argument stays empty and means the current
    // folder.
    if (!out.empty() && out.back() != '\\')
        out += '\\';
    const std::string definition = out + "cartwise-shop.cwz";
    const std::vector<uint8_t> bytes = Shop();
    // Binary mode, because text mode would write each 0x0A byte of the definition as two bytes.
    FILE* f = std::fopen(definition.c_str(), "wb");
    // fclose is checked too, as buffered data may fail to reach the disk only then. The file must
    // be closed before the program opens it.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", definition.c_str());
        return 1;
    }
    char self[MAX_PATH] = {0};
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    std::string program = self;
    // Keeps the path up to and including the last backslash, so Cartwise.exe is taken from the
    // folder of this test program.
    program = program.substr(0, program.find_last_of('\\') + 1) + "Cartwise.exe";
    // Both paths are quoted, so a blank in a folder name does not split an argument.
    std::string line = "\"" + program + "\" \"" + definition + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return 1;
    }
    int failures = 0;
    // A missing window or a failed save is counted but does not stop the run, so the remaining
    // pictures are still taken.
    auto shot = [&](HWND w, const char* name) {
        if (!w || !SaveWindow(w, out + name + ".bmp"))
            ++failures;
    };
    HWND sheet = WaitDialog(pi.dwProcessId, 0x3024);
    if (!sheet) {
        std::fprintf(stderr, "the wizard did not come up\n");
        ::TerminateProcess(pi.hProcess, 1);
        return 1;
    }
    ::SetForegroundWindow(sheet);
    WaitPage(sheet, IDC_CARTWISE_WELCOMETEXT);
    Settle(sheet);
    shot(sheet, "cartwise-welcome");
    ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_HELP, 0);
    // The sheet is a visible dialog of the same process too; the web button's id tells the about
    // box from it.
    HWND about = WaitDialog(pi.dwProcessId, IDC_CARTWISE_WEBBUTTON);
    Settle(about);
    shot(about, "cartwise-about");
    if (about)
        ::PostMessageA(about, WM_COMMAND, IDOK, 0);
    // The box must be gone before the sheet is used again. For a null handle IsWindow is false, so
    // a box that never came costs no further wait.
    WaitFor(5000, [&] { return !::IsWindow(about); });

    ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    WaitPage(sheet, IDC_CARTWISE_PRODUCTSTEXT);
    HWND list = ::GetDlgItem(CurrentPage(sheet), IDC_CARTWISE_PRODUCTLIST);
    // From the top row two plus keys raise the preset 1 to 3, the quantity at which the first
    // product's lower price starts. Two rows down, a third plus takes the printed manual from 0 to
    // 1.
    Key(list, VK_HOME);
    Key(list, VK_ADD);
    Key(list, VK_ADD);
    Key(list, VK_DOWN);
    Key(list, VK_DOWN);
    Key(list, VK_ADD);
    Settle(sheet);
    shot(sheet, "cartwise-products");

    ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    WaitPage(sheet, IDC_CARTWISE_DELIVERYTEXT);
    list = ::GetDlgItem(CurrentPage(sheet), IDC_CARTWISE_SHIPPINGLIST);
    // Home and Down lead to the second row, "Post, Inland" in the order of Shop's table, and the
    // space bar chooses it.
    Key(list, VK_HOME);
    Key(list, VK_DOWN);
    Key(list, VK_SPACE);
    Settle(sheet);
    shot(sheet, "cartwise-delivery");

    ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    WaitPage(sheet, IDC_CARTWISE_PAYMENTLIST);
    HWND page = CurrentPage(sheet);
    list = ::GetDlgItem(page, IDC_CARTWISE_PAYMENTLIST);
    Key(list, VK_HOME);
    Key(list, VK_END);
    // The keys are only queued at this point; the pause after them gives the page time to react to
    // the choice before the card fields are filled.
    Key(list, VK_SPACE);
    ::Sleep(300);
    Type(page, IDC_CARTWISE_CARDHOLDER, "Erika Mustermann");
    Type(page, IDC_CARTWISE_CARDVALID, "12/05");
    Type(page, IDC_CARTWISE_CARDNUMBER, "4111 1111 1111 1111");
    ::SendDlgItemMessageA(page, IDC_CARTWISE_CARDNAME, CB_SETCURSEL, 0, 0);
    Settle(sheet);
    shot(sheet, "cartwise-payment");

    ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    WaitPage(sheet, IDC_CARTWISE_FIRSTNAME);
    page = CurrentPage(sheet);
    // Without a street the address is incomplete, so Next brings up a message and the wizard stays
    // on this page. That is why the same page handle serves for the typing after the message.
    Type(page, IDC_CARTWISE_STREET, "");
    ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    HWND box = WaitDialog(pi.dwProcessId, 0, sheet);
    Settle(box);
    shot(box, "cartwise-incomplete");
    if (box)
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    WaitFor(5000, [&] { return !::IsWindow(box); });
    Type(page, IDC_CARTWISE_STREET, "Hauptstra\xDF" "e 12");
    Type(page, IDC_CARTWISE_POSTALCODE, "20095");
    Type(page, IDC_CARTWISE_CITY, "Hamburg");
    Type(page, IDC_CARTWISE_COUNTRY, "Deutschland");
    Type(page, IDC_CARTWISE_PHONE, "040 123456");
    Type(page, IDC_CARTWISE_EMAIL, "erika@example.org");
    Type(page, IDC_CARTWISE_NOTES, "Bitte mit Rechnung an die Firmenadresse.");
    Type(page, IDC_CARTWISE_CUSTOMERNO, "K-1047");
    Settle(sheet);
    shot(sheet, "cartwise-customer");

    ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    WaitPage(sheet, IDC_CARTWISE_ORDERTEXT);
    Settle(sheet);
    shot(sheet, "cartwise-finish");
    // The close question of the copy button, answered No.
    ::PostMessageA(CurrentPage(sheet), WM_COMMAND, MAKEWPARAM(IDC_CARTWISE_COPY, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(CurrentPage(sheet), IDC_CARTWISE_COPY)));
    // The click on the copy button had to be posted: a sent message would not return while the
    // question is open, and the question could then not be answered from here.
    box = WaitDialog(pi.dwProcessId, 0, sheet);
    Settle(box);
    shot(box, "cartwise-close");
    if (box)
        ::PostMessageA(box, WM_COMMAND, IDNO, 0);
    WaitFor(5000, [&] { return !::IsWindow(box); });

    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    // The process gets ten seconds to end by itself and is terminated otherwise. The definition is
    // deleted only after this, when the program no longer needs it.
    if (::WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    ::DeleteFileA(definition.c_str());
    return failures ? 1 : 0;
}
