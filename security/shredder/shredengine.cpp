// The shredder's engine (see shredengine.h).
#include "security/shredder/shredengine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/filetools.h"
#include "common/moduletools.h"
#include "platform/os.h"

namespace {

const char* Text(const CTextBuf& s)
{
    return s.GetText() ? s.GetText() : "";
}

// The three passes of the thorough mode and their weights in percent.
const uint32_t kFirstWeight = 20;
const uint32_t kSecondWeight = 20;
const uint32_t kThirdWeight = 60;

// One cluster of the volume named by the path's first three characters;
// 0 when the volume cannot tell it (a network path, for instance).
uint64_t ClusterSize(const CTextBuf& path)
{
    CTextBuf root = path.Left(3);
    OsDiskSpace space;
    if (OsGetDiskSpace(Text(root), &space) != OS_OK)
        return 0;
    return static_cast<uint64_t>(space.sectorsPerCluster) * space.bytesPerSector;
}

// The position in percent of done bytes out of size, in 64 bits: the
// bytes per percent are size / 100 + 1, so the quotient stays below 101.
uint32_t Percent(uint64_t done, uint64_t unit)
{
    return static_cast<uint32_t>(done / unit);
}

bool IsLink(uint32_t attributes)
{
    return (attributes & OS_ATTR_REPARSEPOINT) != 0;
}

CShredder* From(int userData)
{
    return reinterpret_cast<CShredder*>(static_cast<intptr_t>(userData));
}

} // namespace

CShredder::CShredder(int threePasses, const ProgressSink* sink)
    : m_threePasses(threePasses), m_sink(sink), m_total(0), m_done(0), m_unit(1)
{
}

uint32_t CShredder::Notify(uint32_t code, uint32_t value)
{
    return InvokeCallback(m_sink, code, value);
}

// ---------------------------------------------------------------------------
// Files

uint32_t CShredder::ShredFile(const CTextBuf& pathIn)
{
    CTextBuf path = ToInternalPath(pathIn);
    uint32_t attributes;
    if (OsGetAttributes(Text(path), &attributes) != OS_OK || (attributes & OS_ATTR_DIRECTORY))
        return SHRED_ERR_NOTFOUND;
    // A link holds no data of its own; writing through it would destroy
    // whatever it points to.
    if (IsLink(attributes))
        return RemoveFileEntry(path);
    if (!ClearFileStatus(path, 0))
        return SHRED_ERR_CANNOTWRITE;
    uint64_t size;
    if (OsFindEntry(Text(path), &attributes, &size) != OS_OK)
        return SHRED_ERR_CANNOTWRITE;
    uint32_t rc = Overwrite(path, size);
    if (rc != SHRED_OK)
        return rc;
    FILE* file;
    if (OsOpenStream(Text(path), "wb", &file) != OS_OK)
        return SHRED_ERR_CANNOTWRITE;
    if (std::fclose(file) != 0)
        return SHRED_ERR_CANNOTWRITE;
    ClearFileStatus(path, 0);
    return RemoveFileEntry(path);
}

uint32_t CShredder::Overwrite(const CTextBuf& path, uint64_t size)
{
    if (!m_threePasses)
        return Pass(path, size, 0, 0x00);
    Notify(PROGRESS_START, 100);
    Notify(PROGRESS_BEGINSTEP, kFirstWeight);
    uint32_t rc = Pass(path, size, 0, 0xFF);
    Notify(PROGRESS_ENDSTEP, 0);
    Notify(PROGRESS_SETPOS, kFirstWeight);
    if (rc == SHRED_OK) {
        Notify(PROGRESS_BEGINSTEP, kSecondWeight);
        rc = Pass(path, size, 0, 0x00);
        Notify(PROGRESS_ENDSTEP, 0);
    }
    Notify(PROGRESS_SETPOS, kFirstWeight + kSecondWeight);
    if (rc == SHRED_OK) {
        Notify(PROGRESS_BEGINSTEP, kThirdWeight);
        rc = Pass(path, size, 1, 0);
        Notify(PROGRESS_ENDSTEP, 0);
    }
    Notify(PROGRESS_CLOSE, 0);
    return rc;
}

uint32_t CShredder::Pass(const CTextBuf& path, uint64_t size, int random, uint8_t fill)
{
    // An unknown cluster size would leave an empty buffer and a loop that
    // never moves on.
    uint64_t cluster = ClusterSize(path);
    if (cluster == 0 || cluster > SIZE_MAX)
        return SHRED_ERR_NOBUFFER;
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(cluster)));
    if (!buffer)
        return SHRED_ERR_NOBUFFER;
    if (random)
        std::srand(static_cast<unsigned>(std::time(nullptr)));
    FILE* file;
    if (OsOpenStream(Text(path), "r+b", &file) != OS_OK) {
        std::free(buffer);
        return SHRED_ERR_CANNOTWRITE;
    }
    Notify(PROGRESS_START, 100);
    if (!random)
        std::memset(buffer, fill, static_cast<size_t>(cluster));
    const uint64_t unit = size / 100 + 1;
    uint32_t rc = SHRED_OK;
    for (uint64_t done = 0; done < size;) {
        rc = Notify(PROGRESS_SETPOS, Percent(done, unit));
        if (rc != SHRED_OK)
            break;
        if (random)
            std::memset(buffer, std::rand() % 256, static_cast<size_t>(cluster));
        uint64_t left = size - done;
        size_t n = static_cast<size_t>(left < cluster ? left : cluster);
        // A block that does not reach the file would leave the old data
        // behind a success.
        if (std::fwrite(buffer, 1, n, file) != n || std::fflush(file) != 0) {
            rc = SHRED_ERR_CANNOTWRITE;
            break;
        }
        done += n;
    }
    if (std::fclose(file) != 0 && rc == SHRED_OK)
        rc = SHRED_ERR_CANNOTWRITE;
    Notify(PROGRESS_CLOSE, 0);
    std::free(buffer);
    return rc;
}

uint32_t CShredder::RemoveFileEntry(const CTextBuf& path)
{
    CTextBuf folder = GetFolderPart(path);
    CTextBuf name = MakeTempFileName(folder);
    if (name.IsEmpty())
        return SHRED_ERR_NOTEMPNAME;
    int rc = RenameFile(path, name);
    if (rc != FT_OK)
        return static_cast<uint32_t>(rc); // 201 vanished, 212 refused
    if (DeleteFile(folder + name) != FT_OK)
        return SHRED_ERR_CANNOTDELETE;
    return SHRED_OK;
}

// ---------------------------------------------------------------------------
// Folders

uint32_t CShredder::RemoveEmptiedFolder(const CTextBuf& folder)
{
    CTextBuf entry = StripTrailingSlash(folder);
    uint32_t attributes;
    if (OsGetAttributes(Text(entry), &attributes) != OS_OK || !(attributes & OS_ATTR_DIRECTORY))
        return SHRED_ERR_FOLDERSTATUS;
    // The attributes of a link would be set on what it points to.
    if (!IsLink(attributes) && !ClearFileStatus(folder, 0))
        return SHRED_ERR_FOLDERSTATUS;
    CTextBuf parent = GetParentFolder(folder);
    CTextBuf name = MakeTempFileName(parent);
    if (name.IsEmpty())
        return SHRED_ERR_NOTEMPNAME;
    int rc = RenameFolder(folder, name);
    if (rc != FT_OK)
        return static_cast<uint32_t>(rc); // 221, 220 or 232
    if (RemoveFolder(parent + name) != FT_OK)
        return SHRED_ERR_CANNOTREMOVEFOLDER;
    return SHRED_OK;
}

int CShredder::AddSize(const char* root, const char* relativeFolder, const char* name, int, int,
                       int userData)
{
    CTextBuf path(root);
    path += relativeFolder;
    path += name;
    uint32_t attributes;
    uint64_t size;
    if (OsFindEntry(Text(path), &attributes, &size) == OS_OK && !IsLink(attributes))
        From(userData)->m_total += size;
    return 0;
}

int CShredder::WalkEntry(const char* root, const char* relativeFolder, const char* name, int kind,
                         int, int userData)
{
    return static_cast<int>(From(userData)->OnWalkEntry(root, relativeFolder, name, kind));
}

uint32_t CShredder::OnWalkEntry(const char* root, const char* relativeFolder, const char* name,
                                int kind)
{
    CTextBuf path(root);
    path += relativeFolder;
    if (kind == WALK_KIND_FOLDER)
        return RemoveEmptiedFolder(path);
    path += name;
    uint32_t attributes;
    uint64_t size;
    if (OsFindEntry(Text(path), &attributes, &size) != OS_OK || IsLink(attributes))
        size = 0;
    Notify(PROGRESS_SETPOS, Percent(m_done, m_unit));
    Notify(PROGRESS_BEGINSTEP, Percent(size, m_unit));
    uint32_t rc = ShredFile(path);
    Notify(PROGRESS_ENDSTEP, 0);
    m_done += size;
    Notify(PROGRESS_SETPOS, Percent(m_done < m_total ? m_done : m_total, m_unit));
    return rc;
}

uint32_t CShredder::ShredFolder(const CTextBuf& folderIn, int keepFolder)
{
    CTextBuf folder = EnsureTrailingSlash(folderIn);
    if (!FolderExists(folder))
        return SHRED_ERR_NOFOLDER;
    uint32_t attributes;
    if (OsGetAttributes(Text(StripTrailingSlash(folder)), &attributes) != OS_OK)
        return SHRED_ERR_NOFOLDER;
    // A link to a folder: its target is not ours to empty.
    if (IsLink(attributes))
        return keepFolder == 1 ? SHRED_OK : RemoveEmptiedFolder(folder);

    const int self = static_cast<int>(reinterpret_cast<intptr_t>(this));
    Notify(PROGRESS_START, 100);
    m_total = 0;
    WalkFolder(folder, CTextBuf(""), AddSize, 0, self, WALK_NOFOLDERS | WALK_SPECIALFOLDERS);
    m_unit = m_total / 100 + 1;
    m_done = 0;
    int walk = WalkFolder(folder, CTextBuf(""), WalkEntry, 0, self,
                          WALK_FOLDERSAFTER | WALK_SPECIALFOLDERS | WALK_CONTINUEONERROR);
    Notify(PROGRESS_CLOSE, 0);
    uint32_t rc = static_cast<uint32_t>(walk);
    if (rc == SHRED_OK && keepFolder != 1)
        rc = RemoveEmptiedFolder(folder);
    return rc;
}

uint32_t CShredder::ShredPath(const CTextBuf& pathIn)
{
    CTextBuf path = ToInternalPath(pathIn);
    if (FileExists(path))
        return ShredFile(path);
    CTextBuf folder = EnsureTrailingSlash(path);
    if (FolderExists(folder))
        return ShredFolder(folder, 0);
    return SHRED_ERR_NOTFOUND;
}
