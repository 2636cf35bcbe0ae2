// The carrier maker wizard (see covermillobject.h).
#include "containers/covermill/covermillobject.h"

#include <cstring>
#include <string>

#include "common/langres.h"
#include "common/moduletools.h"
#include "common/systools.h"
#include "common/protocol/covermill.h"
#include "containers/covermill/covermillres.h"
#include "containers/covermill/filedialogs.h"
#include "platform/dialog.h"
#include "platform/os.h"

namespace {

const char kHelpTopic[] = "IDH_COVERMILL";

// Walk parameters of the search.
enum : uint16_t { WALKKEY_PAGE = 60, WALKKEY_MINCAPACITY = 201, WALKKEY_FILTER = 202 };

CTextBuf LoadText(HMODULE resources, UINT id)
{
    char text[1024] = {0};
    if (!resources || ::LoadStringA(resources, id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

uint32_t Value32(const CParamList& list, uint16_t key)
{
    const CParamValue* v = list.FindItem(key);
    if (!v || (v->GetType() != PARAM_INT && v->GetType() != PARAM_DWORD))
        return 0;
    return v->GetDwordValue();
}

HWND OwnerOf(const ClientBlock& block)
{
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(block.m_hOwner));
    return owner && ::IsWindow(owner) ? owner : nullptr;
}

uint32_t HandleOf(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

int CheckedRadio(HWND page, const int* ids, int count)
{
    for (int i = 0; i < count; ++i)
        if (DlgIsChecked(page, ids[i]))
            return i;
    return 0;
}

void CheckRadio(HWND page, const int* ids, int count, int way)
{
    for (int i = 0; i < count; ++i)
        DlgSetCheck(page, ids[i], i == way);
}

const int kMainWays[] = {IDC_COVERMILL_WAYSEARCH, IDC_COVERMILL_WAYCREATE, IDC_COVERMILL_WAYEXISTING};
const int kCreateWays[] = {IDC_COVERMILL_MAKESCAN, IDC_COVERMILL_MAKERECORD};

} // namespace

uint32_t AskForCarrierFile(HMODULE resources, const ClientBlock& block, const char* folder, CTextBuf& out)
{
    out = "";
    FileDialogSpec spec;
    spec.save = false;
    spec.owner = OwnerOf(block);
    spec.title = block.m_pszCaption ? block.m_pszCaption : "";
    const struct {
        UINT text;
        const char* shown;
        const char* patterns;
    } filters[] = {
        {IDS_COVERMILL_ANYCARRIER, " (*.wav,*.bmp,*.dib)", "*.wav;*.bmp;*.dib"},
        {IDS_COVERMILL_PICTURES, " (*.bmp,*.dib)", "*.bmp;*.dib"},
        {IDS_COVERMILL_SOUNDS, " (*.wav)", "*.wav"},
    };
    for (const auto& f : filters) {
        spec.filter += std::string(LoadText(resources, f.text).GetText()) + f.shown;
        spec.filter.push_back('\0');
        spec.filter += f.patterns;
        spec.filter.push_back('\0');
    }
    if (folder && *folder) {
        const CTextBuf start = EnsureTrailingSlash(ToInternalPath(CTextBuf(folder)));
        if (FolderExists(start))
            spec.initialFolder = ToNativePath(start).GetText();
    }
    std::string chosen;
    if (!RunFileDialog(spec, chosen))
        return COVERMILLRESULT_DIALOGCANCELLED;
    const CTextBuf path = ToInternalPath(CTextBuf(chosen.c_str()));
    if (FileExists(path))
        out = path;
    return COVERMILLRESULT_OK;
}

// ---- CCovermillPage ---------------------------------------------------------

CCovermillPage::CCovermillPage(HMODULE resources, UINT templateId, CCovermillPropertySheet* sheet, DWORD buttons)
    : CWizardPage(resources, templateId, sheet, buttons), m_pWizard(sheet)
{
}

LONG_PTR CCovermillPage::OnWizardFinish()
{
    m_pWizard->m_bFinished = true;
    return 0;
}

CTextBuf CCovermillPage::String(UINT id) const { return m_pWizard->String(id); }

// ---- main page --------------------------------------------------------------

CCovermillMainPage::CCovermillMainPage(HMODULE resources, CCovermillPropertySheet* sheet)
    : CCovermillPage(resources, IDD_COVERMILL_MAIN, sheet, PSWIZB_NEXT), m_nWay(0)
{
}

BOOL CCovermillMainPage::OnInitDialog()
{
    UpdateData(false);
    return TRUE;
}

bool CCovermillMainPage::DoDataExchange(bool save)
{
    if (save)
        m_nWay = CheckedRadio(GetHandle(), kMainWays, 3);
    else
        CheckRadio(GetHandle(), kMainWays, 3, m_nWay);
    return true;
}

LONG_PTR CCovermillMainPage::OnWizardNext()
{
    switch (m_nWay) {
    case 0:
        return IDD_COVERMILL_SEARCH;
    case 1:
        return IDD_COVERMILL_CREATE;
    default:
        UseExistingFile();
        return -1;
    }
}

void CCovermillMainPage::UseExistingFile()
{
    CCovermillPropertySheet* w = m_pWizard;
    w->m_sheetBlock.m_hOwner = HandleOf(w->GetHandle());
    const CTextBuf caption = String(IDS_COVERMILL_OPENTITLE);
    w->m_sheetBlock.m_pszCaption = caption.GetText();
    CTextBuf file;
    const uint32_t answer =
        AskForCarrierFile(w->m_hResources, w->m_sheetBlock, w->m_strInitialFolder.GetText(), file);
    w->m_sheetBlock.m_pszCaption = w->m_strTitle.GetText();
    if (answer != COVERMILLRESULT_OK || file.IsEmpty())
        return;
    if (!w->CheckCarrier(file))
        return;
    w->m_strResult = file;
    w->FinishNow();
}

// ---- create page ------------------------------------------------------------

CCovermillCreateMainPage::CCovermillCreateMainPage(HMODULE resources, CCovermillPropertySheet* sheet)
    : CCovermillPage(resources, IDD_COVERMILL_CREATE, sheet, PSWIZB_BACK | PSWIZB_NEXT), m_nWay(0)
{
}

BOOL CCovermillCreateMainPage::OnInitDialog()
{
    UpdateData(false);
    return TRUE;
}

bool CCovermillCreateMainPage::DoDataExchange(bool save)
{
    if (save)
        m_nWay = CheckedRadio(GetHandle(), kCreateWays, 2);
    else
        CheckRadio(GetHandle(), kCreateWays, 2, m_nWay);
    return true;
}

LONG_PTR CCovermillCreateMainPage::OnWizardNext()
{
    return m_nWay == 1 ? IDD_COVERMILL_RECORD : IDD_COVERMILL_SCAN;
}

LONG_PTR CCovermillCreateMainPage::OnWizardBack() { return IDD_COVERMILL_MAIN; }

// ---- scan and record pages --------------------------------------------------

CCovermillMakePage::CCovermillMakePage(HMODULE resources, UINT templateId, CCovermillPropertySheet* sheet, bool scan)
    : CCovermillPage(resources, templateId, sheet, PSWIZB_BACK | PSWIZB_NEXT), m_bScan(scan)
{
}

LONG_PTR CCovermillMakePage::OnWizardNext()
{
    CCovermillPropertySheet* w = m_pWizard;
    CModuleClient& maker = m_bScan ? w->m_scanner : w->m_recorder;
    CParamList list;
    const uint16_t capacityKey = m_bScan ? uint16_t(GRAPHICSCANNERKEY_MINCAPACITY) : uint16_t(SOUNDRECORDERKEY_MINCAPACITY);
    const uint32_t run = m_bScan ? uint32_t(GRAPHICSCANNERCMD_RUN) : uint32_t(SOUNDRECORDERCMD_RUN);
    const uint16_t pathKey = m_bScan ? uint16_t(GRAPHICSCANNERKEY_PATH) : uint16_t(SOUNDRECORDERKEY_PATH);
    list.SetInt(capacityKey, static_cast<int32_t>(w->m_nMinCapacity));
    w->m_sheetBlock.m_hOwner = HandleOf(w->GetHandle());
    const uint32_t answer =
        maker.Call(run, 0, &list, &w->m_sheetBlock);
    if (maker.LastCallFailed() || answer != 0)
        return -1;
    const CTextBuf made = list.GetString(pathKey);
    if (made.IsEmpty() || !FileExists(made))
        return -1;
    w->m_strResult = made;
    return m_bScan ? LONG_PTR(IDD_COVERMILL_SCANRESULT) : LONG_PTR(IDD_COVERMILL_RECORDRESULT);
}

LONG_PTR CCovermillMakePage::OnWizardBack() { return IDD_COVERMILL_CREATE; }

// ---- result pages -----------------------------------------------------------

CCovermillResultPage::CCovermillResultPage(HMODULE resources, UINT templateId, CCovermillPropertySheet* sheet,
                                           UINT backTo)
    : CCovermillPage(resources, templateId, sheet, PSWIZB_BACK | PSWIZB_FINISH), m_nBackTo(backTo)
{
}

BOOL CCovermillResultPage::OnSetActive()
{
    SetItemText(IDC_COVERMILL_RESULTPATH, ToNativePath(m_pWizard->m_strResult).GetText());
    return CCovermillPage::OnSetActive();
}

BOOL CCovermillResultPage::OnCommand(int id, int notifyCode, HWND)
{
    if (notifyCode != BN_CLICKED)
        return FALSE;
    // Either failure goes unreported.
    if (id == IDC_COVERMILL_PLAY) {
        RunProgram(m_pWizard->m_strResult.GetText(), nullptr, nullptr);
        return TRUE;
    }
    if (id == IDC_COVERMILL_OPEN) {
        OpenDocument(ToNativePath(m_pWizard->m_strResult));
        return TRUE;
    }
    return FALSE;
}

LONG_PTR CCovermillResultPage::OnWizardBack() { return m_nBackTo; }

// ---- search page ------------------------------------------------------------

CCovermillSearchMainPage::CCovermillSearchMainPage(HMODULE resources, CCovermillPropertySheet* sheet)
    : CCovermillPage(resources, IDD_COVERMILL_SEARCH, sheet, PSWIZB_BACK | PSWIZB_NEXT), m_bRunning(0), m_bStop(0),
      m_strSelected("")
{
}

BOOL CCovermillSearchMainPage::OnInitDialog()
{
    m_list.SubclassDlgItem(IDC_COVERMILL_RESULTS, GetHandle());
    m_list.InsertColumn(0, String(IDS_COVERMILL_COLNAME).GetText(), LVCFMT_LEFT, 100);
    m_list.InsertColumn(1, String(IDS_COVERMILL_COLKIND).GetText(), LVCFMT_LEFT, 60);
    m_list.InsertColumn(2, String(IDS_COVERMILL_COLFOLDER).GetText(), LVCFMT_LEFT, 200);

    HWND kinds = GetItem(IDC_COVERMILL_KINDS);
    for (UINT id : {IDS_COVERMILL_ANYCARRIER, IDS_COVERMILL_PICTURES, IDS_COVERMILL_SOUNDS})
        ::SendMessageA(kinds, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(String(id).GetText()));
    ::SendMessageA(kinds, CB_SETCURSEL, 0, 0);

    HWND drives = GetItem(IDC_COVERMILL_DRIVES);
    ::SendMessageA(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(String(IDS_COVERMILL_ALLDISKS).GetText()));
    for (const std::string& drive : ListedDrives(m_pWizard->m_pfnDriveType))
        ::SendMessageA(drives, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive.c_str()));
    ::SendMessageA(drives, CB_SETCURSEL, 0, 0);

    EnableItem(IDC_COVERMILL_START, true);
    EnableItem(IDC_COVERMILL_STOP, false);
    return TRUE;
}

void CCovermillSearchMainPage::OnDestroy()
{
    m_bStop = 1;
    m_list.UnsubclassWindow();
}

BOOL CCovermillSearchMainPage::OnCommand(int id, int notifyCode, HWND)
{
    if (notifyCode != BN_CLICKED)
        return FALSE;
    if (id == IDC_COVERMILL_START) {
        if (!m_bRunning)
            Search();
        return TRUE;
    }
    if (id == IDC_COVERMILL_STOP) {
        m_bStop = 1;
        return TRUE;
    }
    return FALSE;
}

void CCovermillSearchMainPage::OnReset()
{
    if (m_bRunning)
        m_bStop = 1;
}

void CCovermillSearchMainPage::Search()
{
    m_bStop = 0;
    m_bRunning = 1;
    EnableItem(IDC_COVERMILL_START, false);
    EnableItem(IDC_COVERMILL_STOP, true);
    m_list.DeleteAllItems();

    const int kind = static_cast<int>(::SendMessageA(GetItem(IDC_COVERMILL_KINDS), CB_GETCURSEL, 0, 0));
    m_walkParams.Init();
    m_walkParams.SetInt(WALKKEY_PAGE, static_cast<int32_t>(reinterpret_cast<uintptr_t>(this)));
    m_walkParams.SetInt(WALKKEY_MINCAPACITY, static_cast<int32_t>(m_pWizard->m_nMinCapacity));
    m_walkParams.SetInt(WALKKEY_FILTER, static_cast<int32_t>(KindFilterOfEntry(kind)));

    HWND drives = GetItem(IDC_COVERMILL_DRIVES);
    const LRESULT entry = ::SendMessageA(drives, CB_GETCURSEL, 0, 0);
    char text[64] = {0};
    if (entry != CB_ERR && ::SendMessageA(drives, CB_GETLBTEXTLEN, static_cast<WPARAM>(entry), 0) < 63)
        ::SendMessageA(drives, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(text));
    const bool allDisks = entry <= 0 || String(IDS_COVERMILL_ALLDISKS).IsEqual(text);
    const int params = static_cast<int>(reinterpret_cast<uintptr_t>(&m_walkParams));
    for (const std::string& root : SearchRoots(allDisks, text, m_pWizard->m_pfnDriveType)) {
        if (m_bStop)
            break;
        if (m_pWizard->m_pfnWalk(CTextBuf(root.c_str()), CTextBuf(""), &OnFile, 0, params, WALK_NOFOLDERS) != 0 &&
            m_bStop)
            break;
    }
    // The page may be gone when the sheet closed meanwhile.
    m_bRunning = 0;
    if (GetHandle()) {
        SetItemText(IDC_COVERMILL_STATUS, String(IDS_COVERMILL_SEARCHDONE).GetText());
        EnableItem(IDC_COVERMILL_START, true);
        EnableItem(IDC_COVERMILL_STOP, false);
    }
}

int CCovermillSearchMainPage::OnFile(const char* root, const char* relativeFolder, const char* name, int kind,
                                     int, int userData)
{
    const CParamList* params = reinterpret_cast<const CParamList*>(static_cast<uintptr_t>(userData));
    CCovermillSearchMainPage* page =
        reinterpret_cast<CCovermillSearchMainPage*>(static_cast<uintptr_t>(Value32(*params, WALKKEY_PAGE)));
    if (kind != WALK_KIND_FILE)
        return 0;
    if (page->m_bStop || !page->GetHandle())
        return FT_STOPPED;
    // The stop button and the window stay live.
    if (!VxPumpWaitingMessages())
        page->m_bStop = 1;
    if (page->m_bStop || !page->GetHandle())
        return FT_STOPPED;
    const CTextBuf folder = CTextBuf(root) + relativeFolder;
    return page->TakeFile(folder + name, name, folder);
}

int CCovermillSearchMainPage::TakeFile(const CTextBuf& path, const char* name, const CTextBuf& folder)
{
    SetItemText(IDC_COVERMILL_STATUS, ToNativePath(path).GetText());
    CCarrierStream& carrier = m_pWizard->m_carrier;
    const uint32_t format = carrier.DetectFormat(path.GetText());
    const int usable = format != 0 && carrier.IsFormatSupported(format) == 1;
    const uint32_t minCapacity = Value32(m_walkParams, WALKKEY_MINCAPACITY);
    const uint32_t filter = Value32(m_walkParams, WALKKEY_FILTER);
    const uint32_t capacity = usable && minCapacity ? carrier.GetCapacity(path.GetText()) : 0;
    if (!SearchAccepts(format, usable, capacity, minCapacity, filter))
        return 0;
    static const UINT kKindTexts[] = {IDS_COVERMILL_KINDOTHER, IDS_COVERMILL_KINDPICTURE, IDS_COVERMILL_KINDSOUND};
    // The latest find comes first.
    const int row = m_list.InsertItem(0, name, 0, 0);
    if (row >= 0) {
        m_list.SetItemText(row, 1, String(kKindTexts[KindTextOf(format)]).GetText());
        m_list.SetItemText(row, 2, ToNativePath(folder).GetText());
    }
    return 0;
}

LONG_PTR CCovermillSearchMainPage::OnWizardNext()
{
    HWND list = m_list.GetHandle();
    const int row = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    CTextBuf file("");
    if (row >= 0) {
        const CTextBuf folder = EnsureTrailingSlash(ToInternalPath(m_list.GetItemText(row, 2)));
        file = folder + m_list.GetItemText(row, 0);
    }
    if (row < 0 || !FileExists(file)) {
        m_pWizard->Message(IDS_COVERMILL_NOSELECTION);
        return -1;
    }
    m_bStop = 1;
    m_strSelected = file;
    m_pWizard->m_strResult = file;
    return IDD_COVERMILL_SEARCHFINISH;
}

LONG_PTR CCovermillSearchMainPage::OnWizardBack()
{
    if (m_bRunning)
        m_bStop = 1;
    return IDD_COVERMILL_MAIN;
}

// ---- CCovermillPropertySheet ------------------------------------------------

namespace {
int CommonWalk(const CTextBuf& root, const CTextBuf& subfolder, WalkFolderCallback callback, int context,
               int userData, int flags)
{
    return WalkFolder(root, subfolder, callback, context, userData, flags);
}
} // namespace

CCovermillPropertySheet::CCovermillPropertySheet(HMODULE resources, const ClientBlock& callerBlock,
                                                 const CLSID& recorder, const IID& recorderIid,
                                                 const CLSID& scanner, const IID& scannerIid)
    : m_hResources(resources), m_sheetBlock(callerBlock), m_strTitle(""), m_nMinCapacity(0),
      m_strInitialFolder(""), m_strResult(""), m_bFinished(false), m_recorder(recorder, recorderIid),
      m_scanner(scanner, scannerIid), m_pfnWalk(&CommonWalk), m_pfnDriveType(&OsGetDriveType),
      m_main(resources, this), m_search(resources, this),
      m_searchFinish(resources, IDD_COVERMILL_SEARCHFINISH, this, IDD_COVERMILL_SEARCH),
      m_create(resources, this), m_scan(resources, IDD_COVERMILL_SCAN, this, true),
      m_scanResult(resources, IDD_COVERMILL_SCANRESULT, this, IDD_COVERMILL_SCAN),
      m_record(resources, IDD_COVERMILL_RECORD, this, false),
      m_recordResult(resources, IDD_COVERMILL_RECORDRESULT, this, IDD_COVERMILL_RECORD)
{
    m_bNoHelp = 0;
}

CCovermillPropertySheet::~CCovermillPropertySheet()
{
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
             &m_main, &m_search, &m_searchFinish, &m_create, &m_scan, &m_scanResult, &m_record, &m_recordResult})
        RemovePage(page);
}

CTextBuf CCovermillPropertySheet::String(UINT id) const { return LoadText(m_hResources, id); }

uint32_t CCovermillPropertySheet::Run(uint32_t minCapacity, const char* initialFolder, CTextBuf& out)
{
    out = "";
    HCURSOR before = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514))); // IDC_WAIT
    m_strTitle = String(IDS_COVERMILL_TITLE);
    Construct(m_strTitle.GetText(), OwnerOf(m_sheetBlock), 0);
    m_sheetBlock.m_pszCaption = m_strTitle.GetText();
    m_nMinCapacity = minCapacity;
    m_strInitialFolder = initialFolder ? initialFolder : "";

    const bool made = m_config.Create(&m_sheetBlock) && m_support.Create(&m_sheetBlock) &&
                      m_carrier.m_client.Create(&m_sheetBlock) && m_recorder.Create(&m_sheetBlock) &&
                      m_scanner.Create(&m_sheetBlock);
    if (!made) {
        ::SetCursor(before);
        m_scanner.Release();
        m_recorder.Release();
        m_carrier.m_client.Release();
        m_support.Release();
        m_config.Release();
        return COVERMILLRESULT_NOMODULE;
    }
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
             &m_main, &m_search, &m_searchFinish, &m_create, &m_scan, &m_scanResult, &m_record, &m_recordResult})
        AddPage(ExtPageRecord{page, nullptr, nullptr, 1});
    m_psh.dwFlags |= PSH_WIZARD;
    ::SetCursor(before);
    m_bFinished = false;
    DoModal();

    m_scanner.Release();
    m_recorder.Release();
    m_carrier.m_client.Release();
    m_support.Release();
    m_config.Release();
    if (!m_bFinished) {
        m_strResult = "";
        return COVERMILLRESULT_CANCELLED;
    }
    out = m_strResult;
    return COVERMILLRESULT_OK;
}

bool CCovermillPropertySheet::OnSheetCreated()
{
    // The boxes of the support object belong to the wizard.
    m_support.m_block.m_hOwner = HandleOf(GetHandle());
    return true;
}

void CCovermillPropertySheet::WinHelp(DWORD_PTR, UINT)
{
    if (!m_bNoHelp && m_support.IsConnected())
        m_support.ShowHelp(kHelpTopic, "");
}

void CCovermillPropertySheet::FinishNow()
{
    m_bFinished = true;
    if (GetHandle())
        ::PostMessageA(GetHandle(), PSM_PRESSBUTTON, PSBTN_FINISH, 0);
}

void CCovermillPropertySheet::Message(UINT stringId)
{
    m_support.m_block.m_hOwner = HandleOf(GetHandle());
    m_support.MessageBox(String(stringId).GetText(), "");
}

int CCovermillPropertySheet::CheckCarrier(const CTextBuf& path)
{
    const uint32_t format = m_carrier.DetectFormat(path.GetText());
    if (format == 0 || m_carrier.IsFormatSupported(format) != 1) {
        Message(IDS_COVERMILL_NOTUSABLE);
        return 0;
    }
    if (m_nMinCapacity != 0 && m_carrier.GetCapacity(path.GetText()) < m_nMinCapacity) {
        Message(IDS_COVERMILL_TOOSMALL);
        return 0;
    }
    return 1;
}

// ---- CCovermillObject -------------------------------------------------------

uint32_t CCovermillObject::Init()
{
    m_hLanguageLibrary = LoadModuleResDll("Covermill", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    if (!m_facekit.Create(&m_storedBlock))
        return MODRESULT_NOMODULE;
    // The carrier object is needed by every way to a carrier: a probe.
    CCarrierClient probe;
    const bool carrier = probe.Create(&m_storedBlock) != 0;
    probe.Release();
    if (!carrier) {
        m_facekit.Release();
        return MODRESULT_NOMODULE;
    }
    return MODRESULT_OK;
}

uint32_t CCovermillObject::Run(CParamList* params)
{
    CParamList none;
    const CParamList& in = params ? *params : none;
    CTextBuf path("");
    uint32_t answer;
    {
        CCovermillPropertySheet sheet(m_hLanguageLibrary, m_callBlock);
        answer = sheet.Run(Value32(in, COVERMILLKEY_MINCAPACITY), in.GetString(COVERMILLKEY_FOLDER).GetText(),
                           path);
    }
    m_results.SetString(COVERMILLKEY_PATH, path.GetText());
    return answer;
}

uint32_t CCovermillObject::OpenDialog(CParamList* params)
{
    CParamList none;
    const CParamList& in = params ? *params : none;
    CTextBuf path("");
    const uint32_t answer =
        AskForCarrierFile(m_hLanguageLibrary, m_callBlock, in.GetString(COVERMILLKEY_FOLDER).GetText(), path);
    m_results.SetString(COVERMILLKEY_PATH, path.GetText());
    return answer;
}

uint32_t CCovermillObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case APICMD_EXIT:
        m_facekit.Release();
        return MODRESULT_OK;
    case APICMD_SETCLIENT:
        m_facekit.SetClient(&m_storedBlock);
        return MODRESULT_OK;
    case COVERMILLCMD_RUN:
        return Run(params);
    case COVERMILLCMD_OPENDIALOG:
        return OpenDialog(params);
    default:
        return MODRESULT_OK;
    }
}
