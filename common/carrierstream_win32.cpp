// CCarrierStream (see carrierstream.h).
#include "common/carrierstream.h"

#include <cstring>

namespace {

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

} // namespace

CCarrierStream::CCarrierStream()
{
    // The client is constructed first (COM initialised, not connected); the
    // base fields start zeroed.
    m_pTarget = nullptr;
    m_nError = 0;
    m_nMode = modeClosed;
    m_nByteCount = 0;
}

CCarrierStream::CCarrierStream(const CLSID& other, const IID& otherIid) : m_client(other, otherIid)
{
    m_pTarget = nullptr;
    m_nError = 0;
    m_nMode = modeClosed;
    m_nByteCount = 0;
}

CCarrierStream::~CCarrierStream()
{
    // The object closes its carrier when it goes with the client.
    m_nMode = modeClosed;
}

uint32_t CCarrierStream::IsFormatSupported(uint32_t format)
{
    CParamList list;
    return m_client.Call(CARRIERCMD_ISFORMATSUPPORTED, format, &list);
}

int CCarrierStream::Open(int mode, const char* carrierPath, uint32_t format, const char* password,
                         CParamList& header, ParamArchiveTarget* target)
{
    const int rc = CParamArchive::Open(mode, target); // closes an open stream first
    if (rc != 0)
        return rc;
    CParamList list;
    list.SetInt(CARRIERKEY_MODE, mode, 0);
    list.SetInt(CARRIERKEY_FORMAT, static_cast<int32_t>(format), 0);
    list.SetString(CARRIERKEY_PATH, carrierPath, 0);
    list.SetString(CARRIERKEY_PASSWORD, password, 0);
    list.SetValue(CARRIERKEY_DATA, header, 0);
    list.SetInt(CARRIERKEY_TARGET, Address(target), 0);

    const uint32_t result = m_client.Call(CARRIERCMD_OPEN, 0, &list);
    if (m_client.LastCallFailed()) {
        // The object never saw the open: nothing is open there.
        CParamArchive::Reset();
        return CLIENT_CALLFAILED;
    }
    m_nError = static_cast<int>(result);
    if (m_nError != 0)
        m_nMode = modeClosed; // refused: the object holds no open carrier
    const uint16_t key = header.GetKey();
    const CParamValue* back = list.FindItem(CARRIERKEY_DATA);
    if (back && back->GetType() == PARAM_LIST)
        header = CParamList(*back);
    else
        header.RemoveAll();
    header.SetKey(key);
    return m_nError;
}

int CCarrierStream::Close()
{
    CParamArchive::Reset();
    CParamList list;
    const uint32_t result = m_client.Call(CARRIERCMD_CLOSE, 0, &list);
    return m_client.LastCallFailed() ? static_cast<int>(CLIENT_CALLFAILED) : static_cast<int>(result);
}

void CCarrierStream::Reset() { Close(); }

int CCarrierStream::Read(void* buf, int n)
{
    uint8_t* out = static_cast<uint8_t*>(buf);
    CParamList list;
    list.SetInt(CARRIERKEY_COUNT, n, 0);
    const uint32_t result = m_client.Call(CARRIERCMD_READ, 0, &list);
    const bool failed = m_client.LastCallFailed() != 0;
    uint32_t got = 0;
    const CParamValue* bytes = failed ? nullptr : list.FindItem(CARRIERKEY_DATA);
    if (out && n > 0 && bytes && bytes->GetData()) {
        got = bytes->GetLength();
        if (got > static_cast<uint32_t>(n))
            got = static_cast<uint32_t>(n);
        std::memcpy(out, bytes->GetData(), got);
    }
    if (out && n > 0 && got < static_cast<uint32_t>(n)) {
        // What did not come is no data: never leave the caller's old bytes.
        std::memset(out + got, 0, static_cast<size_t>(n) - got);
        if (failed)
            return CLIENT_CALLFAILED;
        return result != 0 ? static_cast<int>(result) : 301;
    }
    return failed ? static_cast<int>(CLIENT_CALLFAILED) : static_cast<int>(result);
}

int CCarrierStream::Write(const void* buf, int n)
{
    CParamList list;
    CParamValue blob;
    if (buf && n > 0)
        blob.SetData(buf, n);
    else
        blob.AllocData(0);
    list.SetValue(CARRIERKEY_DATA, blob, 0);
    const uint32_t result = m_client.Call(CARRIERCMD_WRITE, 0, &list);
    return m_client.LastCallFailed() ? static_cast<int>(CLIENT_CALLFAILED) : static_cast<int>(result);
}

uint32_t CCarrierStream::DetectFormat(const char* path)
{
    CParamList list;
    list.SetString(CARRIERKEY_PATH, path, 0);
    return m_client.Call(CARRIERCMD_DETECTFORMAT, 0, &list);
}

uint32_t CCarrierStream::GetCapacity(const char* path)
{
    CParamList list;
    list.SetString(CARRIERKEY_PATH, path, 0);
    return m_client.Call(CARRIERCMD_GETCAPACITY, 0, &list);
}
