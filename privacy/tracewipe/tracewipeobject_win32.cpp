// The trace eraser's class and its window (see tracewipeobject.h).
#include "privacy/tracewipe/tracewipeobject.h"

#include <string>

#include "common/langres.h"
#include "privacy/tracewipe/tracewiperes.h"

namespace {

const char kReleaseLabel[] = "Release 5";

// Posted to itself once the window shows: the welcome message, or the
// silent run.
const UINT WM_TRACEWIPE_START = WM_APP + 1;

// The check box of each switch, by TraceSwitch.
const int kCheckIds[TRACE_SWITCHCOUNT] = {
    IDC_TRACEWIPE_RECENTSEARCH, IDC_TRACEWIPE_RECENTFILES, IDC_TRACEWIPE_RECENTRUN,
    IDC_TRACEWIPE_IECACHE,      IDC_TRACEWIPE_NETSCAPE,    IDC_TRACEWIPE_COOKIES,
    IDC_TRACEWIPE_BITBUCKET,    IDC_TRACEWIPE_FAVORITES,
};

// The first-run defaults of the switches, by TraceSwitch.
const int32_t kFirstRunDefaults[TRACE_SWITCHCOUNT] = {1, 1, 1, 0, 0, 0, 1, 0};

uint32_t Handle(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

CTextBuf LoadText(HMODULE library, UINT id)
{
    char text[1024] = {0};
    if (!library || ::LoadStringA(library, id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

} // namespace

// ---- CTracewipeDialog -------------------------------------------------------------

CTracewipeDialog::CTracewipeDialog(HMODULE library, CTraceEraser& engine,
                                   CVerdanixConfigClient& config)
    : CBitmapDialog(library, IDD_TRACEWIPE, IDB_TRACEWIPE_BACKGROUND), m_hLibrary(library),
      m_engine(engine), m_config(config), m_bSilent(false), m_bProgressOpen(false), m_bBusy(false)
{
    ZeroMemory(&m_block, sizeof m_block);
    for (int32_t& c : m_checks)
        c = 0;
}

CTextBuf CTracewipeDialog::Text(UINT id) const { return LoadText(m_hLibrary, id); }

INT_PTR CTracewipeDialog::Show(const ClientBlock& block, bool silent, const CTextBuf& helpModule)
{
    m_block = block;
    m_bSilent = silent;
    m_helpModule = helpModule;
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(block.m_hOwner));
    return DoModal(owner ? owner : VxDefaultDialogOwner());
}

BOOL CTracewipeDialog::OnInitDialog()
{
    CBitmapDialog::OnInitDialog();
    HWND window = GetHandle();
    m_block.m_hOwner = Handle(window);
    if (!m_support.Create(&m_block)) {
        EndDialog(IDCANCEL);
        ShowDllLoadError("Groundwork");
        return TRUE;
    }
    if (!m_progress.Setup(&m_block, 1, "")) {
        EndDialog(IDCANCEL);
        ShowDllLoadError("Facekit");
        return TRUE;
    }
    m_bProgressOpen = true;
    if (m_block.m_pszCaption && *m_block.m_pszCaption)
        ::SetWindowTextA(window, m_block.m_pszCaption);
    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HICON big = static_cast<HICON>(::LoadImageA(m_hLibrary, MAKEINTRESOURCEA(IDI_TRACEWIPE),
                                                IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                ::GetSystemMetrics(SM_CYICON), LR_SHARED));
    HICON small = static_cast<HICON>(::LoadImageA(m_hLibrary, MAKEINTRESOURCEA(IDI_TRACEWIPE),
                                                  IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                  ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (big)
        ::SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (small)
        ::SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    FillDescription();
    LoadChecks();
    SetItemText(IDC_TRACEWIPE_RELEASE, kReleaseLabel);
    ::PostMessageA(window, WM_TRACEWIPE_START, 0, 0);
    return TRUE;
}

void CTracewipeDialog::FillDescription()
{
    int32_t values[TRACE_SWITCHCOUNT];
    for (int i = 0; i < TRACE_SWITCHCOUNT; ++i)
        values[i] = m_config.GetInt(TRACEWIPE_SECTION, kTraceSwitchValues[i]);
    std::string text;
    for (int line : DescriptionLines(SwitchesFromValues(values))) {
        text += Text(static_cast<UINT>(line)).GetText();
        text += "\r\n";
    }
    SetItemText(IDC_TRACEWIPE_DESCRIPTION, text.c_str());
}

void CTracewipeDialog::LoadChecks()
{
    for (int i = 0; i < TRACE_SWITCHCOUNT; ++i) {
        m_checks[i] = m_config.GetInt(TRACEWIPE_SECTION, kTraceSwitchValues[i]) == 1 ? 1 : 0;
        SetCheck(kCheckIds[i], m_checks[i] != 0);
    }
}

void CTracewipeDialog::TakeChecks()
{
    for (int i = 0; i < TRACE_SWITCHCOUNT; ++i)
        m_checks[i] = IsChecked(kCheckIds[i]) ? 1 : 0;
}

void CTracewipeDialog::SaveSwitches()
{
    for (int i = 0; i < TRACE_SWITCHCOUNT; ++i)
        m_config.SetInt(TRACEWIPE_SECTION, kTraceSwitchValues[i], m_checks[i]);
}

uint32_t CTracewipeDialog::TraceRun()
{
    if (m_bBusy)
        return TRACEWIPERESULT_BUSY;
    m_bBusy = true;
    uint32_t result = TRACEWIPERESULT_OK;
    if (m_support.Question(Text(IDS_TRACEWIPE_ASK).GetText(), 1, "") == 1) {
        m_progress.SetText(Text(IDS_TRACEWIPE_RUNNING).GetText());
        result = m_engine.DestroyAll(m_progress.Record());
        if (result == TRACEWIPERESULT_OK) {
            std::string text = Text(IDS_TRACEWIPE_DONE).GetText();
            if (m_checks[TRACE_RECENTRUN]) {
                text += "\n\n";
                text += Text(IDS_TRACEWIPE_RUNNOTE).GetText();
            }
            m_support.MessageBox(text.c_str(), TRACEWIPE_COMPLETE_DONTSHOW);
        } else if (result == TRACEWIPERESULT_CANCELLED) {
            m_support.MessageBox(Text(IDS_TRACEWIPE_CANCELLED).GetText(), "");
        }
    }
    m_bBusy = false;
    return result;
}

void CTracewipeDialog::AskBeforeTicking(int id, UINT question)
{
    TakeChecks();
    if (!IsChecked(id))
        return;
    if (m_support.Question(Text(question).GetText(), 0, "") != 1) {
        SetCheck(id, false);
        TakeChecks();
    }
}

void CTracewipeDialog::Help()
{
    ::SetWindowPos(GetHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_support.ShowHelp(TRACEWIPE_HELPTOPIC, m_helpModule.GetText());
}

void CTracewipeDialog::Close()
{
    if (m_bProgressOpen)
        m_progress.Client().End();
    if (IsOpen())
        EndDialog(IDCANCEL);
}

BOOL CTracewipeDialog::OnCommand(int id, int notifyCode, HWND control)
{
    switch (id) {
    case IDC_TRACEWIPE_RUN:
        TakeChecks();
        SaveSwitches();
        TraceRun();
        return TRUE;
    case IDC_TRACEWIPE_COOKIES:
        if (notifyCode == BN_CLICKED)
            AskBeforeTicking(id, IDS_TRACEWIPE_ASKCOOKIES);
        return TRUE;
    case IDC_TRACEWIPE_FAVORITES:
        if (notifyCode == BN_CLICKED)
            AskBeforeTicking(id, IDS_TRACEWIPE_ASKFAVORITES);
        return TRUE;
    case IDC_TRACEWIPE_HELP:
        Help();
        return TRUE;
    case IDC_TRACEWIPE_CLOSE:
        if (!m_bBusy)
            EndDialog(IDOK);
        return TRUE;
    case IDOK:
        return TRUE; // Enter starts nothing by itself
    case IDCANCEL:
        // A run in progress ends first (its progress window has the Cancel).
        if (!m_bBusy)
            EndDialog(IDCANCEL);
        return TRUE;
    default:
        return CBitmapDialog::OnCommand(id, notifyCode, control);
    }
}

void CTracewipeDialog::OnDestroy()
{
    if (m_bProgressOpen) {
        TakeChecks();
        SaveSwitches();
    }
    m_progress.Release();
    m_bProgressOpen = false;
    m_support.Release();
    CBitmapDialog::OnDestroy();
}

BOOL CTracewipeDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    switch (message) {
    case WM_TRACEWIPE_START:
        if (m_bSilent) {
            TraceRun();
            EndDialog(IDCANCEL);
        } else {
            m_support.MessageBox(Text(IDS_TRACEWIPE_WELCOME).GetText(), TRACEWIPE_WELCOME_DONTSHOW);
        }
        *result = 0;
        return TRUE;
    case WM_HELP:
        Help();
        *result = TRUE;
        return TRUE;
    default:
        return CBitmapDialog::OnMessage(message, wParam, lParam, result);
    }
}

// ---- CTracewipeObject -------------------------------------------------------------

CTracewipeObject::CTracewipeObject() : m_pDialog(nullptr) {}

CTracewipeObject::~CTracewipeObject()
{
    delete m_pDialog;
    m_pDialog = nullptr;
}

uint32_t CTracewipeObject::Init()
{
    m_hLanguageLibrary = LoadModuleResDll("Tracewipe", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    m_caption = LoadText(m_hLanguageLibrary, IDS_TRACEWIPE_CAPTION);
    m_storedBlock.m_pszCaption = m_caption.GetText();
    m_storedBlock.m_hIcon = Handle(reinterpret_cast<HWND>(
        ::LoadIconA(m_hLanguageLibrary, MAKEINTRESOURCEA(IDI_TRACEWIPE))));
    if (m_engine.Init(&m_storedBlock, m_hLanguageLibrary) != MODRESULT_OK ||
        !m_config.Create(&m_storedBlock)) {
        Exit();
        FreeResDll(m_hLanguageLibrary);
        m_hLanguageLibrary = nullptr;
        return MODRESULT_NOMODULE;
    }
    delete m_pDialog;
    m_pDialog = new CTracewipeDialog(m_hLanguageLibrary, m_engine, m_config);
    return MODRESULT_OK;
}

void CTracewipeObject::Exit()
{
    if (m_pDialog)
        m_pDialog->Close();
    m_config.Release();
    m_engine.Exit();
}

uint32_t CTracewipeObject::Run(bool silent)
{
    if (!m_pDialog)
        return MODRESULT_NOMODULE;
    // One window at a time: a second run while it is open does nothing.
    if (m_pDialog->IsBusy() || m_pDialog->IsOpen())
        return TRACEWIPERESULT_BUSY;
    if (m_config.GetInt(TRACEWIPE_SECTION, TRACEWIPE_FIRSTTIMEINIT) == 0) {
        if (silent)
            return MODRESULT_OK;
        m_config.SetInt(TRACEWIPE_SECTION, TRACEWIPE_FIRSTTIMEINIT, 1);
        for (int i = 0; i < TRACE_SWITCHCOUNT; ++i)
            m_config.SetInt(TRACEWIPE_SECTION, kTraceSwitchValues[i], kFirstRunDefaults[i]);
    }
    m_pDialog->Show(m_storedBlock, silent, m_helpModule);
    return MODRESULT_OK;
}

uint32_t CTracewipeObject::Configure()
{
    ClientBlock block = m_storedBlock;
    block.m_pszCaption = m_caption.GetText();
    if (m_pDialog && m_pDialog->IsOpen())
        block.m_hOwner = Handle(m_pDialog->GetHandle());
    COptionsdeskClient sheet;
    if (!sheet.Create(&block)) {
        CGroundworkClient support;
        if (support.Create(&block))
            support.MessageBox(LoadText(m_hLanguageLibrary, IDS_TRACEWIPE_NOSETTINGS).GetText(), "");
        support.Release();
        return 1;
    }
    sheet.Show("Tracewipe");
    sheet.Release();
    return MODRESULT_OK;
}

uint32_t CTracewipeObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case APICMD_EXIT:
        Exit();
        return MODRESULT_OK;
    case TRACEWIPECMD_RUN:
        m_helpModule = params ? params->GetString(TRACEWIPEKEY_MODULENAME) : CTextBuf("");
        return Run(false);
    case TRACEWIPECMD_RUNSILENT:
        return Run(true);
    case TRACEWIPECMD_SHUTDOWNCLEANUP:
        if (m_config.GetInt(TRACEWIPE_SECTION, TRACEWIPE_SHUTDOWNCLEANUP) != 0)
            return Run(true);
        return MODRESULT_OK;
    case TRACEWIPECMD_GETSTATE:
        return m_pDialog && m_pDialog->IsBusy() ? 1 : 0;
    case TRACEWIPECMD_CONFIGURE:
        return Configure();
    default:
        return MODRESULT_OK;
    }
}
