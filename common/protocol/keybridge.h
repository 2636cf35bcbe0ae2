// The key-exchange wizard's protocol: the command of KeybridgeObject that
// the password manager window sends. The module and every caller include
// this header; the callers' side is CKeybridgeClient in common/clients.h.
#pragma once

#include <cstdint>

enum : uint32_t {
    KEYBRIDGECMD_RUN = 100, // 100; result 100; 0, also when the user cancels
};

enum : uint16_t {
    KEYBRIDGEKEY_DATABASE = 100, // 2 list: the VaultDatabase in, and after the wizard out
};
