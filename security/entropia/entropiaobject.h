// EntropiaObject: the suite's source of random bytes, a pool reseeded from
// the user's mouse movements or from the system and drawn from block by
// block. The pool's seed outlives the object as "RandomSeed" in "\Random".
#pragma once

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/protocol/entropia.h"
#include "security/entropia/randompool.h"

// Dialog and controls of the mouse-entropy dialog in the language library.
enum { IDD_ENTROPIA = 201, IDC_ENTROPIA_PROGRESS = 203, ENTROPIA_MOUSE_BYTES = 100 };

class CEntropiaObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    // SHA-1 through a hash object of the cipher library, created per digest.
    static bool HashDigest(const uint8_t* data, size_t n, uint8_t out[RANDOMPOOL_BYTES],
                           void* context);

private:
    uint32_t Reseed(uint8_t mode);
    uint32_t GetBytes(const CParamList& params);
    // 20 fresh bytes from the system's cryptographic source, or, when it
    // fails, from the clock-seeded C generator.
    static void SystemEntropy(uint8_t out[RANDOMPOOL_BYTES]);

    CRandomPool m_pool;
    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
};
