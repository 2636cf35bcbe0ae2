// KapselObject (see kapselobject.h): the session, the listing of a work
// folder with its file checks, the folder digest and the commands.
#include "containers/kapsel/kapselobject.h"

#include <cstring>
#include <memory>
#include <random>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/memtools.h"
#include "common/moduletools.h"
#include "common/paramfile.h"
#include "common/protocol/cipher.h"
#include "common/protocol/groundwork.h"
#include "common/protocol/shredder.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/containerservices.h"
#include "platform/os.h"
#include "platform/win32.h"

namespace {

const char kWorkFolderPrefix[] = "Kapsel_";
const char kStagingPrefix[] = "Kapsel_";
const char kRenameSuffix[] = "_KapselRenameTest";

inline const char* Text(const CTextBuf& s) { return s.GetText() ? s.GetText() : ""; }

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// The caller's progress record: the address under key 20 (a 32-bit value
// of type 40 or 41), NULL when there is none.
ProgressSink* SinkOf(const CParamList& params)
{
    const CParamValue* v = params.FindItem(APIKEY_PROGRESS);
    if (!v || (v->GetType() != PARAM_INT && v->GetType() != PARAM_DWORD))
        return nullptr;
    return reinterpret_cast<ProgressSink*>(static_cast<uintptr_t>(v->GetDwordValue()));
}

// A text parameter in internal path form ("" when absent or no text).
CTextBuf PathParam(const CParamList& params, uint16_t key)
{
    return ToInternalPath(params.GetString(key, CTextBuf("")));
}

// Overwrites a secret text before it is dropped.
void WipeText(CTextBuf& text)
{
    if (text.GetText() && text.GetCapacity() > 0)
        WipeMemory(text.GetText(), static_cast<uint32_t>(text.GetCapacity()));
    text = "";
}

void AssignSecret(CTextBuf& text, const CTextBuf& value)
{
    WipeText(text);
    text = value;
}

CParamValue ZeroDigest()
{
    uint8_t zeros[20] = {};
    CParamValue v;
    v.SetData(zeros, sizeof zeros);
    return v;
}

bool SameBytes(const CParamValue& a, const CParamValue& b)
{
    if (a.GetLength() != b.GetLength() || !a.GetData() || !b.GetData())
        return false;
    return std::memcmp(a.GetData(), b.GetData(), a.GetLength()) == 0;
}

// 1 when something (file or folder) exists at the path, with or without a
// trailing '/'.
int EntryExists(const CTextBuf& path)
{
    const CTextBuf bare = StripTrailingSlash(path);
    return FileExists(bare) || FolderExists(EnsureTrailingSlash(bare));
}

// ---- the listing ----------------------------------------------------------

struct ListingRun {
    CTextBuf folder;
    CParamList* listing;
};

int ListEntry(const char*, const char* relativeFolder, const char* name, int kind, int context, int)
{
    ListingRun& run = *reinterpret_cast<ListingRun*>(static_cast<uintptr_t>(static_cast<uint32_t>(context)));
    CParamFile entry;
    entry.Set(relativeFolder, kind == WALK_KIND_FILE ? name : "",
              kind == WALK_KIND_FILE ? PARAMFILE_ISFILE : PARAMFILE_ISFOLDER);
    entry.SetBase(Text(run.folder));
    if (kind == WALK_KIND_FILE)
        ClearFileStatus(entry.GetFullPath(), 0);
    return run.listing->AddFile(entry) < 0 ? static_cast<int>(KAPSELRESULT_NOMEMORY) : 0;
}

// The file check over the file entries of a listing.
uint32_t CheckListing(const CParamList& listing, CKapselObject::CheckKind check)
{
    for (int i = 0; i < listing.GetCount(); ++i) {
        const CParamFile* entry = listing.GetAt(i)->GetFile();
        if (!entry || entry->GetKind() != PARAMFILE_ISFILE)
            continue;
        const CTextBuf path = entry->GetFullPath();
        const int ok = check == CKapselObject::CHECK_STRICT ? IsFileFree(path) : IsFileReadable(path);
        if (!ok)
            return KAPSEL_FILEINUSE;
    }
    return KAPSEL_OK;
}

// ---- moving an extraction beside the container ------------------------------

struct MoveRun {
    CTextBuf target; // the container's folder
    int collisions;
    int error;
};

MoveRun* MoveRunOf(int context)
{
    return reinterpret_cast<MoveRun*>(static_cast<uintptr_t>(static_cast<uint32_t>(context)));
}

// Counts the entries of the staging tree that would land on something that
// is already there: a file on any entry, a folder on a file.
int CountCollision(const char*, const char* relativeFolder, const char* name, int kind, int context,
                   int)
{
    MoveRun& run = *MoveRunOf(context);
    CTextBuf path = run.target;
    path += relativeFolder;
    if (kind == WALK_KIND_FILE) {
        path += name;
        run.collisions += EntryExists(path);
    } else {
        run.collisions += FileExists(StripTrailingSlash(path));
    }
    return 0;
}

// The file tools' code of a file move the seam answered with: 211 only when
// something is at the target, 201 when the source has gone, 1 for every
// other refusal (access denied, in use, a missing folder of the target).
int MoveFileCode(int moved, const CTextBuf& from)
{
    switch (moved) {
    case OS_OK:
        return FT_OK;
    case OS_ERR_EXISTS:
        return FT_ERR_TARGETFILEEXISTS;
    case OS_ERR_NOTFOUND:
        if (!FileExists(from))
            return FT_ERR_NOSOURCEFILE;
        return FT_ERR_SYSTEM;
    default:
        return FT_ERR_SYSTEM;
    }
}

// Moves each file to its place (never over an existing entry); a folder,
// reported after its contents, is made where it is missing and takes the
// staged folder's attributes.
int MoveEntry(const char* root, const char* relativeFolder, const char* name, int kind, int context,
              int)
{
    MoveRun& run = *MoveRunOf(context);
    CTextBuf from(root);
    from += relativeFolder;
    CTextBuf to = run.target;
    to += relativeFolder;
    if (kind == WALK_KIND_FILE) {
        from += name;
        to += name;
        const int made = CreatePath(GetFolderPart(to));
        if (made != FT_OK)
            return made;
        return MoveFileCode(OsRename(Text(from), Text(to)), from);
    }
    const int made = CreatePath(to);
    if (made != FT_OK)
        return made;
    CParamList info;
    if (GetFolderInfo(from, info) == FT_OK)
        SetFolderInfo(to, info);
    return 0;
}

} // namespace

// ---- session ---------------------------------------------------------------------

CKapselSession::CKapselSession()
    : m_password(""), m_workFolder(""), m_path(""), m_prepared(0), m_kind(0), m_carrierFormat(0),
      m_changed(0)
{
    m_digest = ZeroDigest();
}

CKapselObject::CKapselObject() : m_registration("") {}

CKapselObject::~CKapselObject()
{
    WipeText(m_session.m_password);
    m_session.m_hash.Release();
    m_config.Release();
}

uint32_t CKapselObject::StartSession()
{
    if (!m_session.m_hash.IsConnected() && !m_session.m_hash.CreateInProc())
        return KAPSEL_NOMODULE;
    m_session.m_prepared = 1;
    m_session.m_header.RemoveAll();
    m_session.m_content.RemoveAll();
    m_session.m_digest = ZeroDigest();
    m_session.m_changed = 0;
    WipeText(m_session.m_password);
    m_session.m_workFolder = "";
    m_session.m_kind = 0;
    m_session.m_carrierFormat = 0;
    return KAPSEL_OK;
}

void CKapselObject::EndSession()
{
    m_session.m_hash.Release();
    m_session.m_header.RemoveAll();
    m_session.m_content.RemoveAll();
    WipeText(m_session.m_password);
    m_session.m_workFolder = "";
    m_session.m_prepared = 0;
}

void CKapselObject::ForgetContainer()
{
    m_session.m_path = "";
    WipeText(m_session.m_password);
    m_session.m_header.RemoveAll();
    m_session.m_content.RemoveAll();
    m_session.m_kind = 0;
    m_session.m_carrierFormat = 0;
}

CParamValue CKapselObject::FolderDigest(const ProgressSink* sink)
{
    if (!FolderExists(m_session.m_workFolder))
        return ZeroDigest();
    CParamList list;
    list.SetString(HASHKEY_INPUT, Text(m_session.m_workFolder));
    list.SetInt(APIKEY_PROGRESS, Address(sink));
    list.SetInt(HASHKEY_INCLUDENAMES, 1);
    // The whole tree: recycle folders too, and the folder structure.
    list.SetInt(HASHKEY_WHOLETREE, 1);
    const uint32_t rc = m_session.m_hash.Call(HASHCMD_FOLDER, 0, &list);
    const CParamValue* digest = list.FindItem(HASHKEY_DIGEST);
    CParamValue out;
    if (!m_session.m_hash.LastCallFailed() && rc == 0 && digest && digest->GetType() == PARAM_BLOB &&
        digest->GetLength() == 20)
        out.Copy(*digest);
    else
        out.SetData(nullptr, 0); // no digest: never equal to a stored one
    out.SetKey(0);
    return out;
}

ClientBlock CKapselObject::ServiceBlock() const
{
    ClientBlock block;
    std::memset(&block, 0, sizeof block);
    block.m_wLanguage = GetModuleLanguageIndex();
    block.m_wSubLanguage = GetModuleSubLanguageIndex();
    block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetMainWindowHandle()));
    return block;
}

void CKapselObject::AddRandomBytes(CParamList& content)
{
    CEntropiaClient pool;
    if (!pool.CreateInProc())
        return;
    pool.Reseed(0);
    CParamValue bytes;
    if (pool.GetBytes(bytes, KAPSEL_RANDOMBYTES) == 0 && bytes.GetType() == PARAM_BLOB &&
        bytes.GetLength() == KAPSEL_RANDOMBYTES)
        content.SetValue(KAPSELCONTENT_RANDOM, bytes);
    pool.Release();
}

uint32_t CKapselObject::ShredFolder(const CTextBuf& folder, const ProgressSink* sink)
{
    CShredderClient shredder;
    if (!shredder.CreateInProc())
        return static_cast<uint32_t>(DeleteFolderTree(folder));
    const uint32_t rc =
        shredder.ShredFolder(Text(folder), const_cast<ProgressSink*>(sink), 0);
    shredder.Release();
    return rc;
}

// ---- listing -----------------------------------------------------------------------

uint32_t CKapselObject::BuildListing(const CTextBuf& folder, CheckKind check, CParamList& listing)
{
    listing.RemoveAll();
    ListingRun run{folder, &listing};
    const int walked = WalkFolder(folder, CTextBuf(""), ListEntry,
                                  static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&run))),
                                  0, WALK_SPECIALFOLDERS);
    if (walked != FT_OK)
        return static_cast<uint32_t>(walked);
    return CheckListing(listing, check);
}

CTextBuf CKapselObject::CreateUniqueFolder(const CTextBuf& parent, const char* prefix)
{
    if (!FolderExists(parent))
        return CTextBuf("");
    std::random_device device;
    std::minstd_rand draw(device() ^ static_cast<uint32_t>(::GetTickCount()));
    for (int i = 0; i < 200; ++i) {
        CTextBuf name;
        name.Format("%s%03u", prefix, static_cast<unsigned>(draw() % 1000));
        CTextBuf folder = parent + name;
        if (EntryExists(folder))
            continue;
        // The system refuses a folder that appeared meanwhile, so the folder
        // made here is always a fresh one. Only that refusal tries the next
        // name: any other one would refuse every name.
        const int made = OsCreateFolder(Text(folder));
        if (made == OS_OK)
            return EnsureTrailingSlash(folder);
        if (made != OS_ERR_EXISTS)
            break;
    }
    return CTextBuf("");
}

// ---- commands ------------------------------------------------------------------------

uint32_t CKapselObject::SetWorkFolder(const CParamList& params)
{
    const uint32_t started = StartSession();
    if (started != KAPSEL_OK) {
        EndSession();
        return started;
    }
    const CTextBuf given = PathParam(params, KAPSELKEY_WORKFOLDER);
    CTextBuf folder;
    if (given.IsEmpty()) {
        folder = CreateUniqueFolder(GetTempFolder(), kWorkFolderPrefix);
        if (folder.IsEmpty() || !FolderExists(folder)) {
            EndSession();
            return KAPSEL_NOWORKFOLDER;
        }
    } else {
        folder = EnsureTrailingSlash(given);
        if (EntryExists(folder) || CreatePath(folder) != FT_OK || !FolderExists(folder)) {
            EndSession();
            return KAPSEL_NOWORKFOLDER;
        }
    }
    m_session.m_workFolder = folder;
    m_session.m_digest = FolderDigest(nullptr);

    CParamList list;
    list.SetString(VERDANIXCONFIGKEY_FOLDER, Text(folder));
    m_config.Call(VERDANIXCONFIGCMD_ADDWORKDIR, 0, &list);
    m_registration = m_config.LastCallFailed()
                         ? CTextBuf("")
                         : list.GetString(VERDANIXCONFIGKEY_RESULT, CTextBuf(""));
    return KAPSEL_OK;
}

uint32_t CKapselObject::SetPath(const CTextBuf& path)
{
    if (!m_session.m_prepared)
        return KAPSEL_NOSESSION;
    if (path.IsEmpty())
        return KAPSEL_NOPATH;
    m_session.m_path = path;
    m_session.m_carrierFormat = 0;
    if (!FileExists(path)) {
        m_session.m_kind = CONTAINERPATH_FILE;
        return KAPSEL_OK;
    }
    m_session.m_kind = ContainerPathKind(Text(path));
    switch (m_session.m_kind) {
    case CONTAINERPATH_FILE:
        return KAPSEL_OK;
    case CONTAINERPATH_CARRIER: {
        ClientBlock block = ServiceBlock();
        std::unique_ptr<ContainerServices> services = CreateModuleContainerServices(block);
        std::unique_ptr<ContainerCarrier> carrier = services ? services->CreateCarrier() : nullptr;
        m_session.m_carrierFormat = carrier ? carrier->DetectFormat(Text(path)) : 0;
        return KAPSEL_OK;
    }
    case CONTAINERPATH_LEGACY:
        return KAPSEL_LEGACY;
    default:
        return KAPSEL_UNKNOWNKIND;
    }
}

uint32_t CKapselObject::Open(const CParamList& params)
{
    if (!m_session.m_prepared)
        return KAPSEL_NOSESSION;
    const CTextBuf path = PathParam(params, KAPSELKEY_PATH);
    if (!FileExists(path))
        return KAPSEL_NOCONTAINER;
    uint32_t rc = SetPath(path);
    if (rc == KAPSEL_OK) {
        AssignSecret(m_session.m_password, params.GetString(KAPSELKEY_PASSWORD, CTextBuf("")));
        ClientBlock block = ServiceBlock();
        std::unique_ptr<ContainerServices> services = CreateModuleContainerServices(block);
        if (!services)
            rc = KAPSEL_NOMODULE;
        else
            rc = ProcessContainer(*services, CONTAINER_READ, static_cast<uint32_t>(m_session.m_kind),
                                  m_session.m_carrierFormat, Text(m_session.m_path),
                                  Text(m_session.m_password), Text(m_session.m_workFolder),
                                  &m_session.m_header, &m_session.m_content, SinkOf(params),
                                  COMPRESSION_ZLIB);
        m_session.m_digest = FolderDigest(nullptr);
        m_session.m_changed = 0;
    }
    // A failed open keeps nothing a later save could write back: not the
    // path, not the password it was given, not what was read.
    if (rc != KAPSEL_OK)
        ForgetContainer();
    return rc;
}

uint32_t CKapselObject::Save(const CParamList& params)
{
    if (!m_session.m_prepared)
        return KAPSEL_NOSESSION;
    CTextBuf path = PathParam(params, KAPSELKEY_PATH);
    if (path.IsEmpty())
        path = m_session.m_path;
    if (path.IsEmpty())
        return KAPSEL_NOPATH;
    CTextBuf password = params.GetString(KAPSELKEY_PASSWORD, CTextBuf(""));
    if (password.IsEmpty())
        password = m_session.m_password;
    // A container is never written without a password.
    if (password.IsEmpty())
        return KAPSEL_BADPARAM;
    uint32_t rc = SetPath(path);
    if (rc != KAPSEL_OK) {
        WipeText(password);
        return rc;
    }
    AssignSecret(m_session.m_password, password);
    WipeText(password);

    CParamList listing;
    rc = BuildListing(m_session.m_workFolder, CHECK_STRICT, listing);
    if (rc != KAPSEL_OK)
        return rc;
    m_session.m_content.SetValue(KAPSELCONTENT_LISTING, listing);
    AddRandomBytes(m_session.m_content);

    ClientBlock block = ServiceBlock();
    std::unique_ptr<ContainerServices> services = CreateModuleContainerServices(block);
    if (!services)
        return KAPSEL_NOMODULE;
    rc = ProcessContainer(*services, CONTAINER_WRITE, static_cast<uint32_t>(m_session.m_kind),
                          m_session.m_carrierFormat, Text(m_session.m_path),
                          Text(m_session.m_password), Text(m_session.m_workFolder),
                          &m_session.m_header, &m_session.m_content, SinkOf(params),
                          COMPRESSION_ZLIB);
    // Only what was written counts as saved: a failed write leaves the
    // session marked as it was.
    if (rc == KAPSEL_OK) {
        m_session.m_changed = 0;
        m_session.m_digest = FolderDigest(nullptr);
    }
    return rc;
}

// A one-shot command takes the session over: a session that was open is
// lost, and its work folder stays on disk and in the working-folder list
// (a later close does not remove an entry it no longer shreds).
void CKapselObject::AbandonSession()
{
    if (m_session.m_prepared)
        m_registration = "";
}

uint32_t CKapselObject::Create(const CParamList& params)
{
    AbandonSession();
    StartSession();
    const CTextBuf container = PathParam(params, KAPSELKEY_PATH);
    const CTextBuf source = PathParam(params, KAPSELKEY_SOURCE);
    const int mode = params.GetInt(KAPSELKEY_MODE, 0);
    ProgressSink* sink = SinkOf(params);
    const CheckKind check = mode == 1 ? CHECK_STRICT : CHECK_PLAIN;

    CParamList listing;
    bool folderSource = false;
    if (!source.IsEmpty() && FolderExists(EnsureTrailingSlash(source))) {
        folderSource = true;
        m_session.m_workFolder = EnsureTrailingSlash(source);
    } else if (FileExists(StripTrailingSlash(source))) {
        const CTextBuf file = StripTrailingSlash(source);
        m_session.m_workFolder = GetFolderPart(file);
        CParamFile entry;
        entry.Set("", Text(GetFileName(file)), PARAMFILE_ISFILE);
        entry.SetBase(Text(m_session.m_workFolder));
        listing.AddFile(entry);
    } else {
        EndSession();
        return KAPSEL_BADPARAM;
    }
    if (container.IsEmpty()) {
        EndSession();
        return KAPSEL_NOPATH;
    }
    // A move shreds the source folder afterwards: a container written into
    // it would go with it.
    CTextBuf lowerContainer(container), lowerSource(m_session.m_workFolder);
    lowerContainer.MakeLower();
    lowerSource.MakeLower();
    if (mode == 1 && folderSource &&
        lowerContainer.Left(lowerSource.GetLength()).IsEqual(Text(lowerSource))) {
        EndSession();
        return KAPSEL_BADPARAM;
    }
    const CParamValue* given = params.FindItem(KAPSELKEY_CONTENT);
    if (given && given->GetType() == PARAM_LIST)
        m_session.m_content.AssignFrom(*given);

    uint32_t rc = folderSource ? BuildListing(m_session.m_workFolder, check, listing)
                               : CheckListing(listing, check);
    if (rc != KAPSEL_OK) {
        EndSession();
        return rc;
    }
    m_session.m_content.SetValue(KAPSELCONTENT_LISTING, listing);
    if (folderSource)
        AddRandomBytes(m_session.m_content);

    if (mode == 1) {
        InvokeCallback(sink, PROGRESS_START, 100);
        InvokeCallback(sink, PROGRESS_BEGINSTEP, 90);
    }
    CTextBuf password = params.GetString(KAPSELKEY_PASSWORD, CTextBuf(""));
    ClientBlock block = ServiceBlock();
    std::unique_ptr<ContainerServices> services = CreateModuleContainerServices(block);
    rc = services ? ProcessContainer(*services, CONTAINER_WRITE, CONTAINER_KIND_FILE, 0,
                                     Text(container), Text(password), Text(m_session.m_workFolder),
                                     &m_session.m_header, &m_session.m_content, sink,
                                     COMPRESSION_ZLIB)
                  : KAPSEL_NOMODULE;
    WipeText(password);
    if (mode == 1) {
        InvokeCallback(sink, PROGRESS_ENDSTEP, 0);
        InvokeCallback(sink, PROGRESS_SETPOS, 90);
        InvokeCallback(sink, PROGRESS_BEGINSTEP, 10);
        if (rc == KAPSEL_OK) {
            // Moved: the source goes only once the container holds it.
            const CTextBuf gone = folderSource ? m_session.m_workFolder : StripTrailingSlash(source);
            CShredderClient shredder;
            if (shredder.CreateInProc()) {
                CParamList list;
                list.SetString(SHREDDERKEY_PATH, Text(gone));
                list.SetInt(APIKEY_PROGRESS, Address(sink));
                shredder.Call(SHREDDERCMD_SHREDPATH, 0, &list);
                shredder.Release();
            } else {
                RemovePath(gone);
            }
        }
        InvokeCallback(sink, PROGRESS_ENDSTEP, 0);
        InvokeCallback(sink, PROGRESS_CLOSE, 0);
    }
    EndSession();
    return rc;
}

uint32_t CKapselObject::Extract(const CParamList& params)
{
    const CTextBuf container = PathParam(params, KAPSELKEY_PATH);
    if (!FileExists(container))
        return KAPSEL_NOCONTAINER;
    CTextBuf target = PathParam(params, KAPSELKEY_TARGET);
    const bool beside = target.IsEmpty();
    if (beside) {
        target = GetFolderPart(container);
    } else {
        target = EnsureTrailingSlash(target);
        if (!FolderExists(target)) {
            const int made = CreatePath(target);
            if (made != FT_OK)
                return static_cast<uint32_t>(made);
        }
    }
    if (!FolderExists(target))
        return KAPSEL_NOTARGET;

    AbandonSession();
    StartSession();
    CTextBuf password = params.GetString(KAPSELKEY_PASSWORD, CTextBuf(""));
    ProgressSink* sink = SinkOf(params);
    ClientBlock block = ServiceBlock();
    std::unique_ptr<ContainerServices> services = CreateModuleContainerServices(block);
    uint32_t rc = KAPSEL_NOMODULE;
    if (services && beside) {
        rc = ExtractBeside(*services, container, password, target, sink);
    } else if (services) {
        m_session.m_workFolder = target;
        rc = ProcessContainer(*services, CONTAINER_READ, CONTAINER_KIND_FILE, 0, Text(container),
                              Text(password), Text(target), &m_session.m_header,
                              &m_session.m_content, sink, COMPRESSION_ZLIB);
    }
    WipeText(password);
    m_results.SetValue(KAPSELKEY_CONTENT, m_session.m_content);
    EndSession();
    return rc;
}

// Unpacking into the container's own folder: the container is read into a
// fresh folder beside it first; only when none of what it holds would land
// on a file or folder already there are the entries moved into place.
// Otherwise nothing is moved, the unpacked copy is shredded and the answer
// is 211. The user's files are never written over.
uint32_t CKapselObject::ExtractBeside(ContainerServices& services, const CTextBuf& container,
                                      const CTextBuf& password, const CTextBuf& folder,
                                      ProgressSink* sink)
{
    const CTextBuf staging = CreateUniqueFolder(folder, kStagingPrefix);
    if (staging.IsEmpty())
        return KAPSEL_NOTARGET;
    m_session.m_workFolder = staging;
    uint32_t rc = ProcessContainer(services, CONTAINER_READ, CONTAINER_KIND_FILE, 0, Text(container),
                                   Text(password), Text(staging), &m_session.m_header,
                                   &m_session.m_content, sink, COMPRESSION_ZLIB);
    if (rc == KAPSEL_OK) {
        MoveRun run{folder, 0, 0};
        const int context = static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&run)));
        WalkFolder(staging, CTextBuf(""), CountCollision, context, 0, WALK_SPECIALFOLDERS);
        // The staging folder's own name is taken too while it exists.
        const CTextBuf stagingName = GetFileName(StripTrailingSlash(staging));
        if (EntryExists(staging + stagingName))
            ++run.collisions;
        if (run.collisions > 0) {
            rc = KAPSEL_TARGETEXISTS;
        } else {
            const int moved = WalkFolder(staging, CTextBuf(""), MoveEntry, context, 0,
                                         WALK_SPECIALFOLDERS | WALK_FOLDERSAFTER);
            if (moved != FT_OK)
                rc = static_cast<uint32_t>(moved);
        }
    }
    // Whatever is left of the unpacked copy is shredded (all of it when
    // nothing was moved).
    if (FolderExists(staging))
        ShredFolder(staging, nullptr);
    if (rc == KAPSEL_OK) {
        // The entries now live in the container's folder.
        CParamValue* listing = m_session.m_content.FindItem(KAPSELCONTENT_LISTING);
        CParamValueArray* items = listing ? listing->GetArray() : nullptr;
        for (int i = 0; items && i < items->GetCount(); ++i) {
            CParamFile* entry = items->ElementAt(i)->GetFile();
            if (entry)
                entry->SetBase(Text(folder));
        }
    }
    return rc;
}

uint32_t CKapselObject::CloseSession(const ProgressSink* sink)
{
    uint32_t rc = KAPSEL_OK;
    if (!m_session.m_workFolder.IsEmpty() && FolderExists(m_session.m_workFolder))
        rc = ShredFolder(m_session.m_workFolder, sink);
    EndSession();
    if (rc == KAPSEL_OK && !m_registration.IsEmpty()) {
        CParamList list;
        list.SetString(VERDANIXCONFIGKEY_NAME, Text(m_registration));
        m_config.Call(VERDANIXCONFIGCMD_REMOVEWORKDIR, 0, &list);
        m_registration = "";
    }
    return rc;
}

uint32_t CKapselObject::IsModified(const ProgressSink* sink)
{
    if (!m_session.m_prepared)
        return 0;
    if (m_session.m_changed)
        return 1;
    const CParamValue now = FolderDigest(sink);
    return SameBytes(now, m_session.m_digest) ? 0 : 1;
}

uint32_t CKapselObject::CheckWorkFolder()
{
    if (!m_session.m_prepared)
        return 0;
    CParamList listing;
    return BuildListing(m_session.m_workFolder, CHECK_STRICT, listing) == KAPSEL_OK ? 1 : 0;
}

uint32_t CKapselObject::RenameTest()
{
    if (!m_session.m_prepared)
        return 0;
    if (!FolderExists(m_session.m_workFolder))
        return 1;
    if (CheckWorkFolder() != 1)
        return 0;
    const CTextBuf bare = StripTrailingSlash(m_session.m_workFolder);
    const CTextBuf name = GetFileName(bare);
    const CTextBuf testName = name + kRenameSuffix;
    if (RenameFolder(bare, testName) != FT_OK)
        return 0;
    const CTextBuf renamed = GetFolderPart(bare) + testName;
    if (RenameFolder(renamed, name) != FT_OK)
        m_session.m_workFolder = EnsureTrailingSlash(renamed);
    return 1;
}

uint32_t CKapselObject::GetSpace()
{
    if (m_session.m_path.IsEmpty())
        return 0;
    if (m_session.m_kind == CONTAINERPATH_FILE)
        return GetFreeDiskSpace(GetDriveName(m_session.m_path));
    if (m_session.m_kind == CONTAINERPATH_CARRIER) {
        ClientBlock block = ServiceBlock();
        std::unique_ptr<ContainerServices> services = CreateModuleContainerServices(block);
        std::unique_ptr<ContainerCarrier> carrier = services ? services->CreateCarrier() : nullptr;
        return carrier ? carrier->GetCapacity(Text(m_session.m_path)) : 0;
    }
    return 0;
}

uint32_t CKapselObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    CParamList none;
    const CParamList& in = params ? *params : none;
    switch (command) {
    case APICMD_INIT: {
        // The objects a container needs must exist.
        CCompressionClient compression;
        CCipherClient cipher;
        CShredderClient shredder;
        const int present = compression.CreateInProc() && cipher.CreateInProc() &&
                            shredder.CreateInProc();
        compression.Release();
        cipher.Release();
        shredder.Release();
        if (!present || !m_config.CreateInProc())
            return KAPSEL_NOMODULE;
        return KAPSEL_OK;
    }
    case APICMD_EXIT:
        m_config.Release();
        return KAPSEL_OK;
    case KAPSELCMD_EXTRACT:
        return Extract(in);
    case KAPSELCMD_CREATE:
        return Create(in);
    case KAPSELCMD_SETWORKFOLDER:
        return SetWorkFolder(in);
    case KAPSELCMD_CLOSESESSION:
        return CloseSession(SinkOf(in));
    case KAPSELCMD_OPEN:
        return Open(in);
    case KAPSELCMD_SAVE:
        return Save(in);
    case KAPSELCMD_NOTIMPLEMENTED:
        return KAPSEL_NOTIMPLEMENTED;
    case KAPSELCMD_ISMODIFIED:
        return IsModified(SinkOf(in));
    case KAPSELCMD_CHECKWORKFOLDER:
        return CheckWorkFolder();
    case KAPSELCMD_RENAMETEST:
        return RenameTest();
    case KAPSELCMD_GETSPACE:
        return GetSpace();
    case KAPSELCMD_GETWORKFOLDER:
        m_results.SetString(KAPSELKEY_WORKFOLDER, Text(m_session.m_workFolder));
        return KAPSEL_OK;
    case KAPSELCMD_SETPASSWORD: {
        if (!m_session.m_prepared)
            return KAPSEL_NOSESSION;
        CTextBuf password = in.GetString(KAPSELKEY_PASSWORD, CTextBuf(""));
        if (password.IsEmpty())
            return KAPSEL_BADPARAM;
        if (!password.IsEqual(Text(m_session.m_password)))
            m_session.m_changed = 1;
        AssignSecret(m_session.m_password, password);
        WipeText(password);
        return KAPSEL_OK;
    }
    case KAPSELCMD_SETPATH:
        return SetPath(PathParam(in, KAPSELKEY_PATH));
    case KAPSELCMD_GETPASSWORD:
        m_results.SetString(KAPSELKEY_PASSWORD, Text(m_session.m_password));
        return KAPSEL_OK;
    case KAPSELCMD_GETPATH:
        m_results.SetString(KAPSELKEY_PATH, Text(m_session.m_path));
        return KAPSEL_OK;
    case KAPSELCMD_SETCONTENT:
        if (!m_session.m_prepared)
            return KAPSEL_NOSESSION;
        m_session.m_content = in.GetList(KAPSELKEY_CONTENT);
        m_session.m_changed = 1;
        return KAPSEL_OK;
    case KAPSELCMD_GETCONTENT: {
        CParamList copy(m_session.m_content);
        m_results.SetValue(KAPSELKEY_RESULT, copy);
        return KAPSEL_OK;
    }
    case KAPSELCMD_IDENTIFY: {
        const CTextBuf path = PathParam(in, KAPSELKEY_PATH);
        return static_cast<uint32_t>(IdentifyContainerFile(Text(path)));
    }
    default:
        return KAPSEL_OK;
    }
}
