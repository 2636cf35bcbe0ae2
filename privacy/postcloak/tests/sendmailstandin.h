// The test's stand-in for the mail library "mapi32.dll": it records the
// last MAPISendMail call and answers what the test set. A test keeps the
// stand-in loaded (LoadLibrary from its own folder) while the code under
// test loads and frees it, and reads the record through the two functions
// below.
#pragma once

#include <cstdint>

struct SendMailRecipient {
    uint32_t recipClass;
    char name[128];
    char address[128];
};

struct SendMailRecord {
    int32_t calls; // MAPISendMail calls since the last reset
    uint32_t session;
    uint32_t uiParam;
    uint32_t flags;
    char subject[512];
    char text[8192];
    uint32_t recipientCount;
    SendMailRecipient recipients[4];
};

// Exported by the stand-in (undecorated, cdecl).
typedef SendMailRecord* (*SendMailRecordFunction)();
// Empties the record; answer becomes what MAPISendMail returns.
typedef void (*SendMailResetFunction)(uint32_t answer);
