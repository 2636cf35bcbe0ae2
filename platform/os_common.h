// What the two implementations of the file-system seam share: the table of
// system calls by name (each implementation fills its own) and the record of
// the last failure.
#pragma once

#include <cstdint>

#include "platform/os.h"

struct OsCallEntry {
    const char* name;
    OsSystemCall current;
    OsSystemCall original;
};

// The implementation's table and its length.
OsCallEntry* OsPlatformCalls(int* count);

// Records a failure of api on path with the raw error; returns code.
int OsRecordFailure(int code, uint32_t raw, const char* api, const char* path, int line);
