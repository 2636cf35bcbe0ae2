/*
 * Keeps the seam's one last-failure record and finds system calls by name in the table that
 * OsPlatformCalls supplies. Replacing a call changes only the entry's current pointer, so the
 * original stays at hand for restoring.
 */
#include "platform/os_common.h"

#include <cstring>

namespace {
OsFailure g_failure = {OS_OK, 0, "", 0, {0}};
} // namespace

int OsRecordFailure(int code, uint32_t raw, const char* api, const char* path, int line)
{
    g_failure.code = code;
    g_failure.rawError = raw;
    // Only the pointer is kept, so api must outlive the record; a string literal does.
    g_failure.api = api;
    g_failure.line = line;
    const char* p = path ? path : "";
    size_t n = std::strlen(p);
    // A path of 260 or more characters is cut to 259, leaving a byte for the NUL.
    if (n >= sizeof(g_failure.path))
        n = sizeof(g_failure.path) - 1;
    std::memcpy(g_failure.path, p, n);
    g_failure.path[n] = 0;
    return code;
}

const OsFailure* OsGetLastFailure() { return &g_failure; }

void OsClearLastFailure() { OsRecordFailure(OS_OK, 0, "", "", 0); }

int OsSetSystemCall(const char* name, OsSystemCall call)
{
    int count = 0;
    OsCallEntry* calls = OsPlatformCalls(&count);
    for (int i = 0; i < count; ++i) {
        if (name && std::strcmp(name, calls[i].name) == 0) {
            calls[i].current = call ? call : calls[i].original;
            return OS_OK;
        }
    }
    return OS_ERR_NOTFOUND;
}

OsSystemCall OsGetSystemCall(const char* name)
{
    int count = 0;
    OsCallEntry* calls = OsPlatformCalls(&count);
    for (int i = 0; i < count; ++i) {
        if (name && std::strcmp(name, calls[i].name) == 0)
            return calls[i].current;
    }
    return nullptr;
}

const char* OsNextSystemCall(const char* name)
{
    int count = 0;
    OsCallEntry* calls = OsPlatformCalls(&count);
    if (!name)
        return count ? calls[0].name : nullptr;
    // Stops before the last entry, so the last name, like an unknown one, gives NULL.
    for (int i = 0; i + 1 < count; ++i) {
        if (std::strcmp(name, calls[i].name) == 0)
            return calls[i + 1].name;
    }
    return nullptr;
}
