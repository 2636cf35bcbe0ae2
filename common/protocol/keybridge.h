// The protocol of the Keybridge module: the command and keys of
// KeybridgeObject, the key-exchange wizard. The password manager window
// hands it its in-memory database and takes it back. The module and every
// caller (CKeybridgeClient in common/clients.h) include this header.
#pragma once

#include <cstdint>

// ---- KeybridgeObject -----------------------------------------------------------

enum : uint32_t {
    KEYBRIDGECMD_RUN = 100, // 100; result 100 the database after the wizard; 0, also when cancelled
};

enum : uint16_t {
    KEYBRIDGEKEY_DATABASE = 100, // 2 list: the VaultDatabase (input and result)
};

enum : uint32_t {
    KEYBRIDGERESULT_OK = 0,
    KEYBRIDGERESULT_NOMODULE = 10, // the support, random or key-agreement object cannot be created,
                                   // or a client of the wizard at run time
    KEYBRIDGERESULT_NORESDLL = 20, // the language library is missing
};

// The bytes the carriers of an exchange hide.
enum : uint32_t {
    KEYBRIDGE_PUBLICBYTES = 256,  // a request: the initiator's public value
    KEYBRIDGE_ANSWERBYTES = 260,  // an answer: the responder's public value, then the check
    KEYBRIDGE_SECRETBYTES = 256,  // each side's own secret
};
