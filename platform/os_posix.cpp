// The operating-system seam on POSIX (see os.h): the host tree's file system
// in place of Win32's. Every system call goes through the table below, so
// tests can replace one of them.
//
// 64-bit file offsets, inode numbers and times even in the i386 build, so
// that readdir works on any file system and times after 2038 fit.
#define _FILE_OFFSET_BITS 64
// glibc accepts 64-bit times only together with 64-bit file offsets, and both macros must stand
// before the first system header to affect struct stat and the calls.
#define _TIME_BITS 64

#include "platform/os.h"
#include "platform/os_common.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

namespace {

// ---------------------------------------------------------------------------
// The system calls, by name. OS_CALL(i, type) is entry i in its own type.

#define OS_ENTRY(fn) {#fn, reinterpret_cast<OsSystemCall>(&::fn), reinterpret_cast<OsSystemCall>(&::fn)}

// The OS_CALL macros below reach entries by position, so an entry inserted or moved here needs its
// index changed there too; otherwise a call would run through the wrong function type. Both
// pointers start at the real function.
OsCallEntry g_calls[] = {
    OS_ENTRY(stat),      // 0
    OS_ENTRY(lstat),     // 1
    OS_ENTRY(open),      // 2
    OS_ENTRY(close),     // 3
    OS_ENTRY(fstat),     // 4
    OS_ENTRY(statx),     // 5
    OS_ENTRY(utimensat), // 6
    OS_ENTRY(chmod),     // 7
    OS_ENTRY(opendir),   // 8
    OS_ENTRY(readdir),   // 9
    OS_ENTRY(closedir),  // 10
    OS_ENTRY(mkdir),     // 11
    OS_ENTRY(rmdir),     // 12
    OS_ENTRY(unlink),    // 13
    OS_ENTRY(rename),    // 14
    OS_ENTRY(statvfs),   // 15
    OS_ENTRY(fopen),     // 16
    OS_ENTRY(fsync),     // 17
    OS_ENTRY(fread),     // 18
    OS_ENTRY(fwrite),    // 19
    OS_ENTRY(fseeko),    // 20
    OS_ENTRY(ftello),    // 21
    OS_ENTRY(fclose),    // 22
};

#undef OS_ENTRY

// Reads current at each use, so a replacement takes effect from the next call on.
#define OS_CALL(i, type) (reinterpret_cast<type>(g_calls[i].current))

#define osStat OS_CALL(0, int (*)(const char*, struct stat*))
#define osLstat OS_CALL(1, int (*)(const char*, struct stat*))
#define osOpen OS_CALL(2, int (*)(const char*, int, ...))
#define osClose OS_CALL(3, int (*)(int))
#define osFstat OS_CALL(4, int (*)(int, struct stat*))
#define osStatx OS_CALL(5, int (*)(int, const char*, int, unsigned int, struct statx*))
#define osUtimensat OS_CALL(6, int (*)(int, const char*, const struct timespec*, int))
#define osChmod OS_CALL(7, int (*)(const char*, mode_t))
#define osOpendir OS_CALL(8, DIR* (*)(const char*))
#define osReaddir OS_CALL(9, struct dirent* (*)(DIR*))
#define osClosedir OS_CALL(10, int (*)(DIR*))
#define osMkdir OS_CALL(11, int (*)(const char*, mode_t))
#define osRmdir OS_CALL(12, int (*)(const char*))
#define osUnlink OS_CALL(13, int (*)(const char*))
#define osRename OS_CALL(14, int (*)(const char*, const char*))
#define osStatvfs OS_CALL(15, int (*)(const char*, struct statvfs*))
#define osFopen OS_CALL(16, FILE* (*)(const char*, const char*))
#define osFsync OS_CALL(17, int (*)(int))
#define osFread OS_CALL(18, size_t (*)(void*, size_t, size_t, FILE*))
#define osFwrite OS_CALL(19, size_t (*)(const void*, size_t, size_t, FILE*))
#define osFseeko OS_CALL(20, int (*)(FILE*, off_t, int))
#define osFtello OS_CALL(21, off_t (*)(FILE*))
#define osFclose OS_CALL(22, int (*)(FILE*))

const int kCallCount = static_cast<int>(sizeof(g_calls) / sizeof(g_calls[0]));

// ---------------------------------------------------------------------------
// Errors

int MapError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return OS_ERR_NOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return OS_ERR_ACCESS;
    case EBUSY:
    case ETXTBSY:
        return OS_ERR_SHARING;
    case EEXIST:
        return OS_ERR_EXISTS;
    case ENOTEMPTY:
        return OS_ERR_NOTEMPTY;
    case EINVAL:
    case ENAMETOOLONG:
    case ELOOP:
    case EOVERFLOW:
        return OS_ERR_INVALID;
    case ENOMEM:
        return OS_ERR_NOMEM;
    default:
        return OS_ERR_IO;
    }
}

// Records a failure of api on path with the raw error and returns its code.
int RecordFailure(int code, int raw, const char* api, const char* path, int line)
{
    return OsRecordFailure(code, static_cast<uint32_t>(raw), api, path, line);
}

// The failure of the system call just made: maps errno.
int FailAt(const char* api, const char* path, int line)
{
    // errno is copied before anything else runs, since later library calls may overwrite it.
    int raw = errno;
    return RecordFailure(MapError(raw), raw, api, path, line);
}

#define OS_FAIL(api, path) FailAt(api, path, __LINE__)

// Unix time (seconds, nanoseconds) -> FILETIME; times before 1601 give 0.
uint64_t ToFileTime(int64_t seconds, long nanoseconds)
{
    if (seconds < -OS_FILETIME_UNIX_EPOCH_SECONDS)
        return 0;
    // The sum cannot be negative here, so the cast is exact: Unix second 0 with 1500 nanoseconds
    // becomes 11644473600 seconds, and the result is 116444736000000015.
    uint64_t s = static_cast<uint64_t>(seconds + OS_FILETIME_UNIX_EPOCH_SECONDS);
    return s * OS_FILETIME_UNITS_PER_SECOND + static_cast<uint64_t>(nanoseconds / 100);
}

// FILETIME -> Unix time; false when time_t cannot hold it.
bool FromFileTime(uint64_t value, struct timespec* ts)
{
    const uint64_t units = static_cast<uint64_t>(OS_FILETIME_UNITS_PER_SECOND);
    int64_t seconds = static_cast<int64_t>(value / units) - OS_FILETIME_UNIX_EPOCH_SECONDS;
    if (sizeof(time_t) < sizeof(int64_t) &&
        (seconds > INT32_MAX || seconds < INT32_MIN))
        return false;
    ts->tv_sec = static_cast<time_t>(seconds);
    // The remainder counts up from the whole second, so tv_nsec stays in 0 to 999999900 even
    // before 1970: FILETIME 116444735999999999 gives second -1 and 999999900 nanoseconds.
    ts->tv_nsec = static_cast<long>((value % units) * 100);
    return true;
}

// The last component of path ignoring trailing '/', for the hidden bit.
bool HasHiddenName(const char* path)
{
    size_t end = std::strlen(path);
    // Stops at one character so that "/" is not reduced to nothing. For "a/.git/" end becomes 6
    // and start 2, leaving the four characters ".git".
    while (end > 1 && path[end - 1] == '/')
        --end;
    size_t start = end;
    while (start > 0 && path[start - 1] != '/')
        --start;
    size_t n = end - start;
    if (n == 0 || path[start] != '.')
        return false;
    return !(n == 1 || (n == 2 && path[start + 1] == '.'));
}

// Attribute bits of the entry at path; an OS_ code.
int AttributesOf(const char* path, uint32_t* attributes)
{
    *attributes = 0;
    struct stat st;
    // lstat looks at the entry itself, so a link is recognized before stat replaces st with its
    // target. The folder and read-only bits then describe the target, while the hidden bit comes
    // from the link's own name.
    if (osLstat(path, &st) != 0)
        return OS_FAIL("lstat", path);
    uint32_t a = 0;
    if (S_ISLNK(st.st_mode)) {
        a |= OS_ATTR_REPARSEPOINT;
        struct stat target;
        if (osStat(path, &target) == 0)
            st = target; // a dangling link stays a file entry
        else
            st.st_mode = S_IFREG | S_IWUSR;
    }
    if (S_ISDIR(st.st_mode))
        a |= OS_ATTR_DIRECTORY;
    else if (!(st.st_mode & S_IWUSR))
        a |= OS_ATTR_READONLY;
    if (HasHiddenName(path))
        a |= OS_ATTR_HIDDEN;
    *attributes = a ? a : OS_ATTR_NORMAL;
    return OS_OK;
}

} // namespace

// State of one enumeration: OsFindFirst creates it, OsFindClose closes dir and deletes it. folder
// is kept because readdir gives bare names, while reading attributes needs full paths.
struct OsFind {
    DIR* dir;
    std::string folder; // ends in '/'
};

namespace {

int ReadEntry(OsFind* find, OsFindData* data)
{
    // readdir returns NULL both at the end and on an error, and sets errno only for the error, so
    // errno must be cleared first.
    errno = 0;
    struct dirent* e = osReaddir(find->dir);
    if (!e) {
        if (errno == 0)
            return OS_ERR_NOMORE;
        return OS_FAIL("readdir", find->folder.c_str());
    }
    size_t n = ::strnlen(e->d_name, sizeof(data->name) - 1);
    std::memcpy(data->name, e->d_name, n);
    data->name[n] = 0;
    if (std::strcmp(data->name, ".") == 0 || std::strcmp(data->name, "..") == 0) {
        data->attributes = OS_ATTR_DIRECTORY;
        return OS_OK;
    }
    std::string path = find->folder + data->name;
    if (AttributesOf(path.c_str(), &data->attributes) != OS_OK)
        data->attributes = OS_ATTR_NORMAL; // gone since it was listed
    return OS_OK;
}

} // namespace

int OsGetAttributes(const char* path, uint32_t* attributes)
{
    return AttributesOf(path, attributes);
}

int OsSetAttributes(const char* path, uint32_t attributes)
{
    struct stat st;
    if (osStat(path, &st) != 0)
        return OS_FAIL("stat", path);
    if (S_ISDIR(st.st_mode))
        return OS_OK; // a folder's read-only bit is not stored here
    // Drops the file type and keeps the permission, set-id and sticky bits. With mode 0644,
    // READONLY gives 0444; without it, 0444 gives 0644, so write bits of group and others do not
    // come back.
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = mode;
    if (attributes & OS_ATTR_READONLY)
        wanted &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        wanted |= S_IWUSR;
    // An unchanged mode skips chmod, which could fail for a file the caller does not own.
    if (wanted != mode && osChmod(path, wanted) != 0)
        return OS_FAIL("chmod", path);
    return OS_OK;
}

int OsGetFileTimes(const char* path, OsFileTimes* times)
{
    std::memset(times, 0, sizeof(*times));
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs
    // started meanwhile.
    int fd = osOpen(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return OS_FAIL("open", path);
    struct stat st;
    int rc = OS_OK;
    if (osFstat(fd, &st) == 0) {
        times->lastAccess = ToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
        times->lastWrite = ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        // Stands as the creation time unless statx succeeds and its mask says that a birth time
        // was supplied; a statx failure is not reported.
        times->creation = times->lastWrite;
        struct statx sx;
        if (osStatx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
            times->creation = ToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    } else {
        rc = OS_FAIL("fstat", path);
    }
    osClose(fd);
    return rc;
}

int OsSetFileTimes(const char* path, const uint64_t* creation, const uint64_t* lastAccess,
                   const uint64_t* lastWrite)
{
    (void)creation; // not settable on POSIX
    // ts[0] is the access time and ts[1] the write time, the order utimensat expects. UTIME_OMIT
    // makes it leave a time alone, so only times passed in are overwritten.
    struct timespec ts[2];
    ts[0].tv_sec = 0;
    ts[0].tv_nsec = UTIME_OMIT;
    ts[1] = ts[0];
    // Both values are converted before the system call, so one that does not fit leaves the file
    // unchanged. No call has failed yet, so EOVERFLOW is supplied as the raw error.
    if ((lastAccess && !FromFileTime(*lastAccess, &ts[0])) ||
        (lastWrite && !FromFileTime(*lastWrite, &ts[1])))
        return RecordFailure(OS_ERR_INVALID, EOVERFLOW, "utimensat", path, __LINE__);
    if (!lastAccess && !lastWrite) {
        // Nothing to change, but the file must exist as on Win32.
        struct stat st;
        if (osStat(path, &st) != 0)
            return OS_FAIL("stat", path);
        return OS_OK;
    }
    if (osUtimensat(AT_FDCWD, path, ts, 0) != 0)
        return OS_FAIL("utimensat", path);
    return OS_OK;
}

int OsFindFirst(const char* folder, OsFind** find, OsFindData* data)
{
    *find = nullptr;
    OsFind* f = new (std::nothrow) OsFind;
    if (!f)
        return RecordFailure(OS_ERR_NOMEM, ENOMEM, "", folder, __LINE__);
    f->folder = folder;
    // ReadEntry appends names directly, so the separator is added once here: "/tmp" becomes
    // "/tmp/", and "/" stays as it is.
    if (!f->folder.empty() && f->folder.back() != '/')
        f->folder += '/';
    f->dir = osOpendir(folder);
    if (!f->dir) {
        int rc = OS_FAIL("opendir", folder);
        delete f;
        return rc;
    }
    int rc = ReadEntry(f, data);
    // The caller's pointer is still NULL here, so it has nothing to close and both resources are
    // released at once.
    if (rc != OS_OK) {
        osClosedir(f->dir);
        delete f;
        return rc;
    }
    *find = f;
    return OS_OK;
}

int OsFindNext(OsFind* find, OsFindData* data)
{
    return ReadEntry(find, data);
}

void OsFindClose(OsFind* find)
{
    if (!find)
        return;
    osClosedir(find->dir);
    delete find;
}

int OsCreateFolder(const char* path)
{
    if (osMkdir(path, 0777) != 0)
        return OS_FAIL("mkdir", path);
    return OS_OK;
}

int OsRemoveFolder(const char* path)
{
    struct stat st;
    // rmdir refuses a symbolic link, even one to a folder, so the entry's own type decides which
    // call removes it.
    if (osLstat(path, &st) != 0)
        return OS_FAIL("lstat", path);
    if (S_ISLNK(st.st_mode)) {
        // The link goes, never what it points to.
        if (osUnlink(path) != 0)
            return OS_FAIL("unlink", path);
        return OS_OK;
    }
    if (osRmdir(path) != 0) {
        int raw = errno;
        // Some systems answer EEXIST for a folder that is not empty.
        int code = raw == EEXIST ? OS_ERR_NOTEMPTY : MapError(raw);
        return RecordFailure(code, raw, "rmdir", path, __LINE__);
    }
    return OS_OK;
}

int OsDeleteFile(const char* path)
{
    if (osUnlink(path) != 0)
        return OS_FAIL("unlink", path);
    return OS_OK;
}

int OsRename(const char* from, const char* to)
{
    struct stat st;
    // POSIX rename replaces an existing file silently, so an entry at to, even a dangling link,
    // ends the call first. When lstat fails for whatever reason, rename runs and reports its own
    // error.
    if (osLstat(to, &st) == 0)
        return RecordFailure(OS_ERR_EXISTS, EEXIST, "rename", from, __LINE__);
    if (osRename(from, to) != 0)
        return OS_FAIL("rename", from);
    return OS_OK;
}

int OsFindEntry(const char* path, uint32_t* attributes, uint64_t* size)
{
    *size = 0;
    int rc = AttributesOf(path, attributes);
    if (rc != OS_OK)
        return rc;
    struct stat st;
    // The size stays 0 for a dangling link, a device or a pipe as well; a link to a regular file
    // gets the target's size, because stat follows it.
    if (!(*attributes & OS_ATTR_DIRECTORY) && osStat(path, &st) == 0 && S_ISREG(st.st_mode))
        *size = static_cast<uint64_t>(st.st_size);
    return OS_OK;
}

namespace {

uint32_t Cut32(uint64_t n)
{
    return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

} // namespace

int OsGetDiskSpace(const char* root, OsDiskSpace* space)
{
    std::memset(space, 0, sizeof(*space));
    struct statvfs vfs;
    if (osStatvfs(root, &vfs) != 0)
        return OS_FAIL("statvfs", root);
    // f_blocks and f_bavail are counted in f_frsize units, so that is the cluster size; f_bsize
    // stands in when it is 0. With 4096 and f_bavail 1000, the caller has 4096000 bytes free.
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    space->sectorsPerCluster = 1;
    space->bytesPerSector = Cut32(unit);
    space->freeClusters = Cut32(vfs.f_bavail);
    space->totalClusters = Cut32(vfs.f_blocks);
    return OS_OK;
}

int OsOpenStream(const char* path, const char* mode, FILE** stream)
{
    *stream = osFopen(path, mode);
    if (!*stream)
        return OS_FAIL("fopen", path);
    return OS_OK;
}

int OsSyncStream(FILE* stream)
{
    // fsync covers only data the system already has, so the C buffer must be flushed first. fflush
    // is not in the table and cannot be replaced by name.
    if (std::fflush(stream) != 0)
        return OS_FAIL("fflush", "");
    if (osFsync(fileno(stream)) != 0)
        return OS_FAIL("fsync", "");
    return OS_OK;
}

namespace {

// A stream call that failed: errno, or EIO when the call set none.
int FailStream(const char* api, int line)
{
    // The stream functions clear errno before their call, so a nonzero value here does not stem
    // from an earlier one.
    int raw = errno ? errno : EIO;
    return RecordFailure(MapError(raw), raw, api, "", line);
}

} // namespace

int OsReadStream(FILE* stream, void* buffer, size_t size, size_t* got)
{
    errno = 0;
    *got = osFread(buffer, 1, size, stream);
    // A short count passes only at the end of the file with no error flag set: 100 bytes asked of
    // a file with 30 left give OS_OK and a count of 30.
    if (*got == size || (std::feof(stream) && !std::ferror(stream)))
        return OS_OK;
    return FailStream("fread", __LINE__);
}

int OsWriteStream(FILE* stream, const void* buffer, size_t size)
{
    errno = 0;
    if (osFwrite(buffer, 1, size, stream) == size)
        return OS_OK;
    return FailStream("fwrite", __LINE__);
}

int OsSeekStream(FILE* stream, int64_t offset, int origin)
{
    errno = 0;
    if (osFseeko(stream, static_cast<off_t>(offset), origin) == 0)
        return OS_OK;
    return FailStream("fseeko", __LINE__);
}

int OsTellStream(FILE* stream, int64_t* position)
{
    errno = 0;
    const off_t at = osFtello(stream);
    *position = static_cast<int64_t>(at);
    if (at >= 0)
        return OS_OK;
    *position = -1;
    return FailStream("ftello", __LINE__);
}

int OsCloseStream(FILE* stream)
{
    if (!stream)
        return OS_OK;
    errno = 0;
    // fclose writes out what is still buffered, so a full disk may show up only here; the stream
    // must not be used again even after a failure.
    if (osFclose(stream) == 0)
        return OS_OK;
    return FailStream("fclose", __LINE__);
}

uint32_t OsGetDriveType(const char* root)
{
    struct stat st;
    // stat follows links, so a link to a folder counts as fixed too; a failure here is not
    // recorded.
    if (osStat(root, &st) == 0 && S_ISDIR(st.st_mode))
        return OS_DRIVE_FIXED;
    return OS_DRIVE_NO_ROOT_DIR;
}

OsCallEntry* OsPlatformCalls(int* count)
{
    *count = kCallCount;
    return g_calls;
}
