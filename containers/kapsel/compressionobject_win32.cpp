// CompressionObject (see compressionobject.h).
#include "containers/kapsel/compressionobject.h"

#include "containers/kapsel/compression.h"

uint32_t CCompressionObject::Transform(const CParamList& params, bool compress)
{
    const uint8_t method = params.GetByte(COMPRESSIONKEY_METHOD, 0);
    CParamValue data;
    if (const CParamValue* in = params.FindItem(COMPRESSIONKEY_DATA))
        data.Copy(*in);
    const uint32_t rc = compress ? CompressBlob(method, data) : ExpandBlob(method, data);
    m_results.SetValue(COMPRESSIONKEY_DATA, data);
    return rc;
}

uint32_t CCompressionObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    CParamList none;
    const CParamList& in = params ? *params : none;
    switch (command) {
    case COMPRESSIONCMD_ISSUPPORTED:
        return static_cast<uint32_t>(
            IsCompressionMethodSupported(in.GetByte(COMPRESSIONKEY_METHOD, 0)));
    case COMPRESSIONCMD_COMPRESS:
        return Transform(in, true);
    case COMPRESSIONCMD_DECOMPRESS:
        return Transform(in, false);
    default:
        // APICMD_INIT and APICMD_EXIT included: nothing to set up.
        return 0;
    }
}
