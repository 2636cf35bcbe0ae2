// Phrasebox: the password dialogs of the suite. Command numbers and parameter
// keys of PhraseboxObject (the callers' side is CPhraseboxClient in
// common/clients.h).
#pragma once

#include <cstdint>

// Commands. Both answer 0 in every case; a cancelled dialog is told only by
// the absence of key 100 in the results.
enum : uint32_t {
    PHRASEBOXCMD_ASKPASSWORD = 200, // the password entry dialog
    PHRASEBOXCMD_NEWPASSWORD = 300, // new password with confirmation and quality meter
};

// Keys.
enum : uint16_t {
    PHRASEBOXKEY_PASSWORD = 100, // result, text: the password, only after OK
    PHRASEBOXKEY_PROMPT = 200,   // text: the prompt ("" keeps the dialog's own)
    PHRASEBOXKEY_LOOKUP = 300,   // 32-bit: 1 shows the look-up button
};

// The registered window message the look-up button broadcasts; the main
// program answers it by showing the password manager.
#define PHRASEBOX_LOOKUP_MESSAGE "VaultbookShowMsg"
