// The operating-system seam: every file-system service the portable code may
// use, and nothing else. The portable code never includes windows.h or a
// POSIX header for these; it calls the functions below, and each platform
// supplies one implementation file (os_win32.cpp, os_posix.cpp).
//
// Paths: the suite's internal form ('/' separators). Each implementation
// turns a path into the system's form at the system call itself, so callers
// never convert: Win32 turns every '/' into '\' (and so accepts '\' too);
// on POSIX the internal form is the system's form.
//
// Results: every function returns one of the OS_ codes below. The
// implementation maps the system's own error (GetLastError, errno) to that
// small set, and records the raw error, the system call, the path and the
// source line in the last-failure record (OsGetLastFailure).
//
// System calls: each implementation reaches the system through a named table
// of function pointers. A test may replace one entry by name to inject a
// failure (OsSetSystemCall) and must restore it afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Result codes of the seam.
enum : int {
    OS_OK = 0,
    OS_ERR_NOTFOUND = 1,  // no such file or folder, or a part of the path is missing
    OS_ERR_ACCESS = 2,    // access denied, read-only, write-protected
    OS_ERR_SHARING = 3,   // in use: a sharing or lock violation
    OS_ERR_EXISTS = 4,    // the entry exists already
    OS_ERR_NOTEMPTY = 5,  // the folder is not empty
    OS_ERR_NOMORE = 6,    // the enumeration has no more entries
    OS_ERR_INVALID = 7,   // bad name, bad argument, name too long
    OS_ERR_NOMEM = 8,     // out of memory
    OS_ERR_IO = 9,        // any other failure
};

// Attribute bits; the values are the Win32 ones. The POSIX implementation
// derives them: READONLY for a file without its owner's write bit, HIDDEN for
// a name that begins with '.', DIRECTORY for a folder (also a link to one),
// REPARSEPOINT for a symbolic link; SYSTEM and ARCHIVE are not stored there
// and never reported.
enum : uint32_t {
    OS_ATTR_READONLY = 0x01,
    OS_ATTR_HIDDEN = 0x02,
    OS_ATTR_SYSTEM = 0x04,
    OS_ATTR_DIRECTORY = 0x10,
    OS_ATTR_ARCHIVE = 0x20,
    OS_ATTR_NORMAL = 0x80,        // reported alone when no other bit is set
    OS_ATTR_REPARSEPOINT = 0x400, // junction or symbolic link
};

// Drive types; the values are those of the Win32 GetDriveType.
enum : uint32_t {
    OS_DRIVE_UNKNOWN = 0,
    OS_DRIVE_NO_ROOT_DIR = 1,
    OS_DRIVE_REMOVABLE = 2,
    OS_DRIVE_FIXED = 3,
    OS_DRIVE_REMOTE = 4,
    OS_DRIVE_CDROM = 5,
    OS_DRIVE_RAMDISK = 6,
};

// The system's path length: the longest path a call takes is one character
// less (MAX_PATH of Windows, which counts the terminating NUL). Readers of
// stored names refuse longer paths before creating anything, in both trees.
enum : int { OS_MAX_PATH = 260 };

// The three times of a file, each a Windows FILETIME value: 100-nanosecond
// units since 1 January 1601 (UTC).
struct OsFileTimes {
    uint64_t creation;
    uint64_t lastAccess;
    uint64_t lastWrite;
};

// Seconds between 1601-01-01 and 1970-01-01, and FILETIME units per second.
const int64_t OS_FILETIME_UNIX_EPOCH_SECONDS = 11644473600LL;
const int64_t OS_FILETIME_UNITS_PER_SECOND = 10000000LL;

// One entry of a folder enumeration.
struct OsFindData {
    uint32_t attributes; // OS_ATTR_ bits
    char name[260];      // the entry's own name, NUL-terminated
};

// An open folder enumeration (owned by the implementation).
struct OsFind;

// The last failure the seam recorded. It stays until the next failure or
// OsClearLastFailure: a success does not clear it.
struct OsFailure {
    int code;            // OS_ code; OS_OK when nothing failed since the clear
    uint32_t rawError;   // GetLastError or errno as the system gave it
    const char* api;     // name of the system call, "" when none
    int line;            // source line of the implementation
    char path[260];      // the path of the call, cut to fit, NUL-terminated
};

// Attributes of the entry at path (a folder without its trailing separator,
// or a drive root).
// Returns OS_OK with *attributes set; on failure *attributes is 0 and the
// result is the mapped error (OS_ERR_NOTFOUND for a missing entry).
int OsGetAttributes(const char* path, uint32_t* attributes);

// Sets the READONLY, HIDDEN, SYSTEM and ARCHIVE bits of the entry at path to
// those of attributes (other bits are ignored). POSIX: only READONLY of a
// file is stored (clearing it gives the owner the write bit, setting it takes
// every write bit away); the rest, and every bit of a folder, is a no-op.
// Returns OS_OK, or the mapped error.
int OsSetAttributes(const char* path, uint32_t attributes);

// Opens the file at path for reading, shared with other readers and writers,
// and reads its three times. POSIX keeps no settable creation time: the birth
// time is reported where the file system has one, else the last write time.
// Returns OS_OK with *times set; on failure *times is zeroed and the result
// is the mapped error (OS_ERR_SHARING when another holder refuses sharing).
int OsGetFileTimes(const char* path, OsFileTimes* times);

// Sets the times of the file or folder at path; a NULL time is left as it
// is. POSIX cannot set a creation time and ignores it.
// Returns OS_OK, or the mapped error (also OS_ERR_INVALID for a time the
// system cannot represent).
int OsSetFileTimes(const char* path,
                   const uint64_t* creation,   // FILETIME, or NULL
                   const uint64_t* lastAccess, // FILETIME, or NULL
                   const uint64_t* lastWrite); // FILETIME, or NULL

// Starts enumerating every entry of folder ("." and ".." included where the
// system lists them), in the order the file system gives.
// Returns OS_OK with *find open and *data the first entry; on failure *find
// is NULL and the result is the mapped error (OS_ERR_NOMORE: no entries).
int OsFindFirst(const char* folder, OsFind** find, OsFindData* data);

// The next entry of an enumeration.
// Returns OS_OK with *data set, OS_ERR_NOMORE at the end, or the mapped error.
int OsFindNext(OsFind* find, OsFindData* data);

// Ends an enumeration; NULL is allowed.
void OsFindClose(OsFind* find);

// Creates one folder (its parent must exist). The path has no trailing
// separator. Returns OS_OK, or the mapped error (OS_ERR_EXISTS, ...).
int OsCreateFolder(const char* path);

// Removes an empty folder, or a junction or symbolic link to a folder (the
// link itself; its target is not touched). The path has no trailing
// separator. Returns OS_OK, or the mapped error (OS_ERR_NOTEMPTY, ...).
int OsRemoveFolder(const char* path);

// Deletes a file, or a symbolic link to a file (the link itself).
// Returns OS_OK, or the mapped error.
int OsDeleteFile(const char* path);

// Renames (moves) the file or folder at from to to, on the same volume. An
// existing entry at to is never replaced. A junction or symbolic link is
// renamed itself, not what it points to. POSIX: rename after a check that
// to is free (two callers racing for one name may both pass the check).
// Returns OS_OK, or the mapped error (OS_ERR_EXISTS when to exists,
// OS_ERR_NOTFOUND when from is missing, OS_ERR_SHARING when it is in use).
int OsRename(const char* from, const char* to);

// The entry a search for path itself finds (no wildcard is added): its
// attributes and its size in bytes (0 for a folder). A junction or symbolic
// link reports its own attributes, REPARSEPOINT among them; POSIX reports
// the size of what a link points to.
// Returns OS_OK with both set; on failure both are 0 and the result is the
// mapped error (OS_ERR_NOTFOUND for a missing entry).
int OsFindEntry(const char* path, uint32_t* attributes, uint64_t* size);

// Allocation units and space of the volume of a root path ("C:/"), in the
// form of the Win32 GetDiskFreeSpace. POSIX: one "sector" per cluster of
// the file system's fragment size; counts above 32 bits are cut to all bits
// set.
struct OsDiskSpace {
    uint32_t sectorsPerCluster;
    uint32_t bytesPerSector;
    uint32_t freeClusters;  // clusters free for the caller
    uint32_t totalClusters;
};

// Returns OS_OK with *space set; on failure *space is zeroed and the result
// is the mapped error.
int OsGetDiskSpace(const char* root, OsDiskSpace* space);

// Opens a C stream on the file at path with the fopen mode ("rb", "r+b",
// "wb", ...). Win32: the C run-time's shared-read-and-write sharing.
// Returns OS_OK with *stream open (the caller closes it with OsCloseStream); on
// failure *stream is NULL and the result is the mapped error.
int OsOpenStream(const char* path, const char* mode, FILE** stream);

// Writes the stream's buffers to the system and asks the system to put the
// file's data on the disk (fsync, FlushFileBuffers). OS_OK, or the mapped
// error of the step that failed.
int OsSyncStream(FILE* stream);

// The data of a file opened with OsOpenStream, through the C streams. A
// stream these functions failed on stays open: the caller still closes it.

// Reads up to size bytes. Returns OS_OK with *got == size, or fewer only
// when the file ends first; a read that stops short before the end of the
// file is a failure: the mapped error, with *got the bytes read before it.
int OsReadStream(FILE* stream, void* buffer, size_t size, size_t* got);

// Writes size bytes. Returns OS_OK when the stream took all of them, else
// the mapped error (also when it took only a part).
int OsWriteStream(FILE* stream, const void* buffer, size_t size);

// Moves to offset from origin (SEEK_SET, SEEK_CUR, SEEK_END), with 64-bit
// offsets in both trees. Returns OS_OK, or the mapped error (OS_ERR_INVALID
// for a position before the start).
int OsSeekStream(FILE* stream, int64_t offset, int origin);

// The stream's position. Returns OS_OK with *position set; on failure
// *position is -1 and the result is the mapped error.
int OsTellStream(FILE* stream, int64_t* position);

// Closes the stream (it is released even when this fails); NULL is allowed.
// Returns OS_OK, or the mapped error of writing out its last buffer.
int OsCloseStream(FILE* stream);

// Drive type (OS_DRIVE_) of the root path ("C:/"). POSIX has no drives: a
// path that names a folder is OS_DRIVE_FIXED, anything else
// OS_DRIVE_NO_ROOT_DIR.
uint32_t OsGetDriveType(const char* root);

// The last failure record; never NULL.
const OsFailure* OsGetLastFailure();
// Clears the last failure record (code OS_OK).
void OsClearLastFailure();

// Replaceable system calls. The pointer is stored as a generic function
// pointer and cast back to the call's own type when used: a replacement must
// have exactly the original's type (and calling convention on Win32).
typedef void (*OsSystemCall)(void);

// Replaces the system call of that name; NULL restores the original.
// Returns OS_OK, or OS_ERR_NOTFOUND when the table has no such name.
int OsSetSystemCall(const char* name, OsSystemCall call);
// The call currently in use under that name; NULL for an unknown name.
OsSystemCall OsGetSystemCall(const char* name);
// The name after name in the table (NULL: the first); NULL after the last.
const char* OsNextSystemCall(const char* name);
