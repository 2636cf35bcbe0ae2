#include "common/paramarchive.h"

#include <cstdlib>
#include <cstring>

#include "common/paramfile.h"
#include "common/paramvalue.h"
#include "platform/archive.h"

// ---- CParamArchive --------------------------------------------------------

CParamArchive::CParamArchive()
    : m_pTarget(nullptr), m_nError(0), m_nMode(modeClosed), m_nByteCount(0), m_nDepth(0)
{
}

CParamArchive::~CParamArchive() = default;

void CParamArchive::Reset()
{
    m_nMode = modeClosed;
    m_nError = 0;
}

int CParamArchive::Open(int mode, ParamArchiveTarget* target)
{
    if (m_nMode != modeClosed)
        Reset();
    m_nError = 0;
    m_nByteCount = 0;
    m_nDepth = 0;
    m_pTarget = target;
    if (mode != modeWrite && mode != modeRead)
        return PARAMAR_WRONGMODE;
    m_nMode = mode;
    return 0;
}

int CParamArchive::Transfer(void* buf, int n)
{
    if (m_nMode == modeRead)
        return Read(buf, n);
    if (m_nMode == modeWrite)
        return Write(buf, n);
    return SetError(PARAMAR_NOSTREAM);
}

int CParamArchive::Read(void* buf, int n)
{
    if (m_nMode != modeRead) {
        m_nError = PARAMAR_WRONGMODE;
        return m_nError;
    }
    if (m_nError == 0 && buf && n > 0) {
        m_nByteCount += static_cast<uint32_t>(n);
        return 0;
    }
    return PARAMAR_BADARG;
}

int CParamArchive::Write(const void* buf, int n)
{
    if (m_nMode != modeWrite) {
        m_nError = PARAMAR_WRONGMODE;
        return m_nError;
    }
    if (m_nError == 0 && buf && n > 0) {
        m_nByteCount += static_cast<uint32_t>(n);
        return 0;
    }
    return PARAMAR_BADARG;
}

int CParamArchive::GetMode() const { return m_nMode; }
int CParamArchive::IsReading() const { return m_nMode == modeRead; }
int CParamArchive::IsWriting() const { return m_nMode == modeWrite; }
int64_t CParamArchive::GetRemaining() const { return -1; }

int CParamArchive::Count(int n)
{
    if (m_nMode != modeWrite)
        m_nError = PARAMAR_WRONGMODE;
    else if (m_nError == 0)
        m_nByteCount += static_cast<uint32_t>(n);
    return m_nError;
}

int CParamArchive::SetError(int code)
{
    if (m_nError == 0)
        m_nError = code;
    return m_nError;
}

int CParamArchive::GetTargetKind() const { return m_pTarget ? m_pTarget->nPassKind : 0; }

int CParamArchive::ReadBlock(uint32_t n, bool terminate, uint8_t** out)
{
    *out = nullptr;
    if (m_nError)
        return m_nError;
    const uint64_t size = static_cast<uint64_t>(n) + (terminate ? 1 : 0);
    if (size > 0x7FFFFFFFu)
        return SetError(PARAMAR_MALFORMED);
    const int64_t remaining = GetRemaining();
    if (remaining >= 0 && static_cast<uint64_t>(remaining) < n)
        return SetError(PARAMAR_MALFORMED);

    // With a known size the block is taken at once; otherwise it grows in
    // steps, so that a length field alone never makes a large allocation.
    const uint32_t kStep = 1u << 20;
    uint32_t capacity = (remaining >= 0 || n <= kStep) ? static_cast<uint32_t>(size) : kStep;
    uint8_t* block = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
    if (!block)
        return SetError(PARAMAR_NOMEMORY);
    uint32_t done = 0;
    while (done < n) {
        if (done == capacity) {
            uint64_t grown = static_cast<uint64_t>(capacity) * 2;
            if (grown > size)
                grown = size;
            uint8_t* p = static_cast<uint8_t*>(std::realloc(block, static_cast<size_t>(grown)));
            if (!p) {
                std::free(block);
                return SetError(PARAMAR_NOMEMORY);
            }
            block = p;
            capacity = static_cast<uint32_t>(grown);
        }
        uint32_t chunk = capacity - done;
        if (chunk > n - done)
            chunk = n - done;
        if (Read(block + done, static_cast<int>(chunk)) != 0 || m_nError) {
            std::free(block);
            return SetError(PARAMAR_SHORTREAD);
        }
        done += chunk;
    }
    if (terminate)
        block[n] = 0;
    *out = block;
    return 0;
}

int CParamArchive::ReadText(CTextBuf& out)
{
    out.Free();
    uint8_t n8 = 0;
    if (ReadU8(n8))
        return m_nError ? m_nError : SetError(PARAMAR_SHORTREAD);
    uint32_t n = n8;
    if (n8 == 0xFF && ReadU32(n))
        return m_nError ? m_nError : SetError(PARAMAR_SHORTREAD);
    if (n == 0) {
        out.Assign("");
        return m_nError;
    }
    if (n == 0xFFFFFFFFu) // n + 1 would wrap
        return SetError(PARAMAR_MALFORMED);
    uint8_t* block = nullptr;
    if (ReadBlock(n, true, &block))
        return m_nError;
    out.m_pData = reinterpret_cast<char*>(block);
    out.m_nLength = static_cast<int>(std::strlen(out.m_pData));
    out.m_nCapacity = static_cast<int>(n + 1);
    return m_nError;
}

int CParamArchive::WriteText(const char* psz)
{
    size_t n = psz ? std::strlen(psz) : 0;
    if (n < 255) {
        WriteU8(static_cast<uint8_t>(n));
    } else {
        WriteU8(0xFF);
        WriteU32(static_cast<uint32_t>(n));
    }
    if (n)
        Write(psz, static_cast<int>(n));
    return m_nError;
}

int CParamArchive::WriteText(const CTextBuf& text) { return WriteText(text.GetText()); }

// ---- CParamMfcArchive -----------------------------------------------------

CParamMfcArchive::CParamMfcArchive() : m_pArchive(nullptr) {}

void CParamMfcArchive::Reset()
{
    m_pArchive = nullptr;
    CParamArchive::Reset();
}

int CParamMfcArchive::Open(int mode, CArchive* ar)
{
    if (CParamArchive::Open(mode, nullptr) != 0)
        return PARAMAR_OPENFAILED;
    if (!ar || (mode == modeRead) != ar->IsLoading()) {
        Reset();
        return PARAMAR_BADARG;
    }
    m_pArchive = ar;
    return 0;
}

int CParamMfcArchive::Read(void* buf, int n)
{
    if (CParamArchive::Read(buf, n) != 0)
        return m_nError;
    if (!m_pArchive)
        return SetError(PARAMAR_NOSTREAM);
    unsigned got = m_pArchive->Read(buf, static_cast<unsigned>(n));
    if (got < static_cast<unsigned>(n)) {
        std::memset(static_cast<uint8_t*>(buf) + got, 0, static_cast<size_t>(n) - got);
        return SetError(PARAMAR_SHORTREAD);
    }
    return m_nError;
}

int CParamMfcArchive::Write(const void* buf, int n)
{
    if (CParamArchive::Write(buf, n) != 0)
        return m_nError;
    if (!m_pArchive)
        return SetError(PARAMAR_NOSTREAM);
    if (m_pArchive->Write(buf, static_cast<unsigned>(n)) < static_cast<unsigned>(n))
        return SetError(PARAMAR_SHORTWRITE);
    return m_nError;
}

int64_t CParamMfcArchive::GetRemaining() const
{
    return (m_pArchive && m_nMode == modeRead) ? m_pArchive->GetRemaining() : -1;
}

// ---- the binary form of a value -------------------------------------------

void CParamValue::Serialize(CArchive& ar)
{
    CParamMfcArchive pa;
    if (pa.Open(ar.IsLoading() ? CParamArchive::modeRead : CParamArchive::modeWrite, &ar) == 0) {
        Serialize(pa);
        pa.Reset();
    }
}

namespace {

// Size of a value's fixed payload in the binary form, 0 for other types.
uint32_t FixedSize(uint16_t type)
{
    switch (type) {
    case PARAM_BYTE: return 1;
    case PARAM_SHORT: return 2;
    case PARAM_INT:
    case PARAM_DWORD: return 4;
    case PARAM_DOUBLE: return 8;
    default: return 0;
    }
}

// The smallest record: type, key and length.
const uint32_t kRecordHeader = 8;

} // namespace

int CParamValue::Serialize(CParamArchive& ar)
{
    if (ar.IsWriting()) {
        ar.WriteU16(m_wType);
        ar.WriteU16(m_wKey);
        switch (m_wType) {
        case PARAM_EMPTY:
        case PARAM_POINTER:
            ar.WriteU32(0);
            break;
        case PARAM_BYTE:
        case PARAM_SHORT:
        case PARAM_INT:
        case PARAM_DWORD:
        case PARAM_DOUBLE:
            ar.WriteU32(FixedSize(m_wType));
            ar.Write(m_value.raw, static_cast<int>(FixedSize(m_wType)));
            break;
        case PARAM_TEXT: {
            CParamArchive measure;
            measure.Open(CParamArchive::modeWrite, ar.m_pTarget);
            measure.WriteText(m_value.text);
            ar.WriteU32(measure.m_nByteCount);
            ar.WriteText(m_value.text);
            break;
        }
        case PARAM_LIST: {
            const CParamValueArray* items = m_value.list;
            const uint32_t count = items ? static_cast<uint32_t>(items->m_nCount) : 0;
            CParamArchive measure;
            measure.Open(CParamArchive::modeWrite, ar.m_pTarget);
            measure.WriteU32(count);
            for (uint32_t i = 0; i < count && !measure.m_nError; ++i)
                items->m_pItems[i].Serialize(measure);
            if (measure.m_nError)
                return ar.SetError(measure.m_nError);
            ar.WriteU32(measure.m_nByteCount);
            ar.WriteU32(count);
            for (uint32_t i = 0; i < count && !ar.m_nError; ++i)
                items->m_pItems[i].Serialize(ar);
            break;
        }
        case PARAM_FILE:
            if (!m_value.file)
                return ar.SetError(PARAMAR_NOMEMORY);
            ar.WriteU32(m_value.file->GetSerializedSize(ar));
            m_value.file->Serialize(ar);
            break;
        default:
            ar.WriteU32(m_dwLength);
            if (m_dwLength && m_value.data)
                ar.Write(m_value.data, static_cast<int>(m_dwLength));
            break;
        }
        return ar.m_nError;
    }

    if (!ar.IsReading())
        return ar.SetError(PARAMAR_WRONGMODE);

    // Reading. Re-typing through the virtual slot frees the old contents (and
    // drops a borrowed array without freeing it).
    SetType(PARAM_EMPTY);
    uint16_t type = 0, key = 0;
    uint32_t length = 0;
    if (ar.ReadU16(type) || ar.ReadU16(key) || ar.ReadU32(length))
        return ar.SetError(PARAMAR_SHORTREAD);
    const uint16_t held = IsBlobType(type) ? static_cast<uint16_t>(PARAM_BLOB) : type;
    SetType(held);
    if (m_wType != held)
        return ar.SetError(PARAMAR_NOMEMORY);
    m_wKey = key;
    m_dwLength = length;

    switch (type) {
    case PARAM_EMPTY:
    case PARAM_POINTER:
        m_dwLength = 0;
        break;
    case PARAM_BYTE:
    case PARAM_SHORT:
    case PARAM_INT:
    case PARAM_DWORD:
    case PARAM_DOUBLE:
        // Exactly the type's own size, whatever the stored length says.
        m_dwLength = 0;
        if (ar.Read(m_value.raw, static_cast<int>(FixedSize(type))))
            return ar.SetError(PARAMAR_SHORTREAD);
        break;
    case PARAM_TEXT: {
        CTextBuf text;
        if (ar.ReadText(text))
            return ar.m_nError;
        const char* psz = text.GetText() ? text.GetText() : "";
        SetString(psz);
        if (!m_value.text)
            return ar.SetError(PARAMAR_NOMEMORY);
        m_dwLength = static_cast<uint32_t>(std::strlen(psz) + 1);
        break;
    }
    case PARAM_LIST: {
        uint32_t count = 0;
        if (ar.ReadU32(count))
            return ar.SetError(PARAMAR_SHORTREAD);
        if (ar.m_nDepth >= PARAMAR_MAXDEPTH)
            return ar.SetError(PARAMAR_MALFORMED);
        // Every item takes at least a record header.
        const int64_t remaining = ar.GetRemaining();
        if (count > 0x7FFFFFFFu / sizeof(CParamValue) ||
            (remaining >= 0 && static_cast<uint64_t>(count) * kRecordHeader >
                                   static_cast<uint64_t>(remaining)))
            return ar.SetError(PARAMAR_MALFORMED);
        CParamValueArray* items = m_value.list;
        items->SetSize(0, -1);
        // With the stream's size known the array takes its size at once;
        // otherwise it grows with the items that really arrive.
        const uint32_t kFirst = 1024;
        if (!items->SetSize(static_cast<int>(remaining >= 0 || count <= kFirst ? count : kFirst), -1))
            return ar.SetError(PARAMAR_NOMEMORY);
        ++ar.m_nDepth;
        for (uint32_t i = 0; i < count; ++i) {
            if (static_cast<int>(i) >= items->m_nCount &&
                !items->SetSize(static_cast<int>(i) + 1, -1)) {
                ar.SetError(PARAMAR_NOMEMORY);
                break;
            }
            if (items->m_pItems[i].Serialize(ar))
                break;
        }
        --ar.m_nDepth;
        break;
    }
    case PARAM_FILE:
        m_value.file->Serialize(ar);
        break;
    default: {
        if (length == 0) {
            SetType(PARAM_EMPTY); // no payload: an empty value
            break;
        }
        uint8_t* block = nullptr;
        if (ar.ReadBlock(length, false, &block))
            return ar.m_nError;
        m_value.data = block;
        m_dwLength = length;
        break;
    }
    }
    return ar.m_nError;
}
