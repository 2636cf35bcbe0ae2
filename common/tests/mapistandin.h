// The test tree's stand-in for the mail library "mapi32.dll": it records the
// arguments of the last MAPISendDocuments call and answers what the test set.
// A test keeps the stand-in loaded (LoadLibrary from its own folder) while
// the code under test loads and frees it, and reads the record through the
// two functions below.
#pragma once

#include <cstdint>

struct MapiStandInRecord {
    int32_t calls;        // MAPISendDocuments calls since the last reset
    uint32_t uiParam;
    uint32_t reserved;
    char delimiter[16];
    char filePaths[1024];
    char fileNames[1024];
};

// Exported by the stand-in (undecorated, cdecl).
typedef MapiStandInRecord* (*MapiStandInRecordFunction)();
// Empties the record; answer becomes what MAPISendDocuments returns.
typedef void (*MapiStandInResetFunction)(uint32_t answer);
