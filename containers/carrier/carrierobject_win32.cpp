// CarrierObject (see carrierobject.h).
#include "containers/carrier/carrierobject.h"

#include <cstring>

#include "common/carrierstream.h"
#include "containers/carrier/carrierformat.h"

namespace {

// A 32-bit input (type 40 or 41); 0 when absent or of another type.
uint32_t Value32(const CParamList& list, uint16_t key)
{
    const CParamValue* v = list.FindItem(key);
    if (!v || (v->GetType() != PARAM_INT && v->GetType() != PARAM_DWORD))
        return 0;
    return v->GetDwordValue();
}

// A text input; NULL when absent or no text.
const char* TextOf(const CParamList& list, uint16_t key)
{
    const CParamValue* v = list.FindItem(key);
    return v ? v->GetText() : nullptr;
}

ParamArchiveTarget* TargetOf(const CParamList& list)
{
    return reinterpret_cast<ParamArchiveTarget*>(static_cast<uintptr_t>(Value32(list, CARRIERKEY_TARGET)));
}

// The header list of the one-call commands: no hidden header, count bytes.
CParamList PlainHeader(uint32_t count)
{
    CParamList header;
    header.SetByte(CARRIERHDR_NOHEADER, 1);
    header.SetInt(CARRIERHDR_LENGTH, static_cast<int32_t>(count));
    return header;
}

} // namespace

CCarrierObject::CCarrierObject() { m_file.SetHeaderCipher(&m_cipher); }

uint32_t CCarrierObject::HideAll(const CParamList& params)
{
    const uint32_t count = Value32(params, CARRIERKEY_COUNT);
    CParamList header = PlainHeader(count);
    const CParamValue* data = params.FindItem(CARRIERKEY_DATA);
    const uint8_t* bytes = data ? data->GetData() : nullptr;
    if (count > 0 && (!bytes || data->GetLength() < count))
        return MODRESULT_BADPARAM;
    const char* path = TextOf(params, CARRIERKEY_PATH);
    CCarrierFile file;
    file.SetHeaderCipher(&m_cipher);
    int rc = file.Open(CParamArchive::modeWrite, path, DetectCarrierFormat(path), nullptr, &header,
                       TargetOf(params));
    if (rc != 0)
        return static_cast<uint32_t>(rc);
    rc = file.Write(bytes, static_cast<int>(count));
    // The carrier changes only when the close puts the complete copy in place.
    const int closed = file.Close();
    return static_cast<uint32_t>(rc != 0 ? rc : closed);
}

uint32_t CCarrierObject::ExtractAll(const CParamList& params)
{
    const uint32_t count = Value32(params, CARRIERKEY_COUNT);
    CParamList header = PlainHeader(count);
    const char* path = TextOf(params, CARRIERKEY_PATH);
    CCarrierFile file;
    file.SetHeaderCipher(&m_cipher);
    int rc = file.Open(CParamArchive::modeRead, path, DetectCarrierFormat(path), nullptr, &header,
                       TargetOf(params));
    if (rc != 0)
        return static_cast<uint32_t>(rc);
    // The count has passed the carrier's room, so the blob is as large as
    // what the carrier can really hold.
    CParamValue blob;
    blob.AllocData(static_cast<int>(count));
    if (count > 0 && !blob.GetData()) {
        file.Close();
        return CARRIER_IOERROR;
    }
    rc = file.Read(const_cast<uint8_t*>(blob.GetData()), static_cast<int>(count));
    file.Close();
    m_results.SetValue(CARRIERKEY_DATA, blob);
    return static_cast<uint32_t>(rc);
}

uint32_t CCarrierObject::Open(const CParamList& params)
{
    CParamList header;
    const CParamValue* given = params.FindItem(CARRIERKEY_DATA);
    if (given && given->GetType() == PARAM_LIST)
        header = CParamList(*given);
    const int rc = m_file.Open(static_cast<int>(Value32(params, CARRIERKEY_MODE)), TextOf(params, CARRIERKEY_PATH),
                               Value32(params, CARRIERKEY_FORMAT), TextOf(params, CARRIERKEY_PASSWORD), &header,
                               TargetOf(params));
    m_results.SetValue(CARRIERKEY_DATA, header);
    return static_cast<uint32_t>(rc);
}

uint32_t CCarrierObject::Read(const CParamList& params)
{
    const uint32_t count = Value32(params, CARRIERKEY_COUNT);
    // The blob is never larger than the hidden data left to read: a count
    // beyond them fails (301) and moves nothing.
    const int64_t left = m_file.GetRemaining();
    const uint32_t size = left < 0 ? 0 : uint64_t(count) > uint64_t(left) ? static_cast<uint32_t>(left) : count;
    CParamValue blob;
    blob.AllocData(static_cast<int>(size));
    if (size > 0 && !blob.GetData())
        return CARRIER_IOERROR;
    int rc;
    if (size < count)
        rc = left >= 0 && m_file.m_nError == 0 ? m_file.SetError(CARRIER_PASTEND) : m_file.Read(nullptr, 1);
    else
        rc = m_file.Read(const_cast<uint8_t*>(blob.GetData()), static_cast<int>(count));
    m_results.SetValue(CARRIERKEY_DATA, blob);
    return static_cast<uint32_t>(rc);
}

uint32_t CCarrierObject::Write(const CParamList& params)
{
    const CParamValue* data = params.FindItem(CARRIERKEY_DATA);
    const uint8_t* bytes = data ? data->GetData() : nullptr;
    return static_cast<uint32_t>(m_file.Write(bytes, bytes ? static_cast<int>(data->GetLength()) : 0));
}

uint32_t CCarrierObject::OnCommand(uint32_t command, uint32_t dwParam, CParamList* params)
{
    CParamList none;
    const CParamList& in = params ? *params : none;
    switch (command) {
    case CARRIERCMD_ISFORMATSUPPORTED:
        return static_cast<uint32_t>(IsHidingCarrierFormat(dwParam));
    case CARRIERCMD_EXTRACTALL:
        return ExtractAll(in);
    case CARRIERCMD_HIDEALL:
        return HideAll(in);
    case CARRIERCMD_OPEN:
        return Open(in);
    case CARRIERCMD_CLOSE:
        return static_cast<uint32_t>(m_file.Close());
    case CARRIERCMD_READ:
        return Read(in);
    case CARRIERCMD_WRITE:
        return Write(in);
    case CARRIERCMD_GETMODE:
        return static_cast<uint32_t>(m_file.GetMode());
    case CARRIERCMD_DETECTFORMAT:
        return DetectCarrierFormat(TextOf(in, CARRIERKEY_PATH));
    case CARRIERCMD_GETCAPACITY:
        return CarrierCapacity(TextOf(in, CARRIERKEY_PATH));
    default:
        // APICMD_INIT and APICMD_EXIT included: the object shows no texts
        // and keeps no module of its own between commands.
        return 0;
    }
}
