// The operating-system seam on Win32 (see os.h). Every system call goes
// through the table below, so tests can replace one of them.
#include "platform/win32.h"

#include "platform/os.h"

#include <io.h>

#include "platform/os_common.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// ---------------------------------------------------------------------------
// The system calls, by name. OS_CALL(i, type) is entry i in its own type.

#define OS_ENTRY(fn) {#fn, reinterpret_cast<OsSystemCall>(&::fn), reinterpret_cast<OsSystemCall>(&::fn)}

OsCallEntry g_calls[] = {
    OS_ENTRY(GetFileAttributesA),  // 0
    OS_ENTRY(SetFileAttributesA),  // 1
    OS_ENTRY(CreateFileA),         // 2
    OS_ENTRY(GetFileTime),         // 3
    OS_ENTRY(SetFileTime),         // 4
    OS_ENTRY(CloseHandle),         // 5
    OS_ENTRY(FindFirstFileA),      // 6
    OS_ENTRY(FindNextFileA),       // 7
    OS_ENTRY(FindClose),           // 8
    OS_ENTRY(CreateDirectoryA),    // 9
    OS_ENTRY(RemoveDirectoryA),    // 10
    OS_ENTRY(DeleteFileA),         // 11
    OS_ENTRY(GetDriveTypeA),       // 12
    OS_ENTRY(MoveFileA),           // 13
    OS_ENTRY(GetDiskFreeSpaceA),   // 14
    OS_ENTRY(fopen),               // 15
    OS_ENTRY(FlushFileBuffers),    // 16
    OS_ENTRY(fread),               // 17
    OS_ENTRY(fwrite),              // 18
    OS_ENTRY(_fseeki64),           // 19
    OS_ENTRY(_ftelli64),           // 20
    OS_ENTRY(fclose),              // 21
};

#undef OS_ENTRY

#define OS_CALL(i, type) (reinterpret_cast<type>(g_calls[i].current))

#define osGetFileAttributesA OS_CALL(0, DWORD(WINAPI*)(LPCSTR))
#define osSetFileAttributesA OS_CALL(1, BOOL(WINAPI*)(LPCSTR, DWORD))
#define osCreateFileA                                                                  \
    OS_CALL(2, HANDLE(WINAPI*)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, \
                               HANDLE))
#define osGetFileTime OS_CALL(3, BOOL(WINAPI*)(HANDLE, LPFILETIME, LPFILETIME, LPFILETIME))
#define osSetFileTime \
    OS_CALL(4, BOOL(WINAPI*)(HANDLE, const FILETIME*, const FILETIME*, const FILETIME*))
#define osCloseHandle OS_CALL(5, BOOL(WINAPI*)(HANDLE))
#define osFindFirstFileA OS_CALL(6, HANDLE(WINAPI*)(LPCSTR, LPWIN32_FIND_DATAA))
#define osFindNextFileA OS_CALL(7, BOOL(WINAPI*)(HANDLE, LPWIN32_FIND_DATAA))
#define osFindClose OS_CALL(8, BOOL(WINAPI*)(HANDLE))
#define osCreateDirectoryA OS_CALL(9, BOOL(WINAPI*)(LPCSTR, LPSECURITY_ATTRIBUTES))
#define osRemoveDirectoryA OS_CALL(10, BOOL(WINAPI*)(LPCSTR))
#define osDeleteFileA OS_CALL(11, BOOL(WINAPI*)(LPCSTR))
#define osGetDriveTypeA OS_CALL(12, UINT(WINAPI*)(LPCSTR))
#define osMoveFileA OS_CALL(13, BOOL(WINAPI*)(LPCSTR, LPCSTR))
#define osGetDiskFreeSpaceA OS_CALL(14, BOOL(WINAPI*)(LPCSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD))
#define osFopen OS_CALL(15, FILE* (*)(const char*, const char*))
#define osFlushFileBuffers OS_CALL(16, BOOL(WINAPI*)(HANDLE))
#define osFread OS_CALL(17, size_t (*)(void*, size_t, size_t, FILE*))
#define osFwrite OS_CALL(18, size_t (*)(const void*, size_t, size_t, FILE*))
#define osFseeki64 OS_CALL(19, int (*)(FILE*, __int64, int))
#define osFtelli64 OS_CALL(20, __int64 (*)(FILE*))
#define osFclose OS_CALL(21, int (*)(FILE*))

const int kCallCount = static_cast<int>(sizeof(g_calls) / sizeof(g_calls[0]));

// ---------------------------------------------------------------------------
// Errors

int MapError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:
        return OS_ERR_NOTFOUND;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return OS_ERR_ACCESS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return OS_ERR_SHARING;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return OS_ERR_EXISTS;
    case ERROR_DIR_NOT_EMPTY:
        return OS_ERR_NOTEMPTY;
    case ERROR_NO_MORE_FILES:
        return OS_ERR_NOMORE;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_NEGATIVE_SEEK:
        return OS_ERR_INVALID;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return OS_ERR_NOMEM;
    default:
        return OS_ERR_IO;
    }
}

// Records a failure of api on path with the raw error and returns its code.
int RecordFailure(int code, DWORD raw, const char* api, const char* path, int line)
{
    return OsRecordFailure(code, static_cast<uint32_t>(raw), api, path, line);
}

// The failure of the system call just made: maps GetLastError.
int FailAt(const char* api, const char* path, int line)
{
    DWORD raw = ::GetLastError();
    return RecordFailure(MapError(raw), raw, api, path, line);
}

#define OS_FAIL(api, path) FailAt(api, path, __LINE__)

// The system's form of a path: every '/' becomes '\'.
std::string Native(const char* path)
{
    std::string s(path ? path : "");
    for (char& c : s) {
        if (c == '/')
            c = '\\';
    }
    return s;
}

void ToFileTime(uint64_t value, FILETIME* ft)
{
    ft->dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    ft->dwHighDateTime = static_cast<DWORD>(value >> 32);
}

uint64_t FromFileTime(const FILETIME& ft)
{
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

void CopyFindData(const WIN32_FIND_DATAA& w, OsFindData* data)
{
    data->attributes = w.dwFileAttributes;
    size_t n = ::strnlen(w.cFileName, sizeof(w.cFileName));
    if (n >= sizeof(data->name))
        n = sizeof(data->name) - 1;
    std::memcpy(data->name, w.cFileName, n);
    data->name[n] = 0;
}

const DWORD kSettableAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

} // namespace

struct OsFind {
    HANDLE handle;
};

int OsGetAttributes(const char* path, uint32_t* attributes)
{
    *attributes = 0;
    std::string native = Native(path);
    DWORD a = osGetFileAttributesA(native.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return OS_FAIL("GetFileAttributesA", path);
    *attributes = a;
    return OS_OK;
}

int OsSetAttributes(const char* path, uint32_t attributes)
{
    std::string native = Native(path);
    DWORD old = osGetFileAttributesA(native.c_str());
    if (old == INVALID_FILE_ATTRIBUTES)
        return OS_FAIL("GetFileAttributesA", path);
    // Keeps the bits this call does not set (not content indexed, offline,
    // temporary); the folder bit and the reparse bit are not settable.
    const DWORD kept = FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE |
                       FILE_ATTRIBUTE_TEMPORARY;
    DWORD a = (old & kept) | (attributes & kSettableAttributes);
    if (a == 0)
        a = FILE_ATTRIBUTE_NORMAL;
    if (!osSetFileAttributesA(native.c_str(), a))
        return OS_FAIL("SetFileAttributesA", path);
    return OS_OK;
}

int OsGetFileTimes(const char* path, OsFileTimes* times)
{
    std::memset(times, 0, sizeof(*times));
    std::string native = Native(path);
    HANDLE h = osCreateFileA(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return OS_FAIL("CreateFileA", path);
    FILETIME c, a, w;
    int rc = OS_OK;
    if (osGetFileTime(h, &c, &a, &w)) {
        times->creation = FromFileTime(c);
        times->lastAccess = FromFileTime(a);
        times->lastWrite = FromFileTime(w);
    } else {
        rc = OS_FAIL("GetFileTime", path);
    }
    osCloseHandle(h);
    return rc;
}

int OsSetFileTimes(const char* path, const uint64_t* creation, const uint64_t* lastAccess,
                   const uint64_t* lastWrite)
{
    std::string native = Native(path);
    // Writing attributes only: a read-only file accepts this too. The backup
    // flag lets the call open a folder as well.
    HANDLE h = osCreateFileA(native.c_str(), FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return OS_FAIL("CreateFileA", path);
    FILETIME c, a, w;
    if (creation)
        ToFileTime(*creation, &c);
    if (lastAccess)
        ToFileTime(*lastAccess, &a);
    if (lastWrite)
        ToFileTime(*lastWrite, &w);
    int rc = OS_OK;
    if (!osSetFileTime(h, creation ? &c : nullptr, lastAccess ? &a : nullptr,
                       lastWrite ? &w : nullptr))
        rc = OS_FAIL("SetFileTime", path);
    osCloseHandle(h);
    return rc;
}

int OsFindFirst(const char* folder, OsFind** find, OsFindData* data)
{
    *find = nullptr;
    std::string pattern = Native(folder);
    if (!pattern.empty() && pattern.back() != '\\')
        pattern += '\\';
    pattern += "*.*";
    OsFind* f = static_cast<OsFind*>(std::malloc(sizeof(OsFind)));
    if (!f)
        return RecordFailure(OS_ERR_NOMEM, ERROR_NOT_ENOUGH_MEMORY, "", folder, __LINE__);
    WIN32_FIND_DATAA w;
    f->handle = osFindFirstFileA(pattern.c_str(), &w);
    if (f->handle == INVALID_HANDLE_VALUE) {
        DWORD raw = ::GetLastError();
        std::free(f);
        // A folder that exists but holds nothing (a drive root lists no "."
        // and ".."): no match, which is the end of the list, not a failure.
        if (raw == ERROR_FILE_NOT_FOUND || raw == ERROR_NO_MORE_FILES)
            return OS_ERR_NOMORE;
        return RecordFailure(MapError(raw), raw, "FindFirstFileA", folder, __LINE__);
    }
    CopyFindData(w, data);
    *find = f;
    return OS_OK;
}

int OsFindNext(OsFind* find, OsFindData* data)
{
    WIN32_FIND_DATAA w;
    if (!osFindNextFileA(find->handle, &w)) {
        DWORD raw = ::GetLastError();
        if (raw == ERROR_NO_MORE_FILES)
            return OS_ERR_NOMORE; // the normal end, not a failure
        return RecordFailure(MapError(raw), raw, "FindNextFileA", "", __LINE__);
    }
    CopyFindData(w, data);
    return OS_OK;
}

void OsFindClose(OsFind* find)
{
    if (!find)
        return;
    osFindClose(find->handle);
    std::free(find);
}

int OsCreateFolder(const char* path)
{
    std::string native = Native(path);
    if (!osCreateDirectoryA(native.c_str(), nullptr))
        return OS_FAIL("CreateDirectoryA", path);
    return OS_OK;
}

int OsRemoveFolder(const char* path)
{
    std::string native = Native(path);
    if (!osRemoveDirectoryA(native.c_str()))
        return OS_FAIL("RemoveDirectoryA", path);
    return OS_OK;
}

int OsDeleteFile(const char* path)
{
    std::string native = Native(path);
    if (!osDeleteFileA(native.c_str()))
        return OS_FAIL("DeleteFileA", path);
    return OS_OK;
}

int OsRename(const char* from, const char* to)
{
    std::string nativeFrom = Native(from);
    std::string nativeTo = Native(to);
    if (!osMoveFileA(nativeFrom.c_str(), nativeTo.c_str()))
        return OS_FAIL("MoveFileA", from);
    return OS_OK;
}

int OsFindEntry(const char* path, uint32_t* attributes, uint64_t* size)
{
    *attributes = 0;
    *size = 0;
    std::string native = Native(path);
    WIN32_FIND_DATAA w;
    HANDLE h = osFindFirstFileA(native.c_str(), &w);
    if (h == INVALID_HANDLE_VALUE)
        return OS_FAIL("FindFirstFileA", path);
    osFindClose(h);
    *attributes = w.dwFileAttributes;
    if (!(w.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        *size = (static_cast<uint64_t>(w.nFileSizeHigh) << 32) | w.nFileSizeLow;
    return OS_OK;
}

int OsGetDiskSpace(const char* root, OsDiskSpace* space)
{
    std::memset(space, 0, sizeof(*space));
    std::string native = Native(root);
    DWORD sectors = 0, bytes = 0, freeClusters = 0, total = 0;
    if (!osGetDiskFreeSpaceA(native.c_str(), &sectors, &bytes, &freeClusters, &total))
        return OS_FAIL("GetDiskFreeSpaceA", root);
    space->sectorsPerCluster = sectors;
    space->bytesPerSector = bytes;
    space->freeClusters = freeClusters;
    space->totalClusters = total;
    return OS_OK;
}

int OsOpenStream(const char* path, const char* mode, FILE** stream)
{
    std::string native = Native(path);
    // The run-time library leaves the system's error of its CreateFile; a
    // failure before that (a bad mode) leaves none.
    ::SetLastError(0);
    *stream = osFopen(native.c_str(), mode);
    if (!*stream) {
        DWORD raw = ::GetLastError();
        return RecordFailure(raw ? MapError(raw) : OS_ERR_INVALID, raw, "fopen", path, __LINE__);
    }
    return OS_OK;
}

int OsSyncStream(FILE* stream)
{
    if (std::fflush(stream) != 0)
        return RecordFailure(OS_ERR_IO, 0, "fflush", "", __LINE__);
    HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (file == INVALID_HANDLE_VALUE || !osFlushFileBuffers(file)) {
        DWORD raw = ::GetLastError();
        return RecordFailure(raw ? MapError(raw) : OS_ERR_IO, raw, "FlushFileBuffers", "", __LINE__);
    }
    return OS_OK;
}

namespace {

// A stream call that failed. The run-time library leaves the system's error
// of the read, write or seek it made; a failure of its own (a bad offset, a
// full disk it found itself) leaves only errno.
int FailStream(const char* api, int line)
{
    DWORD raw = ::GetLastError();
    if (raw)
        return RecordFailure(MapError(raw), raw, api, "", line);
    const int code = errno == EINVAL ? OS_ERR_INVALID : errno == EACCES ? OS_ERR_ACCESS : OS_ERR_IO;
    return RecordFailure(code, 0, api, "", line);
}

// Clears both error records before a stream call.
void ClearErrors()
{
    ::SetLastError(0);
    errno = 0;
}

} // namespace

int OsReadStream(FILE* stream, void* buffer, size_t size, size_t* got)
{
    ClearErrors();
    *got = osFread(buffer, 1, size, stream);
    if (*got == size || (std::feof(stream) && !std::ferror(stream)))
        return OS_OK;
    return FailStream("fread", __LINE__);
}

int OsWriteStream(FILE* stream, const void* buffer, size_t size)
{
    ClearErrors();
    if (osFwrite(buffer, 1, size, stream) == size)
        return OS_OK;
    return FailStream("fwrite", __LINE__);
}

int OsSeekStream(FILE* stream, int64_t offset, int origin)
{
    ClearErrors();
    if (osFseeki64(stream, offset, origin) == 0)
        return OS_OK;
    return FailStream("_fseeki64", __LINE__);
}

int OsTellStream(FILE* stream, int64_t* position)
{
    ClearErrors();
    const __int64 at = osFtelli64(stream);
    *position = at;
    if (at >= 0)
        return OS_OK;
    *position = -1;
    return FailStream("_ftelli64", __LINE__);
}

int OsCloseStream(FILE* stream)
{
    if (!stream)
        return OS_OK;
    ClearErrors();
    if (osFclose(stream) == 0)
        return OS_OK;
    return FailStream("fclose", __LINE__);
}

uint32_t OsGetDriveType(const char* root)
{
    std::string native = Native(root);
    return osGetDriveTypeA(native.c_str());
}

OsCallEntry* OsPlatformCalls(int* count)
{
    *count = kCallCount;
    return g_calls;
}
