// CipherObject (see cipherobject.h).
#include "security/cipher/cipherobject.h"

#include <cstring>

#include "common/memtools.h"
#include "security/cipher/objectparams.h"

uint32_t CCipherObject::SetKey(const CParamList& params)
{
    uint32_t ivLength = 0;
    const uint8_t* iv = BlobInput(params, CIPHERKEY_VECTOR, &ivLength);
    return m_engine.SetKey(params.GetByte(CIPHERKEY_ALGORITHM, 0), TextInput(params, CIPHERKEY_PASSWORD),
                           params.GetByte(CIPHERKEY_DIRECTION, 0), iv, ivLength);
}

uint32_t CCipherObject::Transform(const CParamList& params, bool encrypt)
{
    uint32_t length = 0;
    const uint8_t* data = BlobInput(params, CIPHERKEY_DATA, &length);

    CParamValue blob;
    blob.AllocData(0);
    const int index = m_results.SetValue(CIPHERKEY_DATA, blob);
    CParamValue* out = index < 0 ? nullptr : m_results.GetAt(index);
    if (!out)
        return CIPHERRESULT_NOMEMORY;
    out->AllocData(static_cast<int>(length));
    uint8_t* work = const_cast<uint8_t*>(out->GetData());
    if (length && !work) {
        m_results.RemoveAt(index);
        return CIPHERRESULT_NOMEMORY;
    }
    if (length)
        std::memcpy(work, data, length);
    const uint32_t rc = encrypt ? m_engine.Encrypt(work, work, length) : m_engine.Decrypt(work, work, length);
    if (rc != CIPHER_OK) {
        // The blob still holds the caller's data.
        WipeMemory(work, length);
        m_results.RemoveAt(index);
    }
    return rc;
}

uint32_t CCipherObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    CParamList none;
    const CParamList& in = params ? *params : none;
    switch (command) {
    case CIPHERCMD_SETKEY:
        return SetKey(in);
    case CIPHERCMD_ISSUPPORTED:
    case CIPHERCMD_ISAVAILABLE:
        return static_cast<uint32_t>(CipherEngine::IsSupported(in.GetByte(CIPHERKEY_ALGORITHM, 0)));
    case CIPHERCMD_CAPABILITY:
        return 0;
    case CIPHERCMD_GETBLOCKSIZE:
        return CipherEngine::BlockSize(in.GetByte(CIPHERKEY_ALGORITHM, 0));
    case CIPHERCMD_ENCRYPT:
        return Transform(in, true);
    case CIPHERCMD_DECRYPT:
        return Transform(in, false);
    default:
        // APICMD_INIT and APICMD_EXIT included: the object needs no language
        // library and no other module.
        return 0;
    }
}
