/*
 * Runs the program from start to end, and holds the small helpers that the wizard pages call as
 * well. InitInstance marks the running wizard, fills m_definition from the file, checks the title
 * picture, then shows the pages in one modal sheet and clears up when it closes. Every page gets a
 * reference to the application object, so m_definition is the state they share. All texts come
 * from the string table through LoadProgramString, which gives an empty string on failure, so
 * callers that need a value bring their own fallback.
 */
#include "orders/cartwise/cartwiseapp_win32.h"

#include <shellapi.h>

#include "orders/cartwise/cartwisepages_win32.h"
#include "orders/cartwise/cartwiseres.h"

// Copies of the program find each other by this name alone; a copy that used another name would
// run beside this one unnoticed.
const char kCartwiseInstanceMap[] = "WizardIsAlreadyActiveMap";

namespace {

const char kDefaultDefinition[] = "default.cwz";

// The title picture must have exactly this size.
const int kTitleWidth = 454;
const int kTitleHeight = 55;

} // namespace

CString LoadProgramString(UINT id)
{
    char text[2048] = {0};
    // LoadStringA cuts a longer string to 2047 characters plus the terminator and returns the
    // length without it, or 0 when the id does not exist.
    int n = ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof text);
    return n > 0 ? CString(text, n) : CString();
}

CString GetStringTableLanguage()
{
    CString language = LoadProgramString(IDS_CARTWISE_LANGUAGE);
    return language.IsEmpty() ? CString("GER") : language;
}

CString GetWindowsUserName()
{
    char name[256] = {0};
    DWORD size = sizeof name;
    if (!::GetUserNameA(name, &size))
        return CString();
    name[sizeof name - 1] = '\0';
    return CString(name);
}

CString FormatMessageText(const char* text, const char* argument)
{
    CString out;
    // One pass over text, so a "%1" inside the argument is not replaced again: "No file %1." with
    // "a%1.cwz" gives "No file a%1.cwz.". A lone "%" is copied as it is, and a null text gives an
    // empty string.
    for (const char* p = text; p && *p; ++p) {
        if (p[0] == '%' && p[1] == '1') {
            out += argument;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

COrderTextStrings LoadOrderTextStrings()
{
    COrderTextStrings s;
    struct {
        UINT id;
        CString* text;
    } const table[] = {
        {IDS_CARTWISE_PHONE, &s.strPhone},           {IDS_CARTWISE_FAX, &s.strFax},
        {IDS_CARTWISE_CUSTOMERNO, &s.strCustomerNumber}, {IDS_CARTWISE_ORDER, &s.strOrder},
        {IDS_CARTWISE_SUM, &s.strTotal},             {IDS_CARTWISE_PAYMENT, &s.strPayment},
        {IDS_CARTWISE_CARDNAME, &s.strCardName},     {IDS_CARTWISE_CARDHOLDER, &s.strCardHolder},
        {IDS_CARTWISE_CARDNUMBER, &s.strCardNumber}, {IDS_CARTWISE_CARDVALID, &s.strCardValidUntil},
        {IDS_CARTWISE_PLACE, &s.strPlace},           {IDS_CARTWISE_SIGNATURE, &s.strSignature},
        {IDS_CARTWISE_COMMENTS, &s.strComments},
    };
    for (const auto& row : table) {
        CString text = LoadProgramString(row.id);
        // A string missing from the table must not blank the label; the value that
        // COrderTextStrings was constructed with stays.
        if (!text.IsEmpty())
            *row.text = text;
    }
    return s;
}

int CartwiseMessageBox(HWND owner, const char* text, UINT type)
{
    CString title = LoadProgramString(IDS_CARTWISE_APPNAME);
    return ::MessageBoxA(owner, text, title.IsEmpty() ? "Cartwise" : title.GetString(), type);
}

// ---- CAboutDlg ----------------------------------------------------------------

CAboutDlg::CAboutDlg() : CDialogWindow(::GetModuleHandleA(nullptr), IDD_CARTWISE_ABOUT) {}

void CAboutDlg::OnSheetHelp(CPropertySheet* sheet) { DoModal(sheet ? sheet->GetHandle() : nullptr); }

BOOL CAboutDlg::OnInitDialog()
{
    CString version = LoadProgramString(IDS_CARTWISE_APPNAME) + " " +
                      LoadProgramString(IDS_CARTWISE_VERSION) + " Build " + IntToText(CARTWISE_BUILD);
    SetItemText(IDC_CARTWISE_ABOUTVERSION, version);
    CentreWindow();
    return TRUE;
}

BOOL CAboutDlg::OnCommand(int id, int notifyCode, HWND control)
{
    if (id == IDC_CARTWISE_WEBBUTTON) {
        OnVisitWebPage();
        return TRUE;
    }
    return CDialogWindow::OnCommand(id, notifyCode, control);
}

BOOL CAboutDlg::OnMessage(UINT message, WPARAM, LPARAM, INT_PTR* result)
{
    // Handled here because the default handling passes WM_HELP on to the parent or owner window,
    // which is the sheet that opened this box.
    if (message == WM_HELP) {
        *result = TRUE;
        return TRUE;
    }
    return FALSE;
}

void CAboutDlg::OnVisitWebPage()
{
    CString page = LoadProgramString(IDS_CARTWISE_WEBPAGE);
    HINSTANCE done = ::ShellExecuteA(GetHandle(), "open", page, nullptr, nullptr, SW_SHOWMAXIMIZED);
    // ShellExecuteA returns no real handle: a value above 32 means success, anything up to 32 is
    // an error code.
    if (reinterpret_cast<INT_PTR>(done) <= 32)
        CartwiseMessageBox(GetHandle(), LoadProgramString(IDS_CARTWISE_NOCONNECTION));
}

// ---- CCartwiseApp -------------------------------------------------------------

CCartwiseApp::CCartwiseApp() {}

CCartwiseApp::~CCartwiseApp() {}

BOOL CCartwiseApp::InitInstance(const char* commandLine)
{
    // The mark of a running wizard. A second start while it exists is
    // refused: two wizards would let the customer send two order forms.
    ::SetLastError(0);
    // The 32 bytes are never mapped or read; only the existence of the name counts. Windows drops
    // the name with its last handle, so a wizard that ended abnormally leaves no mark behind.
    HANDLE mark = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32,
                                       kCartwiseInstanceMap);
    // For an existing name the call still succeeds and returns a handle to the other wizard's
    // mapping, so this handle has to be closed too. When no mapping can be made at all, mark is
    // null and the start goes on without one.
    if (mark && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mark);
        CartwiseMessageBox(nullptr, LoadProgramString(IDS_CARTWISE_ALREADYRUNNING));
        return FALSE;
    }

    // The definition: the command line without its quotes, else the default
    // file of the current folder. Messages name the command line as given.
    CString given = commandLine ? commandLine : "";
    CString path = RemoveChar(given, '"');
    // A command line of nothing but quotes also ends up here, as the test comes after the quotes
    // are removed.
    if (path.IsEmpty()) {
        path = kDefaultDefinition;
        given = kDefaultDefinition;
    }
    int loaded = LoadDefinition(path, m_definition);
    // A file that was read can still be refused through m_dwValid. Only a failed opening gets its
    // own message; every other failure is reported as not valid.
    if (loaded != CARTWISE_LOADED || !m_definition.m_dwValid) {
        UINT id = loaded == CARTWISE_CANNOTOPEN ? IDS_CARTWISE_CANNOTOPEN : IDS_CARTWISE_NOTVALID;
        m_strMessage = FormatMessageText(LoadProgramString(id), given);
        CartwiseMessageBox(nullptr, m_strMessage);
        if (mark)
            ::CloseHandle(mark);
        return FALSE;
    }

    m_sheet.Construct(LoadProgramString(IDS_CARTWISE_APPNAME), nullptr, 0);
    m_sheet.m_pHelpProvider = &m_aboutDlg;

    // The title picture, read through the checked BMP reader; a picture of
    // another size is refused and the built-in one stays.
    if (!m_definition.m_strTitlePicture.IsEmpty() && m_titlePicture.Load(m_definition.m_strTitlePicture)) {
        if (m_titlePicture.GetHeight() != kTitleHeight || m_titlePicture.GetWidth() != kTitleWidth) {
            CartwiseMessageBox(nullptr, LoadProgramString(IDS_CARTWISE_BADTITLE));
            m_titlePicture.Unload();
        }
    }

    {
        CWelcomePage welcome(*this);
        CProductsPage products(*this);
        CDeliveryPage delivery(*this);
        CPaymentPage payment(*this);
        CCustomerPage customer(*this);
        CFinishPage finish(*this);
        m_sheet.AddPage(&welcome);
        m_sheet.AddPage(&products);
        m_sheet.AddPage(&delivery);
        m_sheet.AddPage(&payment);
        m_sheet.AddPage(&customer);
        m_sheet.AddPage(&finish);
        m_sheet.SetWizardMode();
        m_sheet.DoModal();
        // The pages are locals of this block while m_sheet is a member and outlives them. They are
        // taken out before their destructors run, so the sheet keeps no pointer to a destroyed
        // page.
        m_sheet.RemovePage(&finish);
        m_sheet.RemovePage(&customer);
        m_sheet.RemovePage(&payment);
        m_sheet.RemovePage(&delivery);
        m_sheet.RemovePage(&products);
        m_sheet.RemovePage(&welcome);
    }

    if (mark)
        ::CloseHandle(mark);
    return FALSE;
}
