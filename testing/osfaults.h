// Failures of the file-system seam on demand: while a COsFault lives, one
// system call of the seam's table (platform/os.h) fails the way a refusing
// system or a failing device would, with the cause the test names as a
// seam code (OS_ERR_ACCESS, OS_ERR_SHARING, ...). The raw error it sets is
// the system's own for that cause (errno on POSIX, GetLastError on Win32),
// so the seam's mapping is part of what a test sees.
//
//   COsFault refused(OsFault::Open, OS_ERR_ACCESS);   // every open refused
//   COsFault broken(OsFault::Read, OS_ERR_IO);        // reads stop half-way
//
// Kinds: Open (the stream open), Read (half of what is asked is read, then
// the device fails), Write (nothing is written), Seek, Tell, Move (rename
// of a file or folder), CreateFolder. `Calls()` counts the failed calls.
// Only one fault of a kind may live at a time; the call is restored when
// the fault goes.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/os.h"

#if defined(_WIN32)
#include "platform/win32.h"
#else
#include <sys/types.h>
#endif

namespace OsFault {
enum Kind { Open, Read, Write, Seek, Tell, Move, CreateFolder, KindCount };
} // namespace OsFault

class COsFault {
public:
    COsFault(OsFault::Kind kind, int cause) : m_kind(kind)
    {
        State().raw = RawError(cause);
        State().calls = 0;
        m_ok = OsSetSystemCall(Name(kind), Replacement(kind)) == OS_OK;
    }
    ~COsFault() { OsSetSystemCall(Name(m_kind), nullptr); }
    COsFault(const COsFault&) = delete;
    COsFault& operator=(const COsFault&) = delete;

    bool Ok() const { return m_ok; }
    static int Calls() { return State().calls; }

    // The system call each kind replaces in this tree.
    static const char* Name(OsFault::Kind kind)
    {
#if defined(_WIN32)
        static const char* const names[] = {"fopen",     "fread",     "fwrite",          "_fseeki64",
                                            "_ftelli64", "MoveFileA", "CreateDirectoryA"};
#else
        static const char* const names[] = {"fopen",  "fread",  "fwrite", "fseeko",
                                            "ftello", "rename", "mkdir"};
#endif
        return names[kind];
    }

    // The system's own error for a seam code.
    static uint32_t RawError(int cause)
    {
#if defined(_WIN32)
        switch (cause) {
        case OS_ERR_NOTFOUND: return ERROR_PATH_NOT_FOUND;
        case OS_ERR_ACCESS: return ERROR_ACCESS_DENIED;
        case OS_ERR_SHARING: return ERROR_SHARING_VIOLATION;
        case OS_ERR_EXISTS: return ERROR_ALREADY_EXISTS;
        case OS_ERR_INVALID: return ERROR_INVALID_PARAMETER;
        case OS_ERR_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        default: return ERROR_CRC; // a device that cannot read its data
        }
#else
        switch (cause) {
        case OS_ERR_NOTFOUND: return ENOENT;
        case OS_ERR_ACCESS: return EACCES;
        case OS_ERR_SHARING: return EBUSY;
        case OS_ERR_EXISTS: return EEXIST;
        case OS_ERR_INVALID: return EINVAL;
        case OS_ERR_NOMEM: return ENOMEM;
        default: return EIO;
        }
#endif
    }

private:
    struct Shared {
        uint32_t raw;
        int calls;
    };
    static Shared& State()
    {
        static Shared shared = {0, 0};
        return shared;
    }

    // Counts the call and sets the cause as the system would.
    static void Fail()
    {
        ++State().calls;
#if defined(_WIN32)
        ::SetLastError(State().raw);
        errno = EIO;
#else
        errno = static_cast<int>(State().raw);
#endif
    }

    static FILE* FailOpen(const char*, const char*)
    {
        Fail();
        return nullptr;
    }
    // Reads half of what is asked through the real call, then fails.
    static size_t FailRead(void* buffer, size_t size, size_t count, FILE* stream)
    {
        typedef size_t (*ReadCall)(void*, size_t, size_t, FILE*);
        const size_t half = count / 2;
        size_t got = 0;
        if (half)
            got = reinterpret_cast<ReadCall>(OriginalOf(OsFault::Read))(buffer, size, half, stream);
        Fail();
        return got;
    }
    static size_t FailWrite(const void*, size_t, size_t, FILE*)
    {
        Fail();
        return 0;
    }
    static int FailSeek(FILE*, int64_t, int)
    {
        Fail();
        return -1;
    }
    static int64_t FailTell(FILE*)
    {
        Fail();
        return -1;
    }
#if defined(_WIN32)
    static BOOL WINAPI FailMove(LPCSTR, LPCSTR)
    {
        Fail();
        return FALSE;
    }
    static BOOL WINAPI FailCreateFolder(LPCSTR, LPSECURITY_ATTRIBUTES)
    {
        Fail();
        return FALSE;
    }
#else
    static int FailMove(const char*, const char*)
    {
        Fail();
        return -1;
    }
    static int FailCreateFolder(const char*, mode_t)
    {
        Fail();
        return -1;
    }
#endif

    // The real call of a kind, taken from the table before its first fault.
    static OsSystemCall OriginalOf(OsFault::Kind kind)
    {
        static OsSystemCall originals[OsFault::KindCount] = {};
        if (!originals[kind])
            originals[kind] = OsGetSystemCall(Name(kind));
        return originals[kind];
    }

    static OsSystemCall Replacement(OsFault::Kind kind)
    {
        OriginalOf(kind); // taken while the real call is in place
        switch (kind) {
        case OsFault::Open: return reinterpret_cast<OsSystemCall>(&FailOpen);
        case OsFault::Read: return reinterpret_cast<OsSystemCall>(&FailRead);
        case OsFault::Write: return reinterpret_cast<OsSystemCall>(&FailWrite);
        case OsFault::Seek: return reinterpret_cast<OsSystemCall>(&FailSeek);
        case OsFault::Tell: return reinterpret_cast<OsSystemCall>(&FailTell);
        case OsFault::Move: return reinterpret_cast<OsSystemCall>(&FailMove);
        case OsFault::CreateFolder: return reinterpret_cast<OsSystemCall>(&FailCreateFolder);
        default: return nullptr;
        }
    }

    OsFault::Kind m_kind;
    bool m_ok;
};
