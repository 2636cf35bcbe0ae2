#include "privacy/deskbolt/deskboltobject.h"

#include "common/filetools.h"
#include "common/langres.h"
#include "common/protocol/deskbolt.h"
#include "common/systools.h"
#include "privacy/deskbolt/deskboltres.h"
#include "privacy/deskbolt/deskboltsettings.h"
#include "privacy/deskbolt/deskboltsystem.h"

namespace {

const char kPictureName[] = "deskbolt.bmp"; // a picture beside the module

// The busy state of one command.
class CBusy {
public:
    explicit CBusy(int& flag) : m_flag(flag) { m_flag = 1; }
    ~CBusy() { m_flag = 0; }

private:
    int& m_flag;
};

} // namespace

CDeskboltObject::CDeskboltObject(const CLSID& supportClass, const IID& supportInterface)
    : m_support(supportClass, supportInterface), m_bBusy(0)
{
}

CDeskboltObject::~CDeskboltObject() { m_lockWindow.Close(); }

uint32_t CDeskboltObject::Init()
{
    m_hLanguageLibrary = LoadModuleResDll("Deskbolt", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    m_caption = LoadResString(IDS_DESKBOLT_CAPTION);
    m_storedBlock.m_pszCaption = m_caption.GetText();
    m_storedBlock.m_hIcon =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(LoadResIcon(IDI_DESKBOLT, 0)));
    if (!m_support.Create(&m_storedBlock) || !m_config.Create(&m_storedBlock) ||
        !m_phrasebox.Create(&m_storedBlock) || !m_hash.Create(&m_storedBlock)) {
        Exit();
        FreeResDll(m_hLanguageLibrary);
        m_hLanguageLibrary = nullptr;
        return MODRESULT_NOMODULE;
    }
    m_lockWindow.Prepare(m_storedBlock, &m_support, &m_config, &m_phrasebox, &m_hash);
    return MODRESULT_OK;
}

void CDeskboltObject::Exit()
{
    // Nothing of the window may outlive the clients it works with.
    m_lockWindow.Close();
    m_hash.Release();
    m_phrasebox.Release();
    m_config.Release();
    m_support.Release();
}

uint32_t CDeskboltObject::WorkstationLock()
{
    if (!DeskboltIsNt5())
        return MODRESULT_NOTSUPPORTED;
    HMODULE user = ::LoadLibraryA("user32");
    if (!user)
        return MODRESULT_NOTSUPPORTED;
    typedef BOOL(WINAPI * LockFn)();
    LockFn lock = reinterpret_cast<LockFn>(
        reinterpret_cast<void*>(DeskboltSystemCalls().findProc(user, "LockWorkStation")));
    const BOOL locked = lock ? lock() : FALSE;
    ::FreeLibrary(user);
    return locked == TRUE ? MODRESULT_OK : MODRESULT_NOTSUPPORTED;
}

uint32_t CDeskboltObject::Lock()
{
    if (!DeskboltIsWindowsNT())
        return m_lockWindow.Lock(false);
    if (!DeskboltIsNt5()) {
        m_support.MessageBox(LoadResString(IDS_DESKBOLT_NOTAVAILABLE).GetText(), "");
        return MODRESULT_NOTSUPPORTED;
    }
    m_support.MessageBox(LoadResString(IDS_DESKBOLT_NTWARNING).GetText(), "Deskbolt_NT2000Warning");
    const uint32_t result = WorkstationLock();
    if (result != MODRESULT_OK)
        m_support.ShowMessage(LoadResString(IDS_DESKBOLT_NTLOCKFAILED).GetText(),
                              static_cast<int32_t>(result));
    return result;
}

uint32_t CDeskboltObject::Startup()
{
    if (m_config.GetInt(kDeskboltSection, kDeskboltLocked) != 1 &&
        m_config.GetInt(kDeskboltSection, kDeskboltLockAtOnce) != 1)
        return MODRESULT_OK;
    if (!DeskboltIsWindowsNT())
        return m_lockWindow.Lock(true);
    if (DeskboltIsNt5())
        return WorkstationLock();
    return MODRESULT_OK;
}

uint32_t CDeskboltObject::ChangePassword()
{
    if (m_lockWindow.IsLocked())
        return DESKBOLTRESULT_LOCKED;
    CDeskboltPassword password = Password();
    if (password.IsSet()) {
        CTextBuf current;
        m_phrasebox.AskPassword(LoadResString(IDS_DESKBOLT_OLDPROMPT).GetText(), 0, current);
        if (current.IsEmpty())
            return MODRESULT_OK;
        const int right = password.Check(current);
        WipeText(current);
        if (!right) {
            m_support.MessageBox(LoadResString(IDS_DESKBOLT_WRONGOLD).GetText(), "");
            return MODRESULT_OK;
        }
    }
    CTextBuf fresh;
    m_phrasebox.AskNewPassword(LoadResString(IDS_DESKBOLT_NEWPROMPT).GetText(), 0, fresh);
    if (!fresh.IsEmpty()) {
        const uint32_t stored = password.Store(fresh);
        WipeText(fresh);
        if (stored != MODRESULT_OK)
            return stored;
        m_support.MessageBox(LoadResString(IDS_DESKBOLT_PASSWORDSET).GetText(), "");
    }
    return MODRESULT_OK;
}

uint32_t CDeskboltObject::SetInitialPassword(const CParamList& params)
{
    if (DeskboltIsWindowsNT() || Password().IsSet())
        return MODRESULT_OK;
    CTextBuf given = params.GetString(DESKBOLTKEY_PASSWORD);
    if (given.IsEmpty())
        return ChangePassword();
    const uint32_t stored = Password().Store(given);
    WipeText(given);
    if (stored != MODRESULT_OK)
        return stored;
    const CTextBuf picture = GetThisModuleFolder() + kPictureName;
    if (FileExists(picture)) {
        if (!m_config.ValueExists(kDeskboltSection, kDeskboltBitmap))
            m_config.SetString(kDeskboltSection, kDeskboltBitmap, picture.GetText());
        if (!m_config.ValueExists(kDeskboltSection, kDeskboltDisplayBitmap))
            m_config.SetInt(kDeskboltSection, kDeskboltDisplayBitmap, 1);
    }
    return MODRESULT_OK;
}

uint32_t CDeskboltObject::Configure()
{
    COptionsdeskClient sheet;
    if (!sheet.Create(&m_storedBlock))
        return MODRESULT_NOMODULE;
    sheet.Show("Deskbolt");
    sheet.Release();
    return MODRESULT_OK;
}

uint32_t CDeskboltObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case APICMD_EXIT:
        Exit();
        return MODRESULT_OK;
    case DESKBOLTCMD_ISLOCKED:
        return DeskboltIsWindowsNT() ? 0 : static_cast<uint32_t>(m_lockWindow.IsLocked());
    case DESKBOLTCMD_HASPASSWORD:
        return static_cast<uint32_t>(Password().IsSet());
    case DESKBOLTCMD_LOCK:
    case DESKBOLTCMD_UNLOCK:
    case DESKBOLTCMD_SETPASSWORD:
    case DESKBOLTCMD_STARTUP:
    case DESKBOLTCMD_CONFIGURE:
    case DESKBOLTCMD_SETINITIALPASSWORD:
        break;
    default:
        return MODRESULT_OK;
    }
    // The commands that show dialogs, one at a time.
    if (m_bBusy || m_lockWindow.IsDialogOpen())
        return DESKBOLTRESULT_BUSY;
    CBusy busy(m_bBusy);
    switch (command) {
    case DESKBOLTCMD_LOCK:
        return Lock();
    case DESKBOLTCMD_UNLOCK:
        return m_lockWindow.Unlock();
    case DESKBOLTCMD_SETPASSWORD:
        return ChangePassword();
    case DESKBOLTCMD_STARTUP:
        return Startup();
    case DESKBOLTCMD_CONFIGURE:
        return Configure();
    default:
        return SetInitialPassword(*params);
    }
}
