// The protocol of the Phrasebox module: the commands and parameter keys of
// PhraseboxObject, the password dialogs. The module and every caller
// (CPhraseboxClient) include this header. Beside each key: the value type
// code and what the value is.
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
    PHRASEBOXKEY_PASSWORD = 100, // result, 110 text: the password, only after OK
    PHRASEBOXKEY_PROMPT = 200,   // 110 text: the prompt ("" keeps the dialog's own)
    PHRASEBOXKEY_LOOKUP = 300,   // 40 32-bit: 1 shows the look-up button
};
