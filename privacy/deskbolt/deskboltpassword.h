// The lock password as the desktop lock keeps it: two SHA-1 values in the
// configuration store, "PasswordHash" (of the password's characters) and
// "PasswordHash2" (of those 20 bytes), both computed by the hash object.
// A password is set when both values are 20 bytes and the second is the
// digest of the first. Win32 only.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/textbuf.h"

class CDeskboltPassword {
public:
    CDeskboltPassword(CVerdanixConfigClient* config, CHashClient* hash)
        : m_pConfig(config), m_pHash(hash)
    {
    }

    int IsSet();
    // 1 when a password is set and password is it.
    int Check(const CTextBuf& password);
    // Writes both values; 0, or 10 when the hash object gives no digest.
    uint32_t Store(const CTextBuf& password);

private:
    // The 20-byte digest of a text (HASHCMD_STRING) or of bytes
    // (HASHCMD_BLOB); false when the hash object gives none.
    bool DigestOfText(const CTextBuf& text, uint8_t digest[20]);
    bool DigestOfBytes(const uint8_t* bytes, uint32_t length, uint8_t digest[20]);
    // A stored value of exactly 20 bytes.
    bool Stored(const char* name, uint8_t out[20]);

    CVerdanixConfigClient* m_pConfig;
    CHashClient* m_pHash;
};

// Overwrites a text's characters (0, 0xFF, 0) and empties it.
void WipeText(CTextBuf& text);
