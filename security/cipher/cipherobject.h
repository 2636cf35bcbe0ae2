// CipherObject: the block-cipher service. A caller sets a password, an
// algorithm and an initialisation vector, then sends byte blobs to be
// encrypted or decrypted in CBC mode; each comes back under result key 200
// with the same length. The work is the cipher engine's (cipherengine.h);
// the object reads the inputs and answers the engine's result codes.
#pragma once

#include <cstdint>

#include "common/modulebase.h"
#include "security/cipher/cipherengine.h"

enum : uint32_t {
    CIPHERCMD_SETKEY = 100,       // 100 password (text), 101 algorithm (byte, absent 0),
                                  // 102 AES direction (byte: 1 encrypt, 2 decrypt),
                                  // 110 vector (blob, one block); 0, 30, 700, 701, 702, 705
    CIPHERCMD_ISSUPPORTED = 101,  // 101 algorithm; 1 for 0 and 2, else 0
    CIPHERCMD_CAPABILITY = 110,   // 101 algorithm; always 0
    CIPHERCMD_ISAVAILABLE = 111,  // 101 algorithm; 1 for 0 and 2, else 0
    CIPHERCMD_GETBLOCKSIZE = 120, // 101 algorithm; 8, 1, 16, or 0 for an unknown one
    CIPHERCMD_ENCRYPT = 200,      // 200 data (blob, absent = empty); result key 200;
                                  // 0, or 11, 30, 700, 701, 702, 706 without key 200
    CIPHERCMD_DECRYPT = 201,      // as CIPHERCMD_ENCRYPT
    CIPHERCMD_RESET = 300,        // 0; nothing changes
};

enum : uint16_t {
    CIPHERKEY_PASSWORD = 100,
    CIPHERKEY_ALGORITHM = 101,
    CIPHERKEY_DIRECTION = 102,
    CIPHERKEY_VECTOR = 110,
    CIPHERKEY_DATA = 200,
};

// Besides the engine's codes: 30 from ENCRYPT or DECRYPT when there is no
// memory for the result blob.
enum : uint32_t { CIPHER_NOMEMORY = 30 };

class CCipherObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t SetKey(const CParamList& params);
    // The data copied once into the result blob, which the engine then
    // transforms in place; the caller's list is not changed.
    uint32_t Transform(const CParamList& params, bool encrypt);

    CipherEngine m_engine;
};
