// ClientBlock: the 24-byte record a caller hands a module at initialisation
// (by address, under key 1). The callee copies the bytes and never frees what
// they point to: the caption text and the handles stay its builder's.
#pragma once

#include <cstdint>

struct ClientBlock {
    const char* m_pszCaption;  // caption of the dialogs shown for this caller
    uint16_t m_wLanguage;      // 0 English, 1 German, 2 French, 3 Spanish, 4 Italian
    uint16_t m_wSubLanguage;   // 1 for British English, else 0
    uint32_t m_hOwner;         // owner window of those dialogs
    uint32_t m_hIcon;          // icon shown by those dialogs
    uint32_t m_dwReserved[2];  // zero
};

static_assert(sizeof(ClientBlock) == 24, "a client block is 24 bytes in the 32-bit build");
