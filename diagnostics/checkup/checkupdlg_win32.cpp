#include "diagnostics/checkup/checkupdlg.h"

#include <commdlg.h>
#include <shlobj.h>

#include "common/filetools.h"
#include "common/paramfilearchive.h"
#include "diagnostics/checkup/checkupres.h"
#include "diagnostics/checkup/checkupsystem.h"

namespace {

const char kSavedText[] = "The log file has been saved";
const char kNotSavedText[] = "The log file could not be saved.";

CString DialogCaption(HWND window)
{
    char caption[256] = {0};
    ::GetWindowTextA(window, caption, sizeof caption);
    return CString(caption);
}

} // namespace

CDiagnosticsDlg::CDiagnosticsDlg()
    : CDialogWindow(::GetModuleHandleA(nullptr), IDD_CHECKUP), m_bRunning(false)
{
    HINSTANCE self = ::GetModuleHandleA(nullptr);
    m_hIcon = static_cast<HICON>(::LoadImageA(self, MAKEINTRESOURCEA(IDI_CHECKUP), IMAGE_ICON,
                                              ::GetSystemMetrics(SM_CXICON),
                                              ::GetSystemMetrics(SM_CYICON), 0));
    m_hSmallIcon = static_cast<HICON>(::LoadImageA(self, MAKEINTRESOURCEA(IDI_CHECKUP), IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXSMICON),
                                                   ::GetSystemMetrics(SM_CYSMICON), 0));
}

CDiagnosticsDlg::~CDiagnosticsDlg()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    if (m_hSmallIcon)
        ::DestroyIcon(m_hSmallIcon);
}

BOOL CDiagnosticsDlg::OnInitDialog()
{
    CDialogWindow::OnInitDialog();
    ::SendMessageA(GetHandle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    ::SendMessageA(GetHandle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));
    // The explanation's second line names the support address of the
    // program's string table.
    char address[128] = {0};
    ::LoadStringA(::GetModuleHandleA(nullptr), IDS_CHECKUP_SUPPORTADDRESS, address, sizeof address);
    CString explanation;
    explanation.Format("Verdanix Diagnostics performs a check on the Verdanix 3 installation on this "
                       "system.\r\nWhen errors are reported, please save the log and send it to %s.",
                       address);
    ::SetWindowTextA(::GetDlgItem(GetHandle(), -1), explanation);
    // The report is longer than an edit field holds by default.
    ::SendDlgItemMessageA(GetHandle(), IDC_CHECKUP_LOG, EM_LIMITTEXT, 0, 0);
    UpdateControls();
    return TRUE;
}

BOOL CDiagnosticsDlg::OnCommand(int id, int notifyCode, HWND control)
{
    if (notifyCode == BN_CLICKED && id == IDC_CHECKUP_START) {
        OnStartDiagnostics();
        return TRUE;
    }
    if (notifyCode == BN_CLICKED && id == IDC_CHECKUP_SAVE) {
        OnSaveLog();
        return TRUE;
    }
    return CDialogWindow::OnCommand(id, notifyCode, control);
}

void CDiagnosticsDlg::UpdateFromControls()
{
    m_log = GetItemText(IDC_CHECKUP_LOG);
    m_status = GetItemText(IDC_CHECKUP_STATUS);
}

void CDiagnosticsDlg::UpdateControls()
{
    SetItemText(IDC_CHECKUP_LOG, m_log);
    SetItemText(IDC_CHECKUP_STATUS, m_status);
}

uint32_t CDiagnosticsDlg::ReportToDialog(uint32_t kind, uint32_t text, uint32_t user, uint32_t)
{
    CDiagnosticsDlg* dialog = reinterpret_cast<CDiagnosticsDlg*>(static_cast<uintptr_t>(user));
    const char* line = reinterpret_cast<const char*>(static_cast<uintptr_t>(text));
    if (!dialog)
        return 0;
    if (kind == REPORT_STATUS)
        dialog->SetStatus(line);
    else if (kind == REPORT_LINE)
        dialog->AppendLogLine(line);
    return 0;
}

void CDiagnosticsDlg::SetStatus(const char* text)
{
    m_status = text;
    // Only the status line: the log field gets the report once it is over.
    SetItemText(IDC_CHECKUP_STATUS, m_status);
    ::UpdateWindow(GetHandle());
}

void CDiagnosticsDlg::AppendLogLine(const char* text)
{
    if (!m_bRunning)
        UpdateFromControls();
    m_log += text;
    m_log += "\r\n";
    // During a run the field gets the whole report once, at its end: the
    // dialog is not repainted between lines anyway, and setting hundreds
    // of lines one by one costs seconds.
    if (!m_bRunning)
        UpdateControls();
}

void CDiagnosticsDlg::ClearLog()
{
    m_log.Empty();
    UpdateControls();
    ::UpdateWindow(GetHandle());
}

void CDiagnosticsDlg::OnStartDiagnostics()
{
    ReportCallback sink = {&CDiagnosticsDlg::ReportToDialog,
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), 0};
    HCURSOR previous = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514) /* IDC_WAIT */));
    ClearLog();
    m_bRunning = true;
    RunDiagnostics(&sink);
    m_bRunning = false;
    UpdateControls();
    ::SetCursor(previous);
    ShowItem(IDC_CHECKUP_SAVE, true);
}

bool CDiagnosticsDlg::AskSaveLogFileName(CString& out)
{
    char file[MAX_PATH] = "checkup.txt";
    const CString caption = DialogCaption(GetHandle());
    char desktop[MAX_PATH] = {0};
    const bool haveDesktop =
        ::SHGetSpecialFolderPathA(GetHandle(), desktop, CSIDL_DESKTOPDIRECTORY, FALSE) &&
        ::GetFileAttributesA(desktop) != INVALID_FILE_ATTRIBUTES &&
        (::GetFileAttributesA(desktop) & FILE_ATTRIBUTE_DIRECTORY);
    OPENFILENAMEA ofn;
    ZeroMemory(&ofn, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetHandle();
    ofn.lpstrFilter = "Text-Dateien (*.txt)\0*.txt\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = haveDesktop ? desktop : nullptr;
    ofn.lpstrTitle = caption;
    ofn.lpstrDefExt = "txt";
    ofn.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!::GetSaveFileNameA(&ofn) || !file[0])
        return false;
    out = file;
    return true;
}

void CDiagnosticsDlg::OnSaveLog()
{
    CString name;
    if (!AskSaveLogFileName(name))
        return;
    UpdateFromControls();
    CParamFileArchive archive;
    int code = archive.Open(1, ToInternalPath(CTextBuf(name.GetString())).GetText(), nullptr);
    if (code == 0 && m_log.GetLength())
        code = archive.Write(m_log.GetString(), m_log.GetLength());
    const int closed = archive.Finish();
    if (code == 0)
        code = closed;
    const CString caption = DialogCaption(GetHandle());
    if (code == 0)
        ::MessageBoxA(GetHandle(), kSavedText, caption, MB_OK | MB_ICONINFORMATION);
    else
        ::MessageBoxA(GetHandle(), kNotSavedText, caption, MB_OK | MB_ICONERROR);
}
