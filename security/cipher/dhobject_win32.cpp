// DHObject (see dhobject.h).
#include "security/cipher/dhobject.h"

#include "common/memtools.h"
#include "common/progress.h"
#include "security/cipher/objectparams.h"

uint32_t CDHObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    CParamList none;
    const CParamList& in = params ? *params : none;
    const ProgressSink* sink = AddressInput<ProgressSink>(in, DHKEY_PROGRESS);
    uint32_t secretLength = 0;
    const uint8_t* secret = BlobInput(in, DHKEY_SECRET, &secretLength);
    switch (command) {
    case DHCMD_GENERATE: {
        uint8_t value[DH_VALUE_SIZE];
        const uint32_t rc = DhGenerate(secret, secretLength, value, sink);
        if (rc == DH_OK) {
            CParamValue blob;
            blob.SetData(value, sizeof value);
            m_results.SetValue(DHKEY_PUBLIC, blob);
        }
        return rc;
    }
    case DHCMD_AGREE: {
        uint32_t peerLength = 0;
        const uint8_t* peer = BlobInput(in, DHKEY_PUBLIC, &peerLength);
        char text[DH_KEYTEXT_LENGTH + 1];
        const uint32_t rc = DhAgree(secret, secretLength, peer, peerLength, text, sink);
        if (rc == DH_OK)
            m_results.SetString(DHKEY_KEYTEXT, text);
        WipeMemory(text, sizeof text);
        return rc;
    }
    default:
        // APICMD_INIT and APICMD_EXIT included: nothing to set up.
        return 0;
    }
}
