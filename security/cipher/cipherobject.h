// CipherObject: the block-cipher service. A caller sets a password, an
// algorithm and an initialisation vector, then sends byte blobs to be
// encrypted or decrypted in CBC mode; each comes back under result key 200
// with the same length. The work is the cipher engine's (cipherengine.h);
// the object reads the inputs and answers the engine's result codes.
#pragma once

#include <cstdint>

#include "common/modulebase.h"
#include "common/protocol/cipher.h"
#include "security/cipher/cipherengine.h"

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
