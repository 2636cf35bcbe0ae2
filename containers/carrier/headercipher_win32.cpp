#include "containers/carrier/headercipher_win32.h"

#include <cstring>

#include "common/clients.h"
#include "common/memtools.h"

uint32_t CCipherObjectHeaderCipher::RunBlock(bool encrypt, const char* password, const uint8_t iv[8],
                                             uint8_t block[8])
{
    CCipherClient cipher;
    if (!cipher.CreateInProc())
        return CARRIER_NOCIPHER;
    const uint8_t kBlowfish = 0;
    if (cipher.IsAlgorithmAvailable(kBlowfish) != 1) {
        const bool failed = cipher.LastCallFailed() != 0;
        cipher.Release();
        return failed ? CARRIER_NOCIPHER : CARRIER_NOBLOWFISH;
    }
    CParamValue vector;
    vector.SetData(iv, CARRIER_HEADER_VALUE_SIZE);
    uint32_t rc = cipher.SetKey(encrypt ? 1 : 2, password ? password : "", kBlowfish, &vector);
    if (rc == 0) {
        CParamValue data;
        data.SetData(block, 8);
        rc = encrypt ? cipher.Encrypt(data) : cipher.Decrypt(data);
        if (rc == 0 && (data.GetLength() != 8 || !data.GetData()))
            rc = CARRIER_NOCIPHER;
        if (rc == 0)
            std::memcpy(block, data.GetData(), 8);
        if (data.GetData())
            WipeMemory(const_cast<uint8_t*>(data.GetData()), data.GetLength());
    }
    cipher.Release();
    return rc;
}
