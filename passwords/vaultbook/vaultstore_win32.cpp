// CVaultStore (see vaultstore.h): the password database's commands.
#include "passwords/vaultbook/vaultstore.h"

#include <cstring>
#include <vector>

#include "common/filetools.h"
#include "common/memtools.h"
#include "common/modulebase.h"
#include "passwords/vaultbook/vaultbookres.h"
#include "passwords/vaultbook/vaultrecords.h"
#include "platform/win32.h"
#include "security/cipher/filehash.h"

const char kVaultbookSection[] = "\\Vaultbook";
const char kVaultbookDatabaseValue[] = "Database";
const char kVaultbookWorkValue[] = "WorkingDir";
const char kVaultbookFileName[] = "password.vxp";

namespace {

const char kWorkSubfolder[] = "vaultbook/";
const char kOpenDontShow[] = "Vaultbook_Open";
const char kCloseDontShow[] = "Vaultbook_Close";

// Overwrites a secret text before it is dropped.
void WipeText(CTextBuf& text)
{
    if (text.GetText() && text.GetCapacity() > 0)
        WipeMemory(text.GetText(), static_cast<uint32_t>(text.GetCapacity()));
    text = "";
}

// Compares two secrets without an early exit on the first difference.
bool SameSecret(const CTextBuf& a, const CTextBuf& b)
{
    const int na = a.GetLength(), nb = b.GetLength();
    const int n = na > nb ? na : nb;
    unsigned diff = static_cast<unsigned>(na ^ nb);
    for (int i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(a.GetAt(i)) ^ static_cast<unsigned char>(b.GetAt(i));
    return diff == 0;
}

// Equal type, key and value throughout, item keys of lists included (the
// list order of the parameter lists does not look at keys).
bool SameValue(const CParamValue& a, const CParamValue& b)
{
    if (a.GetType() != b.GetType() || a.GetKey() != b.GetKey())
        return false;
    if (a.GetType() != PARAM_LIST)
        return CompareParamValues(&a, &b) == 0;
    const CParamValueArray* la = a.GetArray();
    const CParamValueArray* lb = b.GetArray();
    const int ca = la ? la->m_nCount : 0;
    const int cb = lb ? lb->m_nCount : 0;
    if (ca != cb)
        return false;
    for (int i = 0; i < ca; ++i) {
        if (!SameValue(la->m_pItems[i], lb->m_pItems[i]))
            return false;
    }
    return true;
}

// The folder in the common internal form with its trailing '/'; "" stays "".
CTextBuf FolderForm(const CTextBuf& folder)
{
    if (folder.IsEmpty())
        return CTextBuf("");
    return EnsureTrailingSlash(ToInternalPath(folder));
}

// The size of the file, false when it cannot be learned.
bool FileSize(const CTextBuf& path, uint64_t& size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(ToNativePath(path).GetText(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// The folder made absolute with its long names, native form, lower case,
// without a trailing '\'; "" when the system cannot resolve it.
CTextBuf CanonicalFolder(const CTextBuf& folder)
{
    char full[MAX_PATH + 1] = {0};
    DWORD n = ::GetFullPathNameA(ToNativePath(StripTrailingSlash(folder)).GetText(), MAX_PATH,
                                 full, nullptr);
    if (n == 0 || n >= MAX_PATH)
        return CTextBuf("");
    char longForm[MAX_PATH + 1] = {0};
    n = ::GetLongPathNameA(full, longForm, MAX_PATH);
    CTextBuf out(n > 0 && n < MAX_PATH ? longForm : full);
    while (out.GetLength() > 3 && out[out.GetLength() - 1] == '\\')
        out = out.Left(out.GetLength() - 1);
    out.MakeLower();
    return out;
}

} // namespace

int SameFolder(const CTextBuf& a, const CTextBuf& b)
{
    const CTextBuf ca = CanonicalFolder(a);
    const CTextBuf cb = CanonicalFolder(b);
    if (ca.IsEmpty() || cb.IsEmpty())
        return FolderForm(a).CompareNoCase(FolderForm(b).GetText()) == 0;
    return ca.IsEqual(cb.GetText());
}

uint32_t CopyVerified(const CTextBuf& source, const CTextBuf& target, const ClientBlock* block)
{
    const int copied = CopyMoveFile(source, target, 0, 1, block);
    if (copied != FT_OK)
        return static_cast<uint32_t>(copied);
    uint64_t sourceSize = 0, targetSize = 0;
    if (!FileSize(source, sourceSize) || !FileSize(target, targetSize) || sourceSize != targetSize)
        return VAULTBOOKRESULT_COPYFAILED;
    uint8_t sourceDigest[SHA1_DIGEST_SIZE], targetDigest[SHA1_DIGEST_SIZE];
    if (HashFile(source, 0, nullptr, sourceDigest) != HASH_OK ||
        HashFile(target, 0, nullptr, targetDigest) != HASH_OK ||
        std::memcmp(sourceDigest, targetDigest, SHA1_DIGEST_SIZE) != 0)
        return VAULTBOOKRESULT_COPYFAILED;
    return VAULTBOOKRESULT_OK;
}

// ---- life ----------------------------------------------------------------------------

CVaultStore::CVaultStore(HMODULE language)
    : m_nInitCount(0), m_hLanguage(language), m_caption(""), m_pStoredBlock(nullptr),
      m_pResults(nullptr), m_path(""), m_state(VAULTSTATE_CLOSED), m_bInitialised(0)
{
    std::memset(&m_callBlock, 0, sizeof m_callBlock);
}

CVaultStore::~CVaultStore()
{
    m_container.Release();
    m_passwords.Release();
    m_config.Release();
    m_support.Release();
}

void CVaultStore::SetContext(ClientBlock* stored, const ClientBlock& call, CParamList* results)
{
    m_pStoredBlock = stored;
    m_callBlock = call;
    m_pResults = results;
}

CTextBuf CVaultStore::Text(unsigned id) const
{
    char buffer[1024];
    int n = ::LoadStringA(m_hLanguage, id, buffer, sizeof buffer);
    if (n < 0)
        n = 0;
    buffer[n < static_cast<int>(sizeof buffer) ? n : static_cast<int>(sizeof buffer) - 1] = 0;
    return CTextBuf(buffer);
}

uint32_t CVaultStore::Init()
{
    ++m_nInitCount;
    m_caption = Text(IDS_VAULTBOOK_CAPTION);
    m_pStoredBlock->m_hIcon = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
        ::LoadIconA(m_hLanguage, MAKEINTRESOURCEA(IDI_VAULTBOOK))));
    m_pStoredBlock->m_pszCaption = m_caption.GetText();
    if (!m_support.Create(m_pStoredBlock) || !m_config.Create(m_pStoredBlock) ||
        !m_passwords.Create(m_pStoredBlock) || !m_container.Create(m_pStoredBlock))
        return VAULTBOOKRESULT_NOMODULE;
    m_state = VAULTSTATE_CLOSED;
    m_bInitialised = 1;
    return VAULTBOOKRESULT_OK;
}

void CVaultStore::Exit()
{
    if (m_nInitCount > 0 && --m_nInitCount == 0) {
        m_container.Release();
        m_passwords.Release();
        m_config.Release();
        m_support.Release();
    }
}

uint32_t CVaultStore::Command(uint32_t command, const CParamList& params)
{
    switch (command) {
    case VAULTBOOKCMD_GETSTATE:
        return m_state;
    case VAULTBOOKCMD_OPEN:
        return Open(CTextBuf(""), 0);
    case VAULTBOOKCMD_CLOSE:
        return Close(0);
    case VAULTBOOKCMD_CHANGEPASSWORD:
        return ChangePassword();
    case VAULTBOOKCMD_READENTRIES:
        return ReadEntries();
    case VAULTBOOKCMD_WRITEENTRIES:
        return WriteEntries(params);
    case VAULTBOOKCMD_EXISTS:
        return Exists();
    case VAULTBOOKCMD_CREATESILENT:
        return CreateSilent(params);
    case VAULTBOOKCMD_GETPATH:
        m_pResults->SetString(VAULTBOOKKEY_PATH, m_path.GetText());
        return VAULTBOOKRESULT_OK;
    case VAULTBOOKCMD_MOVE:
        return Move();
    case VAULTBOOKCMD_BACKUP:
        return Backup();
    default:
        return VAULTBOOKRESULT_OK;
    }
}

// ---- helpers ---------------------------------------------------------------------------

CTextBuf CVaultStore::ConfiguredFolder()
{
    return FolderForm(m_config.GetString(kVaultbookSection, kVaultbookDatabaseValue));
}

CTextBuf CVaultStore::DatabaseFolder()
{
    CTextBuf folder = ConfiguredFolder();
    if (folder.IsEmpty()) {
        CTextBuf data("");
        m_support.GetDataFolder(data);
        folder = FolderForm(data);
    }
    return folder;
}

uint32_t CVaultStore::Content(CParamList& out)
{
    out.RemoveAll();
    return m_container.GetContent(out);
}

void CVaultStore::Report(unsigned id, uint8_t errorClass, uint32_t code)
{
    const CTextBuf text = Text(id);
    if (m_support.ReportError(text.GetText(), errorClass, static_cast<int32_t>(code)) == 0)
        m_support.ShowMessage(text.GetText(), static_cast<int32_t>(code));
}

CTextBuf CVaultStore::PickFolder(unsigned titleId)
{
    CTextBuf folder("");
    BrowseForFolder(m_callBlock.m_hOwner, Text(titleId).GetText(), folder);
    return folder;
}

// ---- open and close ----------------------------------------------------------------------

uint32_t CVaultStore::Open(const CTextBuf& givenPassword, int silent)
{
    if (m_state == VAULTSTATE_BUSY)
        return VAULTBOOKRESULT_BUSY;
    if (m_state == VAULTSTATE_OPEN)
        return VAULTBOOKRESULT_OK;

    CTextBuf work = FolderForm(m_config.GetString(kVaultbookSection, kVaultbookWorkValue));
    if (work.IsEmpty()) {
        CTextBuf temp("");
        m_support.GetTempFolder(temp);
        work = FolderForm(temp) + kWorkSubfolder;
        m_config.SetString(kVaultbookSection, kVaultbookWorkValue, work.GetText());
    }

    const CTextBuf folder = DatabaseFolder();
    if (!FolderExists(folder)) {
        const int made = CreatePath(folder);
        if (made != FT_OK) {
            m_support.ShowMessage(Text(IDS_VAULTBOOK_NOFOLDER).GetText(), made);
            return static_cast<uint32_t>(made);
        }
    }
    m_path = folder + kVaultbookFileName;

    // A work folder left behind goes only when it is empty.
    if (FolderExists(work))
        RemoveFolder(work);
    uint32_t rc = m_container.SetWorkFolder(work.GetText());
    if (rc != 0) {
        m_support.ShowMessage(Text(IDS_VAULTBOOK_NOWORKFOLDER).GetText(), static_cast<int32_t>(rc));
        return rc;
    }

    CTextBuf password(givenPassword);
    if (FileExists(m_path)) {
        if (password.IsEmpty())
            m_passwords.AskPassword(Text(IDS_VAULTBOOK_ASKPASSWORD).GetText(), 0, password);
        if (password.IsEmpty()) {
            m_container.CloseSession(nullptr);
            return VAULTBOOKRESULT_CANCELLED;
        }
        rc = m_container.Open(m_path.GetText(), password.GetText(), nullptr);
        WipeText(password);
        if (rc != 0) {
            Report(IDS_VAULTBOOK_OPENFAILED, 2, rc);
            m_container.CloseSession(nullptr);
            return rc;
        }
    } else {
        // A new database: the file is written at the first close.
        rc = m_container.SetPath(m_path.GetText());
        if (rc == 0 && password.IsEmpty())
            m_passwords.AskNewPassword(Text(IDS_VAULTBOOK_NEWPASSWORD).GetText(), 0, password);
        if (rc == 0 && password.IsEmpty()) {
            m_container.CloseSession(nullptr);
            return VAULTBOOKRESULT_CANCELLED;
        }
        if (rc == 0)
            rc = m_container.SetPassword(password.GetText());
        WipeText(password);
        if (rc != 0) {
            m_container.CloseSession(nullptr);
            return rc;
        }
    }

    m_config.SetString(kVaultbookSection, kVaultbookDatabaseValue, folder.GetText());
    m_state = VAULTSTATE_OPEN;
    if (!silent)
        m_support.MessageBox(Text(IDS_VAULTBOOK_OPENED).GetText(), kOpenDontShow);
    return VAULTBOOKRESULT_OK;
}

uint32_t CVaultStore::Close(int silent)
{
    if (m_state == VAULTSTATE_BUSY)
        return VAULTBOOKRESULT_BUSY;
    if (m_state == VAULTSTATE_CLOSED)
        return VAULTBOOKRESULT_OK;

    // Written back only when something changed (a new database always is);
    // a question the container cannot answer counts as a change.
    const uint32_t modified = m_container.IsModified(nullptr);
    if (!FileExists(m_path) || m_container.LastCallFailed() || modified != 0) {
        const uint32_t rc = m_container.Save(m_path.GetText(), "", nullptr);
        if (rc != 0) {
            Report(IDS_VAULTBOOK_SAVEFAILED, 1, rc);
            return rc; // still open: nothing is lost
        }
    }
    const uint32_t closed = m_container.CloseSession(nullptr);
    if (closed != 0)
        m_support.ShowMessage("Kapsel Close Error", static_cast<int32_t>(closed));
    if (!silent)
        m_support.MessageBox(Text(IDS_VAULTBOOK_CLOSED).GetText(), kCloseDontShow);
    m_state = VAULTSTATE_CLOSED;
    return VAULTBOOKRESULT_OK;
}

// ---- the master password -------------------------------------------------------------------

uint32_t CVaultStore::ChangePassword()
{
    if (!m_bInitialised)
        return VAULTBOOKRESULT_NOTINITIALISED;
    if (m_state != VAULTSTATE_OPEN)
        return VAULTBOOKRESULT_NOTOPEN;
    m_state = VAULTSTATE_BUSY;

    CTextBuf current("");
    m_container.GetPassword(current);
    if (!current.IsEmpty()) {
        CTextBuf typed("");
        m_passwords.AskPassword(Text(IDS_VAULTBOOK_ASKOLD).GetText(), 0, typed);
        const bool empty = typed.IsEmpty() != 0;
        const bool same = !empty && SameSecret(typed, current);
        WipeText(typed);
        WipeText(current);
        if (empty || !same) {
            if (!empty)
                m_support.MessageBox(Text(IDS_VAULTBOOK_WRONGOLD).GetText(), "");
            m_state = VAULTSTATE_OPEN;
            return VAULTBOOKRESULT_OK;
        }
    }
    CTextBuf fresh("");
    m_passwords.AskNewPassword(Text(IDS_VAULTBOOK_ASKNEW).GetText(), 0, fresh);
    if (!fresh.IsEmpty()) {
        m_container.SetPassword(fresh.GetText());
        WipeText(fresh);
        m_support.MessageBox(Text(IDS_VAULTBOOK_CHANGED).GetText(), "");
    }
    m_state = VAULTSTATE_OPEN;
    return VAULTBOOKRESULT_OK;
}

// ---- the entries ----------------------------------------------------------------------------

uint32_t CVaultStore::ReadEntries()
{
    CParamList content;
    Content(content);
    VaultDatabase database;
    // A container that never had a database written reads as an empty
    // database; entries written before the first save read back as written.
    const CParamValue* stored = content.FindItem(VAULTBOOKCONTENT_DATABASE);
    if (stored) {
        if (IsValidVaultDatabase(*stored)) {
            database = *stored;
        } else {
            database.Init();
            m_support.ShowMessage(Text(IDS_VAULTBOOK_INVALID).GetText(),
                                  VAULTBOOKRESULT_INVALIDDATABASE);
        }
    }
    m_pResults->SetValue(VAULTBOOKKEY_DATABASE, database);
    return VAULTBOOKRESULT_OK;
}

uint32_t CVaultStore::WriteEntries(const CParamList& params)
{
    const CParamValue* given = params.FindItem(VAULTBOOKKEY_DATABASE);
    if (!given || !IsValidVaultDatabase(*given))
        return VAULTBOOKRESULT_BADPARAM;
    CParamList content;
    uint32_t rc = Content(content);
    if (rc != 0)
        return rc;
    const CParamValue* stored = content.FindItem(VAULTBOOKCONTENT_DATABASE);
    if (stored) {
        // A stored list that is no database was reported when it was read;
        // an empty database never takes its place.
        if (!IsValidVaultDatabase(*stored)) {
            CParamList entries = CParamList(*given).GetList(VAULTDBKEY_ENTRIES);
            if (entries.GetCount() == 0)
                return VAULTBOOKRESULT_INVALIDDATABASE;
        }
        CParamValue same(*given);
        same.SetKey(VAULTBOOKCONTENT_DATABASE);
        if (SameValue(same, *stored))
            return VAULTBOOKRESULT_OK; // unchanged: nothing to write back
    }
    content.SetValue(VAULTBOOKCONTENT_DATABASE, *given);
    return m_container.SetContent(content);
}

uint32_t CVaultStore::Exists()
{
    if (m_state == VAULTSTATE_OPEN || m_state == VAULTSTATE_BUSY)
        return 1;
    return FileExists(DatabaseFolder() + kVaultbookFileName) ? 1 : 0;
}

uint32_t CVaultStore::CreateSilent(const CParamList& params)
{
    if (Exists())
        return VAULTBOOKRESULT_OK;
    CTextBuf password = params.GetString(VAULTBOOKKEY_PASSWORD, CTextBuf(""));
    const uint32_t opened = Open(password, 1);
    WipeText(password);
    if (opened != 0)
        return opened;
    CParamList content;
    VaultDatabase database;
    content.SetValue(VAULTBOOKCONTENT_DATABASE, database);
    m_container.SetContent(content);
    return Close(1);
}

// ---- moving and backing up ---------------------------------------------------------------------

uint32_t CVaultStore::Move()
{
    if (m_state != VAULTSTATE_CLOSED)
        return VAULTBOOKRESULT_NOTCLOSED;
    const CTextBuf folder = ConfiguredFolder();
    if (folder.IsEmpty()) {
        m_support.MessageBox(Text(IDS_VAULTBOOK_NOLOCATION).GetText(), "");
        return VAULTBOOKRESULT_OK;
    }
    const CTextBuf here = folder + kVaultbookFileName;
    if (!FileExists(here)) {
        m_support.MessageBox(Text(IDS_VAULTBOOK_NOFILE).GetText(), "");
        return VAULTBOOKRESULT_OK;
    }
    if (m_support.Question(Text(IDS_VAULTBOOK_ASKMOVE).GetText(), 0, "") != 1)
        return VAULTBOOKRESULT_OK;
    const CTextBuf chosen = PickFolder(IDS_VAULTBOOK_MOVETITLE);
    if (chosen.IsEmpty())
        return VAULTBOOKRESULT_OK;
    if (!FolderExists(chosen)) {
        m_support.MessageBox(Text(IDS_VAULTBOOK_FOLDERMISSING).GetText(), "");
        return VAULTBOOKRESULT_OK;
    }
    const CTextBuf there = chosen + kVaultbookFileName;
    if (SameFolder(chosen, folder)) {
        m_support.MessageBox(Text(IDS_VAULTBOOK_SAMEFOLDER).GetText(), "");
        return VAULTBOOKRESULT_OK;
    }
    // The original goes only once its copy is complete and equal to it.
    const uint32_t copied = CopyVerified(here, there, m_pStoredBlock);
    if (copied != 0) {
        m_support.ShowMessage(Text(IDS_VAULTBOOK_COPYFAILED).GetText(), 0);
        return copied;
    }
    CShredderClient shredder;
    if (shredder.CreateInProc()) {
        shredder.ShredFile(here.GetText(), nullptr);
        shredder.Release();
    } else {
        DeleteFile(here);
    }
    m_config.SetString(kVaultbookSection, kVaultbookDatabaseValue, chosen.GetText());
    CTextBuf done;
    done.Format(Text(IDS_VAULTBOOK_MOVED).GetText(), ToNativePath(chosen).GetText());
    m_support.MessageBox(done.GetText(), "");
    return VAULTBOOKRESULT_OK;
}

uint32_t CVaultStore::Backup()
{
    if (m_state != VAULTSTATE_CLOSED)
        return VAULTBOOKRESULT_NOTCLOSED;
    // The boxes of this command belong to the caller's window.
    CGroundworkClient own;
    CGroundworkClient& support = own.Create(&m_callBlock) ? own : m_support;
    uint32_t rc = VAULTBOOKRESULT_OK;
    const CTextBuf folder = ConfiguredFolder();
    if (folder.IsEmpty()) {
        support.MessageBox(Text(IDS_VAULTBOOK_NOLOCATION).GetText(), "");
    } else {
        const CTextBuf file = folder + kVaultbookFileName;
        if (!FileExists(file))
            support.MessageBox(Text(IDS_VAULTBOOK_NOFILE).GetText(), "");
        CTextBuf chosen("");
        if (support.Question(Text(IDS_VAULTBOOK_ASKBACKUP).GetText(), 0, "") == 1)
            chosen = PickFolder(IDS_VAULTBOOK_BACKUPTITLE);
        if (chosen.IsEmpty()) {
            // cancelled
        } else if (!FolderExists(chosen)) {
            support.MessageBox(Text(IDS_VAULTBOOK_FOLDERMISSING).GetText(), "");
        } else {
            rc = static_cast<uint32_t>(
                CopyMoveFile(file, chosen + kVaultbookFileName, 0, 1, m_pStoredBlock));
            if (rc != 0) {
                support.ShowMessage(Text(IDS_VAULTBOOK_COPYFAILED).GetText(), 0);
            } else {
                CTextBuf done;
                done.Format(Text(IDS_VAULTBOOK_BACKEDUP).GetText(), ToNativePath(chosen).GetText());
                support.MessageBox(done.GetText(), "");
            }
        }
    }
    own.Release();
    return rc;
}
