// The first-run wizard (see welcomesheet.h).
#include "shell/welcome/welcomesheet.h"

#include <cstring>

#include "common/memtools.h"
#include "common/protocol/deskbolt.h"
#include "common/protocol/groundwork.h"
#include "common/protocol/safe.h"
#include "common/protocol/vaultbook.h"
#include "common/systools.h"
#include "shell/welcome/welcomeres.h"

const WelcomeClasses kWelcomeSuiteClasses = {
    {&CLSID_VaultbookObject, &IID_IVaultbookObject},
    {&CLSID_SafeObject, &IID_ISafeObject},
    {&CLSID_DeskboltObject, &IID_IDeskboltObject},
};
const WelcomeClasses* g_pWelcomeClasses = &kWelcomeSuiteClasses;

namespace {

const char kInitCompleteValue[] = "WelcomeInitComplete";
const char kHelpIndex[] = "IDH_INDEX";

void WipeText(CTextBuf& text)
{
    if (text.GetText() && text.GetLength() > 0)
        WipeMemory(const_cast<char*>(text.GetText()), static_cast<uint32_t>(text.GetLength()));
    text = "";
}

// Sends command with the password under key, and wipes the list's copy of
// the password before the list goes. The result code; *failed when the call
// did not reach the object.
uint32_t SendPassword(CModuleClient& client, uint32_t command, uint16_t key, const CTextBuf& password,
                      bool* failed)
{
    *failed = true;
    if (!client.m_pInterface)
        return 0;
    CParamList list;
    list.SetString(key, password.GetText(), 0);
    DWORD result = 0;
    const HRESULT hr = client.m_pInterface->API(
        command, 0, static_cast<DWORD>(reinterpret_cast<uintptr_t>(&list)), &result);
    if (CParamValue* item = list.FindItem(key)) {
        if (item->GetType() == PARAM_TEXT && item->GetText())
            WipeMemory(const_cast<char*>(item->GetText()),
                       static_cast<uint32_t>(std::strlen(item->GetText())));
    }
    *failed = hr != S_OK;
    return *failed ? 0 : result;
}

CTextBuf LoadText(HMODULE texts, unsigned id)
{
    char buffer[2048] = {0};
    if (!texts || ::LoadStringA(texts, id, buffer, sizeof buffer - 1) <= 0)
        return CTextBuf("");
    return CTextBuf(buffer);
}

} // namespace

int IsWin9xFamily(uint32_t osCode)
{
    return osCode == OSVERSION_WIN95 || osCode == OSVERSION_WIN98 || osCode == OSVERSION_WINME;
}

CTextBuf MasterPasswordText(HMODULE texts, uint32_t osCode)
{
    CTextBuf text = LoadText(texts, IDS_WELCOME_MASTER1);
    if (IsWin9xFamily(osCode))
        text += LoadText(texts, IDS_WELCOME_MASTEROLD);
    text += LoadText(texts, IDS_WELCOME_MASTER2);
    return text;
}

// ---- pages --------------------------------------------------------------------------

CWelcomePage::CWelcomePage(CWelcomePropertySheet& sheet, HMODULE texts, UINT templateId)
    : CPropertyPage(texts, templateId), m_wizard(sheet)
{
}

CWelcomeSplashPage::CWelcomeSplashPage(CWelcomePropertySheet& sheet, HMODULE texts)
    : CWelcomePage(sheet, texts, IDD_WELCOME_SPLASH)
{
}

BOOL CWelcomeSplashPage::OnInitDialog()
{
    // The picture stays the support object's: it is shared, never freed here.
    if (m_wizard.m_pSupport && m_wizard.m_pSupport->IsConnected()) {
        const uint32_t bitmap =
            m_wizard.m_pSupport->Call(GROUNDWORKCMD_GETBITMAP3, m_wizard.m_pSupport->BlockParam(),
                                      nullptr);
        if (bitmap && GetItem(IDC_WELCOME_PICTURE))
            ::SendMessageA(GetItem(IDC_WELCOME_PICTURE), STM_SETIMAGE, IMAGE_BITMAP,
                           static_cast<LPARAM>(bitmap));
    }
    return CWelcomePage::OnInitDialog();
}

BOOL CWelcomeSplashPage::OnSetActive()
{
    m_wizard.SetWizardButtons(PSWIZB_NEXT);
    return TRUE;
}

LRESULT CWelcomeSplashPage::OnWizardNext() { return m_wizard.AfterSplash(); }

CWelcomeMain1Page::CWelcomeMain1Page(CWelcomePropertySheet& sheet, HMODULE texts)
    : CWelcomePage(sheet, texts, IDD_WELCOME_MAIN1)
{
}

BOOL CWelcomeMain1Page::OnSetActive()
{
    m_wizard.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

LRESULT CWelcomeMain1Page::OnWizardNext() { return m_wizard.AfterIntroduction(); }

CWelcomeMasterPW1Page::CWelcomeMasterPW1Page(CWelcomePropertySheet& sheet, HMODULE texts)
    : CWelcomePage(sheet, texts, IDD_WELCOME_MASTERPW1)
{
}

BOOL CWelcomeMasterPW1Page::OnInitDialog()
{
    SetItemText(IDC_WELCOME_MASTERTEXT, MasterPasswordText(GetResources(), GetOsVersionCode()).GetText());
    return CWelcomePage::OnInitDialog();
}

BOOL CWelcomeMasterPW1Page::OnSetActive()
{
    m_wizard.SetWizardButtons(PSWIZB_NEXT);
    return TRUE;
}

LRESULT CWelcomeMasterPW1Page::OnWizardNext() { return m_wizard.MasterPasswordStep(); }

CWelcomeMasterPW2Page::CWelcomeMasterPW2Page(CWelcomePropertySheet& sheet, HMODULE texts)
    : CWelcomePage(sheet, texts, IDD_WELCOME_MASTERPW2)
{
}

BOOL CWelcomeMasterPW2Page::OnSetActive()
{
    m_wizard.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

LRESULT CWelcomeMasterPW2Page::OnWizardNext() { return m_wizard.GoToLast(); }

CWelcomeFinishPage::CWelcomeFinishPage(CWelcomePropertySheet& sheet, HMODULE texts)
    : CWelcomePage(sheet, texts, IDD_WELCOME_FINISH)
{
}

BOOL CWelcomeFinishPage::OnSetActive()
{
    m_wizard.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return TRUE;
}

BOOL CWelcomeFinishPage::OnCommand(int id, int notifyCode, HWND)
{
    if (id != IDC_WELCOME_INFO || notifyCode != BN_CLICKED)
        return FALSE;
    m_wizard.ShowInfo();
    return TRUE;
}

LRESULT CWelcomeFinishPage::OnWizardFinish()
{
    m_wizard.MarkDone();
    return 0;
}

// ---- the sheet ----------------------------------------------------------------------

CWelcomePropertySheet::CWelcomePropertySheet(HMODULE texts, const ClientBlock& moduleBlock,
                                             CGroundworkClient* support, CVerdanixConfigClient* config,
                                             CPhraseboxClient* phrasebox)
    : m_pSupport(support), m_pConfig(config), m_pPhrasebox(phrasebox),
      m_vaultbook(*g_pWelcomeClasses->vaultbook.clsid, *g_pWelcomeClasses->vaultbook.iid),
      m_safe(*g_pWelcomeClasses->safe.clsid, *g_pWelcomeClasses->safe.iid),
      m_deskbolt(*g_pWelcomeClasses->deskbolt.clsid, *g_pWelcomeClasses->deskbolt.iid),
      m_hTexts(texts), m_caption(LoadText(texts, IDS_WELCOME_CAPTION)), m_bCreated(false),
      m_splash(*this, texts), m_main1(*this, texts), m_masterPW1(*this, texts),
      m_masterPW2(*this, texts), m_finish(*this, texts)
{
    m_clientBlock = moduleBlock;
    m_clientBlock.m_pszCaption = m_caption.GetText();
}

CWelcomePropertySheet::~CWelcomePropertySheet()
{
    m_vaultbook.Release();
    m_safe.Release();
    m_deskbolt.Release();
}

bool CWelcomePropertySheet::Run()
{
    Construct(m_caption.GetText(),
              reinterpret_cast<HWND>(static_cast<uintptr_t>(m_clientBlock.m_hOwner)), 0);
    m_bNoHelp = 1;
    SetWizardMode();

    m_vaultbook.Create(&m_clientBlock);
    m_safe.Create(&m_clientBlock);
    m_deskbolt.Create(&m_clientBlock);

    AddPage(ExtPageRecord{&m_splash, nullptr, nullptr, 1});
    AddPage(ExtPageRecord{&m_main1, nullptr, nullptr, 1});
    if (m_vaultbook.IsConnected()) {
        AddPage(ExtPageRecord{&m_masterPW1, nullptr, nullptr, 1});
        AddPage(ExtPageRecord{&m_masterPW2, nullptr, nullptr, 1});
    }
    AddPage(ExtPageRecord{&m_finish, nullptr, nullptr, 1});
    const INT_PTR result = DoModal();
    for (CPropertyPage* page : {static_cast<CPropertyPage*>(&m_splash),
                                static_cast<CPropertyPage*>(&m_main1),
                                static_cast<CPropertyPage*>(&m_masterPW1),
                                static_cast<CPropertyPage*>(&m_masterPW2),
                                static_cast<CPropertyPage*>(&m_finish)})
        RemovePage(page);

    m_vaultbook.Release();
    m_safe.Release();
    m_deskbolt.Release();
    return result == IDOK;
}

void CWelcomePropertySheet::WinHelp(DWORD_PTR, UINT)
{
    if (m_pSupport && m_pSupport->IsConnected())
        m_pSupport->ShowHelp(kHelpIndex, "");
}

CTextBuf CWelcomePropertySheet::Text(unsigned id) const { return LoadText(m_hTexts, id); }

LRESULT CWelcomePropertySheet::GoTo(CPropertyPage& page)
{
    SetActivePage(&page);
    return -1;
}

LRESULT CWelcomePropertySheet::AfterIntroduction()
{
    if (m_vaultbook.IsConnected() && GetPageIndex(&m_masterPW1) >= 0 &&
        m_vaultbook.Call(VAULTBOOKCMD_EXISTS, 0, nullptr) == 0 && !m_vaultbook.LastCallFailed())
        return GoTo(m_masterPW1);
    return GoToLast();
}

LRESULT CWelcomePropertySheet::MasterPasswordStep()
{
    // Back here after the database was made: nothing more to create.
    if (m_bCreated)
        return GoToLast();

    CTextBuf password("");
    if (m_pPhrasebox && m_pPhrasebox->IsConnected())
        m_pPhrasebox->AskNewPassword(Text(IDS_WELCOME_NEWPROMPT).GetText(), 0, password);
    if (password.IsEmpty())
        return -1;

    // A database that could not be made keeps the user here: Next asks again.
    bool failed = false;
    uint32_t code = SendPassword(m_vaultbook, VAULTBOOKCMD_CREATESILENT, VAULTBOOKKEY_PASSWORD,
                                 password, &failed);
    if (code != 0 || failed) {
        WipeText(password);
        return -1;
    }
    m_bCreated = true;

    // The Safe and the lock password are told to the user when they fail;
    // the database stands and the wizard goes on.
    if (m_safe.IsConnected()) {
        code = SendPassword(m_safe, SAFECMD_CREATESILENT, SAFEKEY_PASSWORD, password, &failed);
        if (code != 0 || failed)
            Report(IDS_WELCOME_SAFEFAILED, code);
    }
    if (m_deskbolt.IsConnected()) {
        code = SendPassword(m_deskbolt, DESKBOLTCMD_SETINITIALPASSWORD, DESKBOLTKEY_PASSWORD, password,
                            &failed);
        if (code != 0 || failed)
            Report(IDS_WELCOME_LOCKFAILED, code);
    }
    WipeText(password);
    return GoToLast();
}

void CWelcomePropertySheet::Report(unsigned id, uint32_t code)
{
    if (m_pSupport && m_pSupport->IsConnected())
        m_pSupport->ShowMessage(Text(id).GetText(), static_cast<int32_t>(code));
}

void CWelcomePropertySheet::ShowInfo()
{
    if (m_pSupport && m_pSupport->IsConnected())
        m_pSupport->MessageBox(Text(IDS_WELCOME_INFO).GetText(), "");
}

void CWelcomePropertySheet::MarkDone()
{
    if (m_pConfig && m_pConfig->IsConnected())
        m_pConfig->WriteInt("", kInitCompleteValue, 1, CONFIG_ROOT_USER);
}
