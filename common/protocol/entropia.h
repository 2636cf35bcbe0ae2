// The protocol of the Entropia module: the commands, parameter keys and
// result codes of EntropiaObject (the random pool) and of
// PasswordGenerateUIObject (the password generator wizard). The module and
// every caller (CEntropiaClient, CPasswordGenerateUIClient) include this
// header. Beside each key: the value type code and what the value is.
#pragma once

#include <cstdint>

// ---- EntropiaObject -------------------------------------------------------------

enum : uint32_t {
    ENTROPIACMD_RESEED = 100,   // 101; 0, or 40 when the user cancelled the mouse dialog
    ENTROPIACMD_GETBYTES = 101, // 100; result key 0 the bytes
};

enum : uint16_t {
    ENTROPIAKEY_BYTES = 0,   // result, 1 blob: the random bytes
    ENTROPIAKEY_COUNT = 100, // 40 32-bit: how many bytes
    ENTROPIAKEY_MODE = 101,  // 10 byte: 1 the mouse dialog, 0 the system's source
};

// Values of ENTROPIAKEY_MODE.
enum : uint8_t { ENTROPIA_MODE_SYSTEM = 0, ENTROPIA_MODE_MOUSE = 1 };

// ---- PasswordGenerateUIObject ---------------------------------------------------

enum : uint32_t {
    PASSWORDGENERATEUICMD_RUN = 100, // result key 0; 0
};

enum : uint16_t {
    PASSWORDGENERATEUIKEY_PASSWORD = 0, // result, 110 text: the generated password, empty
                                        // when the user cancelled
};
