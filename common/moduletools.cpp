// The modules' further file, folder and disk tools (see moduletools.h): the
// portable part, over the seam of platform/os.h.
#include "common/moduletools.h"

#include <cstdlib>
#include <ctime>

#include "platform/os.h"

namespace {

const uint32_t kAllBits = 0xFFFFFFFFu;
const int kMaxTempNameDraws = 100000;

const char* Text(const CTextBuf& s)
{
    return s.GetText() ? s.GetText() : "";
}

bool Exists(const CTextBuf& path)
{
    uint32_t a;
    return OsGetAttributes(Text(path), &a) == OS_OK;
}

uint32_t Cut32(uint64_t n)
{
    return n > kAllBits ? kAllBits : static_cast<uint32_t>(n);
}

// The full size of the file at path; false for a folder or when the search
// finds nothing.
bool FullFileSize(const CTextBuf& path, uint64_t* size)
{
    uint32_t a;
    if (OsFindEntry(Text(path), &a, size) != OS_OK || (a & OS_ATTR_DIRECTORY))
        return false;
    return true;
}

// Callback of GetFolderSize: userData is the 64-bit sum.
int AddFileSize(const char* root, const char* relativeFolder, const char* name, int, int,
                int userData)
{
    uint64_t* sum = reinterpret_cast<uint64_t*>(static_cast<intptr_t>(userData));
    CTextBuf path(root);
    path += relativeFolder;
    path += name;
    uint64_t size;
    if (FullFileSize(path, &size))
        *sum += size;
    return 0;
}

// Callback of ListFolder: userData is the out array.
int AddFilePath(const char* root, const char* relativeFolder, const char* name, int, int,
                int userData)
{
    CTextBufArray* out = reinterpret_cast<CTextBufArray*>(static_cast<intptr_t>(userData));
    CTextBuf path(root);
    path += relativeFolder;
    path += name;
    out->Add(path);
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Paths and names

CTextBuf GetParentFolder(const CTextBuf& path)
{
    if (IsFolderPath(path)) {
        if (path.GetLength() <= 3)
            return CTextBuf("");
        CTextBuf folder = path.Left(path.GetLength() - 1);
        int slash = folder.ReverseFind('/');
        if (slash < 0)
            return CTextBuf("");
        return folder.Left(slash + 1);
    }
    if (!FileExists(path))
        return CTextBuf("");
    return GetFolderPart(path);
}

CTextBuf GetFileExtension(const CTextBuf& path)
{
    int dot = path.ReverseFind('.');
    if (dot < 0)
        return CTextBuf("");
    return path.Right(path.GetLength() - dot - 1);
}

CTextBuf GetDriveName(const CTextBuf& path)
{
    int colon = path.Find(':');
    if (colon < 0)
        return CTextBuf("");
    return path.Left(colon + 1);
}

int IsDriveName(const CTextBuf& text)
{
    int n = text.GetLength();
    return n > 1 && text.ReverseFind(':') == n - 1;
}

int DriveExists(const CTextBuf& driveName)
{
    if (!IsDriveName(driveName))
        return 0;
    CTextBuf root = driveName + "/";
    uint32_t type = OsGetDriveType(Text(root));
    return type != OS_DRIVE_UNKNOWN && type != OS_DRIVE_NO_ROOT_DIR;
}

CTextBuf DriveRootFolder(const CTextBuf& driveName)
{
    if (!DriveExists(driveName))
        return CTextBuf("");
    return driveName + "/";
}

// ---------------------------------------------------------------------------
// Temporary names and renaming

CTextBuf MakeTempFileName(const CTextBuf& folder)
{
    if (!FolderExists(folder))
        return CTextBuf("");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (int i = 0; i < kMaxTempNameDraws; ++i) {
        CTextBuf name("~");
        name = name + static_cast<uint32_t>(std::rand());
        name += ".tmp";
        if (!Exists(folder + name))
            return name;
    }
    return CTextBuf("");
}

CTextBuf MakeTempFilePath(const CTextBuf& folder)
{
    CTextBuf name = MakeTempFileName(folder);
    if (name.IsEmpty())
        return CTextBuf("");
    return folder + name;
}

int RenameFile(const CTextBuf& path, const CTextBuf& newName)
{
    if (!FileExists(path))
        return FT_ERR_NOSOURCEFILE;
    CTextBuf target = GetFolderPart(path) + newName;
    if (Exists(target))
        return FT_ERR_CANNOTRENAMEFILE;
    if (OsRename(Text(path), Text(target)) != OS_OK)
        return FT_ERR_CANNOTRENAMEFILE;
    return FT_OK;
}

int RenameFolder(const CTextBuf& folder, const CTextBuf& newNameOrPath)
{
    CTextBuf source = EnsureTrailingSlash(folder);
    if (!FolderExists(source))
        return FT_ERR_NOSOURCEFOLDER;
    CTextBuf parent = GetParentFolder(source);
    CTextBuf target;
    if (newNameOrPath.Find(':') < 0) {
        target = EnsureTrailingSlash(parent + newNameOrPath);
    } else {
        target = EnsureTrailingSlash(newNameOrPath);
        if (!GetParentFolder(target).IsEqual(Text(parent)))
            return FT_ERR_OTHERPARENT;
    }
    if (FolderExists(target))
        return FT_ERR_CANNOTRENAMEFOLDER;
    CTextBuf from = StripTrailingSlash(source);
    CTextBuf to = StripTrailingSlash(target);
    if (OsRename(Text(from), Text(to)) != OS_OK)
        return FT_ERR_CANNOTRENAMEFOLDER;
    return FT_OK;
}

// ---------------------------------------------------------------------------
// Sizes and space

uint32_t GetFileSizeByFind(const CTextBuf& path)
{
    uint64_t size;
    if (!FullFileSize(path, &size))
        return kAllBits;
    return static_cast<uint32_t>(size & kAllBits);
}

uint32_t GetAllocatedSize(const CTextBuf& path)
{
    uint64_t size;
    if (!FileExists(path) || !FullFileSize(path, &size) || size == 0)
        return 0;
    OsDiskSpace space;
    CTextBuf root = path.Left(3);
    if (OsGetDiskSpace(Text(root), &space) != OS_OK)
        return 0;
    // Both factors are below 2^32, so the cluster fits 64 bits.
    uint64_t cluster = static_cast<uint64_t>(space.sectorsPerCluster) * space.bytesPerSector;
    if (cluster == 0)
        return 0;
    uint64_t clusters = size / cluster + (size % cluster ? 1 : 0);
    if (cluster > kAllBits || clusters > kAllBits / cluster)
        return kAllBits;
    return static_cast<uint32_t>(clusters * cluster);
}

uint32_t GetFolderSize(const CTextBuf& folder)
{
    if (!FolderExists(folder))
        return 0;
    uint64_t sum = 0;
    WalkFolder(folder, CTextBuf(""), AddFileSize, 0,
               static_cast<int>(reinterpret_cast<intptr_t>(&sum)), WALK_NOFOLDERS);
    return Cut32(sum);
}

uint32_t GetFreeDiskSpace(const CTextBuf& driveName)
{
    if (!DriveExists(driveName))
        return 0;
    OsDiskSpace space;
    CTextBuf root = driveName + "/";
    if (OsGetDiskSpace(Text(root), &space) != OS_OK)
        return 1;
    uint64_t cluster = static_cast<uint64_t>(space.sectorsPerCluster) * space.bytesPerSector;
    if (cluster == 0 || space.freeClusters == 0)
        return 0;
    if (cluster > kAllBits / space.freeClusters)
        return kAllBits;
    return static_cast<uint32_t>(cluster * space.freeClusters);
}

// ---------------------------------------------------------------------------
// Attributes

int ClearFileStatus(const CTextBuf& path, int resetTimes)
{
    CTextBuf entry = StripTrailingSlash(path);
    uint32_t a;
    if (OsGetAttributes(Text(entry), &a) != OS_OK)
        return 0;
    if ((a & OS_ATTR_DIRECTORY) && resetTimes) {
        const uint64_t zero = 0;
        if (OsSetFileTimes(Text(entry), &zero, &zero, &zero) != OS_OK)
            return 0;
    }
    return OsSetAttributes(Text(entry), 0) == OS_OK;
}

int ClearFileStatusIfExists(const CTextBuf& filePath)
{
    return FileExists(filePath) ? ClearFileStatus(filePath, 0) : 1;
}

int ClearFolderStatusIfExists(const CTextBuf& folder)
{
    return FolderExists(EnsureTrailingSlash(folder)) ? ClearFileStatus(folder, 0) : 1;
}

// ---------------------------------------------------------------------------
// Removing and listing

int RemovePath(const CTextBuf& path)
{
    if (FileExists(path))
        return DeleteFile(path);
    CTextBuf folder = EnsureTrailingSlash(path);
    if (FolderExists(folder))
        return DeleteFolderTree(folder);
    return FT_ERR_NOSUCHPATH;
}

int ListFolder(const CTextBuf& folder, CTextBufArray& out)
{
    return WalkFolder(folder, CTextBuf(""), AddFilePath, 0,
                      static_cast<int>(reinterpret_cast<intptr_t>(&out)),
                      WALK_NOFOLDERS | WALK_NOSUBFOLDERS);
}
