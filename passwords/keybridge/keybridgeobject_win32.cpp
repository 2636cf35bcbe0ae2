// The key-exchange wizard (see keybridgeobject.h).
#include "passwords/keybridge/keybridgeobject.h"

#include <cstring>

#include "common/langres.h"
#include "common/mapimail.h"
#include "common/protocol/covermill.h"
#include "common/protocol/entropia.h"
#include "common/protocol/keybridge.h"
#include "common/systools.h"
#include "common/filetools.h"
#include "passwords/keybridge/keybridgeres.h"
#include "platform/dialog.h"

namespace {

const char kHelpTopic[] = "IDH_KEYBRIDGE";

uint32_t HandleOf(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

HWND OwnerOf(const ClientBlock& block)
{
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(block.m_hOwner));
    return owner && ::IsWindow(owner) ? owner : nullptr;
}

CTextBuf LoadText(HMODULE resources, UINT id)
{
    char text[1024] = {0};
    if (!resources || ::LoadStringA(resources, id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

bool Chosen(const CTextBuf& path) { return path.GetLength() > 0 && FileExists(path); }

} // namespace

// ---- pages --------------------------------------------------------------------

CKeybridgePage::CKeybridgePage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet, DWORD buttons)
    : CWizardPage(resources, templateId, sheet, buttons), m_pWizard(sheet)
{
}

CKeybridgeBackPage::CKeybridgeBackPage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet,
                                       DWORD buttons, UINT backTo)
    : CKeybridgePage(resources, templateId, sheet, buttons), m_nBackTo(backTo)
{
}

CKeybridgeMainPage::CKeybridgeMainPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgePage(resources, IDD_KEYBRIDGE_MAIN, sheet, PSWIZB_NEXT), m_nFirst(0), m_nSecond(0)
{
}

bool CKeybridgeMainPage::DoDataExchange(bool save)
{
    HWND page = GetHandle();
    if (save) {
        m_nFirst = DlgIsChecked(page, IDC_KEYBRIDGE_SENTYES) ? 1 : 0;
        m_nSecond = DlgIsChecked(page, IDC_KEYBRIDGE_RECEIVEDYES) ? 1 : 0;
    } else {
        DlgSetCheck(page, IDC_KEYBRIDGE_SENT, m_nFirst == 0);
        DlgSetCheck(page, IDC_KEYBRIDGE_SENTYES, m_nFirst == 1);
        DlgSetCheck(page, IDC_KEYBRIDGE_RECEIVED, m_nSecond == 0);
        DlgSetCheck(page, IDC_KEYBRIDGE_RECEIVEDYES, m_nSecond == 1);
    }
    return true;
}

LONG_PTR CKeybridgeMainPage::OnWizardNext()
{
    if (m_nFirst == 0)
        return m_nSecond == 0 ? IDD_KEYBRIDGE_INITRANDOM : IDD_KEYBRIDGE_RESPONDGETCARRIER;
    if (m_nSecond == 0)
        return IDD_KEYBRIDGE_CARRIERAWAY;
    CTextBufArray pending;
    return PendingKeyTitles(*m_pWizard->m_pDatabase, pending) > 0 ? IDD_KEYBRIDGE_FINALIZEGETCARRIER
                                                                   : IDD_KEYBRIDGE_NOPRIVATEKEYS;
}

CKeybridgeCarrierAwayPage::CKeybridgeCarrierAwayPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgeBackPage(resources, IDD_KEYBRIDGE_CARRIERAWAY, sheet, PSWIZB_BACK | PSWIZB_DISABLEDFINISH,
                         IDD_KEYBRIDGE_MAIN)
{
}

CKeybridgeNoPrivateKeysPage::CKeybridgeNoPrivateKeysPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgeBackPage(resources, IDD_KEYBRIDGE_NOPRIVATEKEYS, sheet, PSWIZB_BACK, IDD_KEYBRIDGE_MAIN)
{
}

CKeybridgeRandomPage::CKeybridgeRandomPage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet,
                                           CParamValue* secret, UINT nextPage)
    : CKeybridgePage(resources, templateId, sheet, PSWIZB_BACK | PSWIZB_NEXT), m_pSecret(secret), m_nNext(nextPage)
{
}

LONG_PTR CKeybridgeRandomPage::OnWizardNext() { return m_pWizard->CollectRandom(*m_pSecret) ? m_nNext : -1; }
LONG_PTR CKeybridgeRandomPage::OnWizardBack() { return IDD_KEYBRIDGE_MAIN; }

CKeybridgeInitGetRandomPage::CKeybridgeInitGetRandomPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgeRandomPage(resources, IDD_KEYBRIDGE_INITRANDOM, sheet, &sheet->m_initSecret,
                           IDD_KEYBRIDGE_INITCARRIER)
{
}

CKeybridgeRespondGetRandomPage::CKeybridgeRespondGetRandomPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgeRandomPage(resources, IDD_KEYBRIDGE_RESPONDRANDOM, sheet, &sheet->m_respondSecret,
                           IDD_KEYBRIDGE_RESPONDCARRIER)
{
}

CKeybridgeCarrierPage::CKeybridgeCarrierPage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet,
                                             CTextBuf* carrier, uint32_t capacity, UINT questionId, UINT noFileId,
                                             UINT nextPage, UINT backPage)
    : CKeybridgePage(resources, templateId, sheet, PSWIZB_BACK | PSWIZB_NEXT), m_pCarrier(carrier),
      m_nCapacity(capacity), m_nQuestion(questionId), m_nNoFile(noFileId), m_nNext(nextPage), m_nBack(backPage)
{
}

LONG_PTR CKeybridgeCarrierPage::OnWizardNext()
{
    // A carrier chosen before is kept unless the user asks for another.
    if (Chosen(*m_pCarrier) && !m_pWizard->Ask(m_pWizard->String(m_nQuestion)))
        return m_nNext;
    CTextBuf path("");
    const uint32_t rc = m_pWizard->RunCarrierMaker(m_nCapacity, path);
    if (rc == COVERMILLRESULT_CANCELLED)
        return -1;
    if (rc != COVERMILLRESULT_OK) {
        m_pWizard->MessageWithCode(IDS_KEYBRIDGE_MAKERERROR, rc);
        return -1;
    }
    if (path.GetLength() == 0) {
        m_pWizard->Message(m_nNoFile);
        return -1;
    }
    *m_pCarrier = path;
    return m_nNext;
}

CKeybridgeInitCarrierPage::CKeybridgeInitCarrierPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgeCarrierPage(resources, IDD_KEYBRIDGE_INITCARRIER, sheet, &sheet->m_strInitCarrier,
                            KEYBRIDGE_PUBLICBYTES, IDS_KEYBRIDGE_NEWREQUEST, IDS_KEYBRIDGE_NOCARRIER,
                            IDD_KEYBRIDGE_INITNAME, IDD_KEYBRIDGE_INITRANDOM)
{
}

CKeybridgeRespondCarrierPage::CKeybridgeRespondCarrierPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgeCarrierPage(resources, IDD_KEYBRIDGE_RESPONDCARRIER, sheet, &sheet->m_strAnswerCarrier,
                            KEYBRIDGE_ANSWERBYTES, IDS_KEYBRIDGE_NEWCARRIER, IDS_KEYBRIDGE_NOANSWERCARRIER,
                            IDD_KEYBRIDGE_RESPONDNAME, IDD_KEYBRIDGE_RESPONDRANDOM)
{
}

CKeybridgeGetCarrierPage::CKeybridgeGetCarrierPage(HMODULE resources, UINT templateId,
                                                   CKeybridgePropertySheet* sheet, CTextBuf* carrier, UINT nextPage)
    : CKeybridgePage(resources, templateId, sheet, PSWIZB_BACK | PSWIZB_NEXT), m_pCarrier(carrier), m_nNext(nextPage)
{
}

LONG_PTR CKeybridgeGetCarrierPage::OnWizardNext()
{
    if (Chosen(*m_pCarrier) && !m_pWizard->Ask(m_pWizard->String(IDS_KEYBRIDGE_NEWCARRIER)))
        return m_nNext;
    CTextBuf path("");
    m_pWizard->OpenCarrier(path);
    if (path.GetLength() == 0)
        return -1;
    *m_pCarrier = path;
    return m_nNext;
}

LONG_PTR CKeybridgeGetCarrierPage::OnWizardBack() { return IDD_KEYBRIDGE_MAIN; }

CKeybridgeRespondGetCarrierPage::CKeybridgeRespondGetCarrierPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgeGetCarrierPage(resources, IDD_KEYBRIDGE_RESPONDGETCARRIER, sheet, &sheet->m_strReceivedCarrier,
                               IDD_KEYBRIDGE_RESPONDRANDOM)
{
}

CKeybridgeFinalizeGetCarrierPage::CKeybridgeFinalizeGetCarrierPage(HMODULE resources,
                                                                   CKeybridgePropertySheet* sheet)
    : CKeybridgeGetCarrierPage(resources, IDD_KEYBRIDGE_FINALIZEGETCARRIER, sheet, &sheet->m_strFinalizeCarrier,
                               IDD_KEYBRIDGE_FINALIZECHOOSEKEY)
{
}

CKeybridgeInitNamePage::CKeybridgeInitNamePage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgePage(resources, IDD_KEYBRIDGE_INITNAME, sheet, PSWIZB_BACK | PSWIZB_NEXT)
{
}

bool CKeybridgeInitNamePage::DoDataExchange(bool save)
{
    if (save)
        m_pWizard->m_strInitName = GetItemText(IDC_KEYBRIDGE_KEYNAME).GetString();
    else
        SetItemText(IDC_KEYBRIDGE_KEYNAME, m_pWizard->m_strInitName.GetText());
    return true;
}

LONG_PTR CKeybridgeInitNamePage::OnWizardNext()
{
    CKeybridgePropertySheet* w = m_pWizard;
    return w->m_exchange.Initiate(w->m_strInitName.GetText(), w->m_initSecret, w->m_strInitCarrier.GetText()) ==
                   KEYFLOW_DONE
               ? IDD_KEYBRIDGE_INITFINISH
               : -1;
}

LONG_PTR CKeybridgeInitNamePage::OnWizardBack() { return IDD_KEYBRIDGE_INITCARRIER; }

CKeybridgeRespondNamePage::CKeybridgeRespondNamePage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgePage(resources, IDD_KEYBRIDGE_RESPONDNAME, sheet, PSWIZB_BACK | PSWIZB_NEXT)
{
}

bool CKeybridgeRespondNamePage::DoDataExchange(bool save)
{
    if (save)
        m_pWizard->m_strRespondName = GetItemText(IDC_KEYBRIDGE_KEYNAME).GetString();
    else
        SetItemText(IDC_KEYBRIDGE_KEYNAME, m_pWizard->m_strRespondName.GetText());
    return true;
}

LONG_PTR CKeybridgeRespondNamePage::OnWizardNext()
{
    CKeybridgePropertySheet* w = m_pWizard;
    return w->m_exchange.Respond(w->m_strRespondName.GetText(), w->m_respondSecret,
                                 w->m_strReceivedCarrier.GetText(), w->m_strAnswerCarrier.GetText()) == KEYFLOW_DONE
               ? IDD_KEYBRIDGE_RESPONDFINISH
               : -1;
}

LONG_PTR CKeybridgeRespondNamePage::OnWizardBack() { return IDD_KEYBRIDGE_RESPONDCARRIER; }

CKeybridgeFinalizeChooseKeyPage::CKeybridgeFinalizeChooseKeyPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgePage(resources, IDD_KEYBRIDGE_FINALIZECHOOSEKEY, sheet, PSWIZB_BACK | PSWIZB_NEXT)
{
}

BOOL CKeybridgeFinalizeChooseKeyPage::OnSetActive()
{
    HWND list = GetItem(IDC_KEYBRIDGE_KEYLIST);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    CTextBufArray titles;
    const int count = PendingKeyTitles(*m_pWizard->m_pDatabase, titles);
    for (int i = 0; i < count; ++i) {
        CTextBuf title;
        titles.GetAt(i, title);
        ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.GetText()));
    }
    return CKeybridgePage::OnSetActive();
}

LONG_PTR CKeybridgeFinalizeChooseKeyPage::OnWizardNext()
{
    HWND list = GetItem(IDC_KEYBRIDGE_KEYLIST);
    const LRESULT chosen = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (chosen == LB_ERR)
        return -1;
    CTextBufArray titles;
    if (chosen >= PendingKeyTitles(*m_pWizard->m_pDatabase, titles))
        return -1;
    titles.GetAt(static_cast<int>(chosen), m_pWizard->m_strChosenEntry);
    CKeybridgePropertySheet* w = m_pWizard;
    return w->m_exchange.Finalize(w->m_strChosenEntry.GetText(), w->m_strFinalizeCarrier.GetText()) ==
                   KEYFLOW_DONE
               ? IDD_KEYBRIDGE_FINALIZEFINISH
               : -1;
}

LONG_PTR CKeybridgeFinalizeChooseKeyPage::OnWizardBack() { return IDD_KEYBRIDGE_FINALIZEGETCARRIER; }

CKeybridgeFinishPage::CKeybridgeFinishPage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet,
                                           CTextBuf* carrier)
    : CKeybridgePage(resources, templateId, sheet, PSWIZB_FINISH), m_pCarrier(carrier)
{
}

LONG_PTR CKeybridgeFinishPage::OnWizardFinish()
{
    if (!m_pCarrier)
        return 0;
    // The language text is not a format: only its place holder is replaced.
    const CTextBuf question = m_pWizard->String(IDS_KEYBRIDGE_MAILQUESTION).ReplaceText("%s", m_pCarrier->GetText());
    if (m_pWizard->Ask(question)) {
        const uint32_t rc = m_pWizard->MailFile(*m_pCarrier);
        if (rc != MAIL_SENT && rc != MAIL_CANCELLED)
            m_pWizard->MessageWithCode(IDS_KEYBRIDGE_MAILERROR, rc);
    }
    return 0;
}

CKeybridgeInitFinishPage::CKeybridgeInitFinishPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgeFinishPage(resources, IDD_KEYBRIDGE_INITFINISH, sheet, &sheet->m_strInitCarrier)
{
}

CKeybridgeRespondFinishPage::CKeybridgeRespondFinishPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgeFinishPage(resources, IDD_KEYBRIDGE_RESPONDFINISH, sheet, &sheet->m_strAnswerCarrier)
{
}

CKeybridgeFinalizeFinishPage::CKeybridgeFinalizeFinishPage(HMODULE resources, CKeybridgePropertySheet* sheet)
    : CKeybridgeFinishPage(resources, IDD_KEYBRIDGE_FINALIZEFINISH, sheet, nullptr)
{
}

// ---- CKeybridgePropertySheet ----------------------------------------------------

CKeybridgePropertySheet::CKeybridgePropertySheet(HMODULE resources, const ClientBlock& objectBlock,
                                                 VaultDatabase* database)
    : m_hResources(resources), m_sheetBlock(objectBlock), m_strCaption(LoadText(resources, IDS_KEYBRIDGE_CAPTION)),
      m_pDatabase(database), m_exchange(database, &m_dh, &m_helper, &m_carrier, this),
      m_strInitName(LoadText(resources, IDS_KEYBRIDGE_DEFAULTNAME)), m_strInitCarrier(""),
      m_strReceivedCarrier(""), m_strAnswerCarrier(""), m_strRespondName(""), m_strFinalizeCarrier(""),
      m_strChosenEntry(""), m_main(resources, this), m_carrierAway(resources, this),
      m_noPrivateKeys(resources, this), m_initRandom(resources, this), m_initCarrier(resources, this),
      m_initName(resources, this), m_initFinish(resources, this), m_respondGetCarrier(resources, this),
      m_respondRandom(resources, this), m_respondCarrier(resources, this), m_respondName(resources, this),
      m_respondFinish(resources, this), m_finalizeGetCarrier(resources, this),
      m_finalizeChooseKey(resources, this), m_finalizeFinish(resources, this),
      m_pages{&m_main,          &m_carrierAway,       &m_noPrivateKeys,      &m_initRandom,
              &m_initCarrier,   &m_initName,          &m_initFinish,         &m_respondGetCarrier,
              &m_respondRandom, &m_respondCarrier,    &m_respondName,        &m_respondFinish,
              &m_finalizeGetCarrier, &m_finalizeChooseKey, &m_finalizeFinish}
{
    m_sheetBlock.m_pszCaption = m_strCaption.GetText();
}

CKeybridgePropertySheet::~CKeybridgePropertySheet()
{
    for (CPropertyPage* page : m_pages)
        RemovePage(page);
    WipeSecret(m_initSecret);
    WipeSecret(m_respondSecret);
    ReleaseClients();
}

CTextBuf CKeybridgePropertySheet::String(UINT id) const { return LoadText(m_hResources, id); }

void CKeybridgePropertySheet::ReleaseClients()
{
    m_progress.Release();
    m_helper.Release();
    m_dh.Release();
    m_carrier.m_client.Release();
    m_covermill.Release();
    m_random.Release();
    m_facekit.Release();
    m_config.Release();
    m_support.Release();
}

uint32_t CKeybridgePropertySheet::Run()
{
    HCURSOR before = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514))); // IDC_WAIT
    const bool made = m_support.Create(&m_sheetBlock) && m_config.Create(&m_sheetBlock) &&
                      m_facekit.Create(&m_sheetBlock) && m_random.Create(&m_sheetBlock) &&
                      m_covermill.Create(&m_sheetBlock) && m_carrier.m_client.Create(&m_sheetBlock) &&
                      m_dh.Create(&m_sheetBlock) && m_helper.Create(&m_sheetBlock);
    ::SetCursor(before);
    if (!made) {
        ReleaseClients();
        return KEYBRIDGERESULT_NOMODULE;
    }
    Construct(m_strCaption.GetText(), OwnerOf(m_sheetBlock), 0);
    // No Help buttons; F1 still reaches the wizard's help topic.
    m_bNoHelp = 1;
    for (CPropertyPage* page : m_pages) {
        // The title bar shows the current page's title: every page the wizard's.
        page->SetTitle(m_strCaption.GetText());
        AddPage(ExtPageRecord{page, nullptr, nullptr, 0});
    }
    m_psh.dwFlags |= PSH_WIZARD;
    DoModal();
    ReleaseClients();
    return KEYBRIDGERESULT_OK;
}

bool CKeybridgePropertySheet::OnSheetCreated()
{
    m_sheetBlock.m_hOwner = HandleOf(GetHandle());
    m_support.m_block.m_hOwner = m_sheetBlock.m_hOwner;
    m_covermill.SetClient(&m_sheetBlock);
    if (!m_progress.Setup(&m_sheetBlock, 0, "")) {
        ShowDllLoadError("facekit");
        return false;
    }
    return true;
}

void CKeybridgePropertySheet::WinHelp(DWORD_PTR, UINT)
{
    if (m_support.IsConnected())
        m_support.ShowHelp(kHelpTopic, "");
}

uint32_t CKeybridgePropertySheet::RunCarrierMaker(uint32_t capacity, CTextBuf& path)
{
    CParamList list;
    list.SetInt(COVERMILLKEY_MINCAPACITY, static_cast<int32_t>(capacity), 0);
    const uint32_t rc = m_covermill.Call(COVERMILLCMD_RUN, 0, &list, &m_sheetBlock);
    path = m_covermill.LastCallFailed() ? CTextBuf("") : list.GetString(COVERMILLKEY_PATH);
    return m_covermill.LastCallFailed() ? static_cast<uint32_t>(CLIENT_CALLFAILED) : rc;
}

uint32_t CKeybridgePropertySheet::OpenCarrier(CTextBuf& path)
{
    CParamList list;
    const uint32_t rc = m_covermill.Call(COVERMILLCMD_OPENDIALOG, 0, &list, &m_sheetBlock);
    path = m_covermill.LastCallFailed() ? CTextBuf("") : list.GetString(COVERMILLKEY_PATH);
    return rc;
}

uint32_t CKeybridgePropertySheet::MailFile(const CTextBuf& path) { return SendFileByMail(path); }

void CKeybridgePropertySheet::Message(uint32_t stringId)
{
    m_support.m_block.m_hOwner = HandleOf(GetHandle());
    m_support.MessageBox(String(stringId).GetText(), "");
}

void CKeybridgePropertySheet::MessageWithCode(uint32_t stringId, uint32_t code)
{
    m_support.m_block.m_hOwner = HandleOf(GetHandle());
    m_support.ShowMessage(String(stringId).GetText(), static_cast<int32_t>(code));
}

void CKeybridgePropertySheet::InternalError(const char* text) { ShowInternalError(text); }

int CKeybridgePropertySheet::Ask(const CTextBuf& text)
{
    m_support.m_block.m_hOwner = HandleOf(GetHandle());
    return m_support.Question(text.GetText(), 1, "") == 1 ? 1 : 0;
}

void CKeybridgePropertySheet::SetProgressText(uint32_t stringId) { m_progress.SetText(String(stringId).GetText()); }

ProgressSink* CKeybridgePropertySheet::Progress()
{
    return m_progress.Client().IsConnected() ? m_progress.Record() : nullptr;
}

bool CKeybridgePropertySheet::CollectRandom(CParamValue& secret)
{
    // The mouse dialog has no owner: the wizard takes no clicks meanwhile.
    HWND sheet = GetHandle();
    ::EnableWindow(sheet, FALSE);
    const uint32_t reseeded = m_random.Reseed(ENTROPIA_MODE_MOUSE);
    ::EnableWindow(sheet, TRUE);
    ::SetActiveWindow(sheet);
    if (reseeded == MODRESULT_CANCELLED)
        return false;
    if (reseeded != 0) {
        MessageWithCode(IDS_KEYBRIDGE_RANDOMERROR, reseeded);
        return false;
    }
    CParamValue bytes;
    const uint32_t got = m_random.GetBytes(bytes, KEYBRIDGE_SECRETBYTES);
    if (got != 0 || bytes.GetLength() != KEYBRIDGE_SECRETBYTES || !bytes.GetData()) {
        WipeSecret(bytes);
        MessageWithCode(IDS_KEYBRIDGE_RANDOMERROR, got != 0 ? got : static_cast<uint32_t>(CLIENT_CALLFAILED));
        return false;
    }
    WipeSecret(secret);
    secret = bytes;
    WipeSecret(bytes);
    return true;
}

// ---- CKeybridgeObject -------------------------------------------------------------

uint32_t CKeybridgeObject::Init()
{
    m_hLanguageLibrary = LoadModuleResDll("Keybridge", 0);
    if (!m_hLanguageLibrary)
        return KEYBRIDGERESULT_NORESDLL;
    m_strCaption = LoadText(m_hLanguageLibrary, IDS_KEYBRIDGE_CAPTION);
    m_storedBlock.m_pszCaption = m_strCaption.GetText();
    m_storedBlock.m_hIcon = HandleOf(reinterpret_cast<HWND>(
        ::LoadImageA(m_hLanguageLibrary, MAKEINTRESOURCEA(IDI_KEYBRIDGE), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    // The modules every run needs, each tried once.
    CGroundworkClient support;
    CEntropiaClient random;
    CDHClient dh;
    const bool made = support.Create(&m_storedBlock) && random.Create(&m_storedBlock) && dh.Create(&m_storedBlock);
    support.Release();
    random.Release();
    dh.Release();
    return made ? KEYBRIDGERESULT_OK : KEYBRIDGERESULT_NOMODULE;
}

uint32_t CKeybridgeObject::Run(CParamList* params)
{
    const CParamValue* given = params ? params->FindItem(KEYBRIDGEKEY_DATABASE) : nullptr;
    // A value that is no database is refused: the empty one the run would
    // start from must not come back in place of what the caller holds.
    // Without a value the run starts from an empty database.
    if (given && !IsValidVaultDatabase(*given))
        return MODRESULT_BADPARAM;
    m_database.Init();
    if (given)
        m_database = *given;
    uint32_t rc;
    {
        CKeybridgePropertySheet sheet(m_hLanguageLibrary, m_storedBlock, &m_database);
        rc = sheet.Run();
    }
    m_database.SetKey(KEYBRIDGEKEY_DATABASE);
    m_results.SetValue(KEYBRIDGEKEY_DATABASE, m_database);
    m_database.Init();
    return rc;
}

uint32_t CKeybridgeObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case KEYBRIDGECMD_RUN:
        return Run(params);
    default:
        return MODRESULT_OK;
    }
}
