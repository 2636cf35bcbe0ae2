// The hidden header's cipher in the module: a CipherObject created in-process
// for every block, asked for Blowfish and keyed anew (the same bytes as the
// portable engine cipher).
#pragma once

#include "containers/carrier/carrierfile.h"

class CCipherObjectHeaderCipher : public CCarrierHeaderCipher {
public:
    // 10 when the object cannot be created or its call fails, 702 when it
    // has no Blowfish, else the object's answers to the key and the block.
    uint32_t RunBlock(bool encrypt, const char* password, const uint8_t iv[8], uint8_t block[8]) override;
};
