// CSafeController (see safecontroller.h).
#include "privacy/safe/safecontroller.h"

#include <cstdio>
#include <cstring>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/memtools.h"
#include "common/moduletools.h"
#include "common/systools.h"
#include "containers/kapsel/kapselobject.h"
#include "privacy/safe/saferes.h"
#include "security/cipher/sha1.h"

#include <shlobj.h>

const char kSafeSection[] = "\\Safe";
const char kSafeFileName[] = "safe.vxp";

namespace {

const char kDeviceValue[] = "Device";
const char kWorkingDirValue[] = "WorkingDir";
const char kDatabaseValue[] = "Database";
const char kAutoCloseValue[] = "AutoClose";
const char kDisplayOnOpenValue[] = "DisplayOnOpen";
const char kDefaultDevice[] = "X:";

SafeFolderPicker g_pfnPicker = nullptr;

void WipeText(CTextBuf& text)
{
    if (text.GetText() && text.GetLength() > 0)
        WipeMemory(const_cast<char*>(text.GetText()), static_cast<uint32_t>(text.GetLength()));
    text = "";
}

// Byte for byte; the time does not depend on where the texts differ.
bool SameSecret(const CTextBuf& a, const CTextBuf& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.GetLength(); ++i)
        diff |= static_cast<unsigned char>(a.GetText()[i] ^ b.GetText()[i]);
    return diff == 0;
}

// The full, long, lower-case native form of a path, so that two spellings of
// one file compare equal; the given path when the system cannot form it.
CTextBuf CanonicalPath(const CTextBuf& path)
{
    CTextBuf native = ToNativePath(path);
    char full[MAX_PATH * 2] = {0};
    DWORD n = ::GetFullPathNameA(native.GetText(), sizeof full, full, nullptr);
    CTextBuf result = n > 0 && n < sizeof full ? CTextBuf(full) : native;
    char longer[MAX_PATH * 2] = {0};
    n = ::GetLongPathNameA(result.GetText(), longer, sizeof longer);
    if (n > 0 && n < sizeof longer)
        result = longer;
    else {
        // The file may not exist yet: its folder's long form and its name.
        CTextBuf internal = ToInternalPath(result);
        CTextBuf folder = GetFolderPart(internal);
        CTextBuf name = GetFileName(internal);
        n = ::GetLongPathNameA(ToNativePath(folder).GetText(), longer, sizeof longer);
        if (n > 0 && n < sizeof longer)
            result = ToNativePath(EnsureTrailingSlash(CTextBuf(longer)) + name);
    }
    result.MakeLower();
    return result;
}

// The file's size and SHA-1 digest; false when it cannot be read.
bool FileDigest(const CTextBuf& path, uint64_t& size, uint8_t digest[SHA1_DIGEST_SIZE])
{
    FILE* file = std::fopen(ToNativePath(path).GetText(), "rb");
    if (!file)
        return false;
    Sha1Context sha;
    size = 0;
    static char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        sha.Add(buffer, got);
        size += got;
    }
    bool ok = !std::ferror(file);
    std::fclose(file);
    sha.Finish(digest);
    return ok;
}

// 1 when both files exist with the same size and digest.
int SameFile(const CTextBuf& a, const CTextBuf& b)
{
    uint64_t sizeA = 0, sizeB = 0;
    uint8_t digestA[SHA1_DIGEST_SIZE], digestB[SHA1_DIGEST_SIZE];
    if (!FileExists(a) || !FileExists(b) || !FileDigest(a, sizeA, digestA) ||
        !FileDigest(b, sizeB, digestB))
        return 0;
    return sizeA == sizeB && std::memcmp(digestA, digestB, sizeof digestA) == 0;
}

int PickFolder(uint32_t owner, const char* title, CTextBuf& out)
{
    if (g_pfnPicker)
        return g_pfnPicker(owner, title, out);
    return BrowseForFolder(owner, title, out);
}

} // namespace

void SetSafeFolderPicker(SafeFolderPicker picker) { g_pfnPicker = picker; }

CSafeController::CSafeController()
    : m_bInitialised(0), m_nInitCount(0), m_pBlock(nullptr), m_state(SAFESTATE_CLOSED)
{
}

CSafeController::~CSafeController() { Exit(); }

uint32_t CSafeController::Init(ClientBlock* block)
{
    ++m_nInitCount;
    if (m_bInitialised)
        return MODRESULT_OK;
    m_pBlock = block;
    m_caption = LoadResString(IDS_SAFE_CAPTION);
    m_pBlock->m_pszCaption = m_caption.GetText();
    m_pBlock->m_hIcon =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(LoadResIcon(IDI_SAFE, 0)));
    if (!m_support.Create(m_pBlock) || !m_config.Create(m_pBlock) ||
        !m_phrasebox.Create(m_pBlock) || !m_kapsel.Create(m_pBlock) ||
        !m_progress.Setup(m_pBlock, 0, "")) {
        m_nInitCount = 1;
        Exit();
        return MODRESULT_NOMODULE;
    }
    CShredderClient shredder;
    if (!shredder.Create(m_pBlock)) {
        m_nInitCount = 1;
        Exit();
        return MODRESULT_NOMODULE;
    }
    shredder.Release();
    m_state = SAFESTATE_CLOSED;
    m_bInitialised = 1;
    return MODRESULT_OK;
}

void CSafeController::Exit()
{
    if (m_nInitCount > 0)
        --m_nInitCount;
    if (m_nInitCount > 0)
        return;
    m_progress.Release();
    m_kapsel.Release();
    m_phrasebox.Release();
    m_config.Release();
    m_support.Release();
    m_bInitialised = 0;
}

CTextBuf CSafeController::Text(unsigned id, const char* argument)
{
    CTextBuf text = LoadResString(id);
    if (argument)
        text = text.ReplaceText("%s", argument);
    return text;
}

void CSafeController::Note(unsigned id, const char* dontShowName)
{
    m_support.MessageBox(Text(id).GetText(), dontShowName);
}

uint32_t CSafeController::Busy(unsigned message)
{
    Note(message);
    return SAFERESULT_BUSY;
}

CTextBuf CSafeController::DatabaseFolder()
{
    CTextBuf folder = m_config.GetString(kSafeSection, kDatabaseValue);
    if (folder.IsEmpty())
        m_support.GetDataFolder(folder);
    return folder.IsEmpty() ? folder : EnsureTrailingSlash(ToInternalPath(folder));
}

int CSafeController::LookupAvailable()
{
    CVaultbookUIClient manager;
    int available = manager.Create(m_pBlock);
    manager.Release();
    return available ? 1 : 0;
}

uint32_t CSafeController::RemoveLeftover(const CTextBuf& folder)
{
    // It may hold decrypted files: shredded, not merely deleted.
    CShredderClient shredder;
    if (shredder.Create(m_pBlock)) {
        uint32_t result = shredder.ShredFolder(folder.GetText(), nullptr, 0);
        shredder.Release();
        return result;
    }
    return static_cast<uint32_t>(DeleteFolderTree(folder));
}

uint32_t CSafeController::Command(uint32_t command, CParamList* params)
{
    switch (command) {
    case SAFECMD_GETSTATE:
        return m_state;
    case SAFECMD_OPEN:
        if (m_state == SAFESTATE_BUSY)
            return Busy(IDS_SAFE_BUSY);
        if (m_state == SAFESTATE_OPEN)
            return MODRESULT_OK;
        return Open(nullptr, false);
    case SAFECMD_ISCLOSED:
        return m_state == SAFESTATE_CLOSED ? 1 : 0;
    case SAFECMD_CLOSE:
        if (m_state == SAFESTATE_BUSY)
            return Busy(IDS_SAFE_BUSY);
        if (m_state == SAFESTATE_CLOSED)
            return MODRESULT_OK;
        return Close(false);
    case SAFECMD_CLOSEATSHUTDOWN:
        if (m_state == SAFESTATE_CLOSED)
            return MODRESULT_OK;
        if (m_state == SAFESTATE_BUSY)
            return Busy(IDS_SAFE_STILLOPEN);
        if (m_config.GetInt(kSafeSection, kAutoCloseValue) == 1)
            return Close(false);
        Note(IDS_SAFE_STILLOPEN);
        return SAFERESULT_REFUSED;
    case SAFECMD_TOGGLE:
        if (m_state == SAFESTATE_BUSY)
            return Busy(IDS_SAFE_BUSY);
        return Command(m_state == SAFESTATE_CLOSED ? SAFECMD_OPEN : SAFECMD_CLOSE, params);
    case SAFECMD_EXPLORE:
        return m_state == SAFESTATE_OPEN ? Explore() : SAFERESULT_WRONGSTATE;
    case SAFECMD_CHANGEPASSWORD:
        return m_state == SAFESTATE_OPEN ? ChangePassword() : SAFERESULT_WRONGSTATE;
    case SAFECMD_GETPATH: {
        CTextBuf folder = m_config.GetString(kSafeSection, kDatabaseValue);
        CTextBuf path("");
        if (!folder.IsEmpty()) {
            folder = EnsureTrailingSlash(ToInternalPath(folder));
            if (FolderExists(folder) && FileExists(folder + kSafeFileName))
                path = folder + kSafeFileName;
        }
        m_pResults->SetString(SAFEKEY_PATH, path.GetText());
        return MODRESULT_OK;
    }
    case SAFECMD_MOVE:
    case SAFECMD_BACKUP:
        if (m_state != SAFESTATE_CLOSED)
            return SAFERESULT_WRONGSTATE;
        return MoveOrBackUp(command == SAFECMD_MOVE);
    case SAFECMD_EXISTS:
        return Exists();
    case SAFECMD_CREATESILENT:
        return CreateSilently(*params);
    default:
        return MODRESULT_OK;
    }
}

uint32_t CSafeController::Exists()
{
    if (m_state != SAFESTATE_CLOSED)
        return 1;
    CTextBuf folder = DatabaseFolder();
    return !folder.IsEmpty() && FileExists(folder + kSafeFileName) ? 1 : 0;
}

// ---- open --------------------------------------------------------------------------

uint32_t CSafeController::Open(const CTextBuf* given, bool silent)
{
    m_state = SAFESTATE_BUSY;
    CTextBuf database = DatabaseFolder();
    CTextBuf workFolder = m_config.GetString(kSafeSection, kWorkingDirValue);
    m_device = m_config.GetString(kSafeSection, kDeviceValue);
    const int32_t displayOnOpen = m_config.GetInt(kSafeSection, kDisplayOnOpenValue);
    if (!IsDriveName(m_device))
        m_device = kDefaultDevice;

    // A letter that already shows as a drive is someone else's.
    if (m_device.GetLength() == 2 && DriveShows(m_device)) {
        if (!silent)
            Note(IDS_SAFE_MAPFAILED, "Safe_DeviceMountError");
        m_state = SAFESTATE_CLOSED;
        return SAFERESULT_DRIVEINUSE;
    }

    m_config.SetString(kSafeSection, kDatabaseValue, database.GetText());
    if (!FolderExists(database)) {
        int code = CreatePath(database);
        if (code != FT_OK) {
            m_support.ShowMessage(Text(IDS_SAFE_NODATAFOLDER).GetText(), code);
            m_state = SAFESTATE_CLOSED;
            return static_cast<uint32_t>(code);
        }
    }

    if (workFolder.IsEmpty()) {
        CTextBuf temp;
        m_support.GetTempFolder(temp);
        workFolder = EnsureTrailingSlash(ToInternalPath(temp)) + "safe/";
        m_config.SetString(kSafeSection, kWorkingDirValue, workFolder.GetText());
    }
    workFolder = EnsureTrailingSlash(ToInternalPath(workFolder));

    if (FolderExists(workFolder)) {
        uint32_t button = m_support.ChoiceBox(
            Text(IDS_SAFE_LEFTOVER).GetText(), 1, Text(IDS_SAFE_LEFTOVER_REMOVE).GetText(),
            Text(IDS_SAFE_LEFTOVER_SHOW).GetText(), Text(IDS_SAFE_LEFTOVER_KEEP).GetText(), "");
        if (button == 1) {
            uint32_t code = RemoveLeftover(workFolder);
            if (code != 0)
                m_support.ShowMessage(Text(IDS_SAFE_LEFTOVER_FAILED).GetText(),
                                      static_cast<int32_t>(code));
        } else if (button == 2) {
            OpenInExplorer(ToNativePath(workFolder).GetText());
        }
        m_state = SAFESTATE_CLOSED;
        return SAFERESULT_NOTOPENED;
    }

    uint32_t code = m_kapsel.SetWorkFolder(workFolder.GetText());
    if (code != 0) {
        m_support.ShowMessage(Text(IDS_SAFE_NOWORKFOLDER).GetText(), static_cast<int32_t>(code));
        m_state = SAFESTATE_CLOSED;
        return code;
    }

    const CTextBuf container = database + kSafeFileName;
    const bool exists = FileExists(container) != 0;
    CTextBuf password("");
    if (given)
        password = *given;
    else if (exists)
        m_phrasebox.AskPassword(Text(IDS_SAFE_PROMPT).GetText(), LookupAvailable(), password);
    else
        m_phrasebox.AskNewPassword(Text(IDS_SAFE_NEWPROMPT).GetText(), LookupAvailable(),
                                   password);
    if (password.IsEmpty()) {
        m_kapsel.CloseSession(nullptr);
        m_state = SAFESTATE_CLOSED;
        return MODRESULT_OK;
    }
    if (exists) {
        m_progress.SetText(Text(IDS_SAFE_OPENING).GetText());
        code = m_kapsel.Open(container.GetText(), password.GetText(), m_progress.Record());
        WipeText(password);
        if (code != 0) {
            CTextBuf text = Text(IDS_SAFE_OPENFAILED);
            if (m_support.ReportError(text.GetText(), 2, static_cast<int32_t>(code)) != 1)
                m_support.ShowMessage(text.GetText(), static_cast<int32_t>(code));
            m_kapsel.CloseSession(nullptr);
            m_state = SAFESTATE_CLOSED;
            return code;
        }
    } else {
        m_kapsel.SetPassword(password.GetText());
        WipeText(password);
        m_kapsel.SetPath(container.GetText());
    }

    if (IsDriveName(m_device)) {
        if (MapDrive(m_device, workFolder, m_mapping) == 0)
            m_config.SetString(kSafeSection, kDeviceValue, m_mapping.name.GetText());
        else if (!silent)
            Note(IDS_SAFE_MAPFAILED, "Safe_DeviceMountError");
    }

    m_state = SAFESTATE_OPEN;
    if (!silent) {
        m_support.MessageBox(Text(IDS_SAFE_OPENED, m_device.GetText()).GetText(), "Safe_Open");
        if (displayOnOpen == 0) {
            uint32_t yes = m_support.Question(Text(IDS_SAFE_ASKDISPLAY).GetText(), 0,
                                              "Safe_AskForDisplayOnOpen");
            m_config.SetInt(kSafeSection, kDisplayOnOpenValue, yes == 1 ? 1 : 0);
        } else if (displayOnOpen == 1) {
            Explore();
        }
    }
    return MODRESULT_OK;
}

// ---- close -------------------------------------------------------------------------

uint32_t CSafeController::Close(bool silent)
{
    m_state = SAFESTATE_BUSY;
    CTextBuf workFolder;
    m_kapsel.GetWorkFolder(workFolder);
    // Without its working folder there is nothing to write back: "safe.vxp"
    // keeps what it holds and only the session ends.
    const bool folderMissing = workFolder.IsEmpty() || !FolderExists(workFolder);
    if (folderMissing) {
        if (m_support.Question(Text(IDS_SAFE_WORKFOLDERGONE).GetText(), 1, "") != 1) {
            m_state = SAFESTATE_OPEN;
            return SAFERESULT_REFUSED;
        }
    } else if (m_kapsel.CheckWorkFolder() != 1 || m_kapsel.RenameTest() != 1) {
        Note(IDS_SAFE_INUSE);
        m_state = SAFESTATE_OPEN;
        return SAFERESULT_REFUSED;
    }

    if (m_mapping.kind != SafeMapping::NONE) {
        if (UnmapDrive(m_mapping) != 0 && !silent)
            Note(IDS_SAFE_UNMAPFAILED, "Safe_MountDeviceError");
        ::SHChangeNotify(SHCNE_ALLEVENTS, SHCNF_DWORD, nullptr, nullptr);
    }

    CFacekitProgressClient& window = m_progress.Client();
    const CTextBuf title = Text(IDS_SAFE_CLOSING);
    m_progress.SetText(title.GetText());
    window.Start(title.GetText(), 100);
    bool modified = false;
    if (!folderMissing) {
        window.PushLevel(4);
        modified = m_kapsel.IsModified(m_progress.Record()) != 0;
        window.PopLevel();
    }
    window.SetPos(4, "");

    if (modified) {
        window.PushLevel(86);
        uint32_t code = m_kapsel.Save("", "", m_progress.Record());
        window.PopLevel();
        if (code == KAPSEL_FILEINUSE) {
            Note(IDS_SAFE_INUSE);
            window.End();
            m_state = SAFESTATE_OPEN;
            return code;
        }
        if (code != 0) {
            CTextBuf text = Text(IDS_SAFE_SAVEFAILED);
            if (m_support.ReportError(text.GetText(), 2, static_cast<int32_t>(code)) != 1)
                m_support.ShowMessage(text.GetText(), static_cast<int32_t>(code));
            if (m_support.Question(Text(IDS_SAFE_KEEPOPEN).GetText(), 1, "") == 1) {
                window.End();
                m_state = SAFESTATE_OPEN;
                return code;
            }
        }
    }

    CTextBuf container;
    if (m_kapsel.GetPath(container) == 0 && !container.IsEmpty())
        m_config.SetString(kSafeSection, kDatabaseValue,
                           GetFolderPart(ToInternalPath(container)).GetText());

    if (modified) {
        window.SetPos(90, "");
        window.PushLevel(10);
    } else {
        window.SetPos(4, "");
        window.PushLevel(96);
    }
    uint32_t wiped = m_kapsel.CloseSession(m_progress.Record());
    window.PopLevel();
    window.End();
    if (wiped != 0)
        m_support.ShowMessage(Text(IDS_SAFE_WIPEFAILED).GetText(), static_cast<int32_t>(wiped));

    if (!silent)
        Note(IDS_SAFE_CLOSED, "Safe_Closed");
    m_state = SAFESTATE_CLOSED;
    return MODRESULT_OK;
}

// ---- explore, password -----------------------------------------------------------

uint32_t CSafeController::Explore()
{
    if (IsDriveName(m_device) && DriveShows(m_device))
        return static_cast<uint32_t>(RunProgram("explorer.exe", (m_device + "\\").GetText(), nullptr));
    CTextBuf workFolder;
    m_kapsel.GetWorkFolder(workFolder);
    if (workFolder.IsEmpty() || !FolderExists(workFolder)) {
        Note(IDS_SAFE_NOTHINGTOSHOW);
        return SAFERESULT_NOFOLDER;
    }
    // The folder goes to Explorer as one argument, so that its name cannot
    // add switches of its own.
    return static_cast<uint32_t>(OpenInExplorer(ToNativePath(workFolder).GetText()));
}

uint32_t CSafeController::ChangePassword()
{
    m_state = SAFESTATE_BUSY;
    CTextBuf current;
    m_kapsel.GetPassword(current);
    if (!current.IsEmpty()) {
        CTextBuf answer("");
        m_phrasebox.AskPassword(Text(IDS_SAFE_OLDPROMPT).GetText(), LookupAvailable(), answer);
        const bool same = SameSecret(answer, current);
        WipeText(answer);
        WipeText(current);
        if (!same) {
            Note(IDS_SAFE_WRONGOLD);
            m_state = SAFESTATE_OPEN;
            return MODRESULT_OK;
        }
    }
    CTextBuf fresh("");
    m_phrasebox.AskNewPassword(Text(IDS_SAFE_CHANGEPROMPT).GetText(), LookupAvailable(), fresh);
    if (!fresh.IsEmpty()) {
        m_kapsel.SetPassword(fresh.GetText());
        WipeText(fresh);
        Note(IDS_SAFE_PASSWORDSET);
    }
    m_state = SAFESTATE_OPEN;
    return MODRESULT_OK;
}

// ---- move and back up -----------------------------------------------------------

uint32_t CSafeController::MoveOrBackUp(bool move)
{
    // Back up speaks through a support client of the caller's own block.
    CGroundworkClient callerSupport;
    if (!move && !callerSupport.Create(&m_callBlock))
        return MODRESULT_NOMODULE;
    CGroundworkClient& support = move ? m_support : callerSupport;

    CTextBuf database = m_config.GetString(kSafeSection, kDatabaseValue);
    if (database.IsEmpty()) {
        support.MessageBox(Text(IDS_SAFE_NODATABASE).GetText(), "");
        return MODRESULT_OK;
    }
    database = EnsureTrailingSlash(ToInternalPath(database));
    const CTextBuf current = database + kSafeFileName;
    if (!FileExists(current)) {
        support.MessageBox(Text(IDS_SAFE_NOFILE).GetText(), "");
        return MODRESULT_OK;
    }
    if (support.Question(Text(move ? IDS_SAFE_ASKMOVE : IDS_SAFE_ASKBACKUP).GetText(), 1, "") != 1)
        return MODRESULT_OK;

    CTextBuf picked("");
    PickFolder(m_callBlock.m_hOwner, Text(move ? IDS_SAFE_PICKMOVE : IDS_SAFE_PICKBACKUP).GetText(),
               picked);
    if (picked.IsEmpty())
        return MODRESULT_OK;
    picked = EnsureTrailingSlash(ToInternalPath(picked));
    if (!FolderExists(picked)) {
        support.MessageBox(Text(IDS_SAFE_NOPICKEDFOLDER).GetText(), "");
        return MODRESULT_OK;
    }
    const CTextBuf target = picked + kSafeFileName;
    if (CanonicalPath(target).IsEqual(CanonicalPath(current).GetText())) {
        support.MessageBox(Text(IDS_SAFE_SAMEFOLDER).GetText(), "");
        return MODRESULT_OK;
    }

    // The original goes only once a complete copy is in place.
    int code = CopyMoveFile(current, target, 0, 1, m_pBlock);
    if (code == FT_OK && !SameFile(current, target))
        code = FT_ERR_SYSTEM;
    if (code != FT_OK) {
        support.ShowMessage(Text(IDS_SAFE_COPYFAILED).GetText(), code);
        return static_cast<uint32_t>(code);
    }

    const CTextBuf nativeFolder = ToNativePath(picked);
    if (move) {
        CShredderClient shredder;
        if (shredder.Create(m_pBlock)) {
            shredder.ShredFile(current.GetText(), nullptr);
            shredder.Release();
        } else {
            DeleteFile(current);
        }
        m_config.SetString(kSafeSection, kDatabaseValue, picked.GetText());
        support.MessageBox(Text(IDS_SAFE_MOVED, nativeFolder.GetText()).GetText(), "");
    } else {
        support.MessageBox(Text(IDS_SAFE_BACKEDUP, nativeFolder.GetText()).GetText(), "");
    }
    return MODRESULT_OK;
}

// ---- create silently ------------------------------------------------------------

uint32_t CSafeController::CreateSilently(const CParamList& params)
{
    if (Exists() == 1)
        return MODRESULT_OK;
    CTextBuf password = params.GetString(SAFEKEY_PASSWORD);
    uint32_t code = Open(&password, true);
    WipeText(password);
    if (code != 0)
        return code;
    if (m_state != SAFESTATE_OPEN)
        return SAFERESULT_NOTOPENED;
    return Close(true);
}
