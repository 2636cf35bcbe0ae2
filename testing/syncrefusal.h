// While one of these lives, the file-system seam's request to put a file's
// data on the disk fails (fsync, FlushFileBuffers), as on a failing device.
#pragma once

#include <cerrno>

#include "platform/os.h"

#if defined(_WIN32)
#include "platform/win32.h"
#endif

class CSyncRefusal {
public:
    CSyncRefusal() : m_ok(OsSetSystemCall(kCall, reinterpret_cast<OsSystemCall>(&Refuse)) == OS_OK) {}
    ~CSyncRefusal() { OsSetSystemCall(kCall, nullptr); }
    CSyncRefusal(const CSyncRefusal&) = delete;
    CSyncRefusal& operator=(const CSyncRefusal&) = delete;
    bool Ok() const { return m_ok; }

private:
#if defined(_WIN32)
    static constexpr const char* kCall = "FlushFileBuffers";
    static BOOL WINAPI Refuse(HANDLE)
    {
        ::SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
#else
    static constexpr const char* kCall = "fsync";
    static int Refuse(int)
    {
        errno = EIO;
        return -1;
    }
#endif
    bool m_ok;
};
