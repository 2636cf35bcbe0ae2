#include "containers/carrier/carrierfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os.h"
#include "security/cipher/cipherengine.h"

namespace {

class CEngineHeaderCipher : public CCarrierHeaderCipher {
public:
    uint32_t RunBlock(bool encrypt, const char* password, const uint8_t iv[8], uint8_t block[8]) override
    {
        // A fresh engine per block, as a fresh keying of the cipher object.
        CipherEngine engine;
        const uint32_t rc = engine.SetKey(CIPHER_BLOWFISH, password,
                                          encrypt ? CIPHER_DIRECTION_ENCRYPT : CIPHER_DIRECTION_DECRYPT,
                                          iv, CARRIER_HEADER_VALUE_SIZE);
        if (rc != CIPHER_OK)
            return rc;
        return encrypt ? engine.Encrypt(block, block, 8) : engine.Decrypt(block, block, 8);
    }
};

void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A 32-bit value of the header list (type 40 or 41); def when absent.
uint32_t HeaderValue32(const CParamList& list, uint16_t key)
{
    const CParamValue* v = list.FindItem(key);
    if (!v || (v->GetType() != PARAM_INT && v->GetType() != PARAM_DWORD))
        return 0;
    return v->GetDwordValue();
}

uint8_t HeaderByte(const CParamList& list, uint16_t key)
{
    const CParamValue* v = list.FindItem(key);
    return v && v->GetType() == PARAM_BYTE ? v->GetByteValue() : 0;
}

bool EntryExists(const std::string& path)
{
    uint32_t attributes = 0;
    uint64_t size = 0;
    return OsFindEntry(path.c_str(), &attributes, &size) != OS_ERR_NOTFOUND;
}

// A name beside path that is free: path + ".~" + tag + a number.
bool FreeSiblingName(const std::string& path, const char* tag, std::string* out)
{
    for (unsigned i = 0; i < 1000; ++i) {
        std::string name = path + ".~" + tag + std::to_string(i);
        if (!EntryExists(name)) {
            *out = name;
            return true;
        }
    }
    return false;
}

// Copies the carrier (which must open "r+b", as hiding changes it) to a new
// file beside it. Returns 0 with *copy set, or CARRIER_IOERROR with nothing
// left behind.
int MakeWorkCopy(const std::string& path, std::string* copy)
{
    FILE* in = nullptr;
    if (OsOpenStream(path.c_str(), "r+b", &in) != OS_OK)
        return CARRIER_IOERROR;
    std::string name;
    FILE* out = nullptr;
    if (!FreeSiblingName(path, "vxc", &name) || OsOpenStream(name.c_str(), "wb", &out) != OS_OK) {
        std::fclose(in);
        return CARRIER_IOERROR;
    }
    const size_t kChunk = 1 << 16;
    uint8_t* buf = static_cast<uint8_t*>(std::malloc(kChunk));
    bool ok = buf != nullptr;
    while (ok) {
        const size_t got = std::fread(buf, 1, kChunk, in);
        if (got && std::fwrite(buf, 1, got, out) != got)
            ok = false;
        if (got < kChunk) {
            ok = ok && !std::ferror(in);
            break;
        }
    }
    std::free(buf);
    std::fclose(in);
    if (std::fclose(out) != 0)
        ok = false;
    if (!ok) {
        OsDeleteFile(name.c_str());
        return CARRIER_IOERROR;
    }
    *copy = name;
    return 0;
}

// Puts the finished copy in the original's place: the original moves to a
// free name, the copy takes its name, then the original goes. When the copy
// cannot take the name the original moves back. The original's attributes and
// creation time go over to the new file (best effort). Returns 0 or
// CARRIER_IOERROR (the original then stays as it was).
int ReplaceWithCopy(const std::string& path, const std::string& copy)
{
    uint32_t attributes = 0;
    const bool haveAttributes = OsGetAttributes(path.c_str(), &attributes) == OS_OK;
    OsFileTimes times;
    if (OsGetFileTimes(path.c_str(), &times) == OS_OK)
        OsSetFileTimes(copy.c_str(), &times.creation, nullptr, nullptr);

    std::string old;
    if (!FreeSiblingName(path, "vxo", &old) || OsRename(path.c_str(), old.c_str()) != OS_OK)
        return CARRIER_IOERROR;
    if (OsRename(copy.c_str(), path.c_str()) != OS_OK) {
        OsRename(old.c_str(), path.c_str());
        return CARRIER_IOERROR;
    }
    OsDeleteFile(old.c_str());
    if (haveAttributes)
        OsSetAttributes(path.c_str(), attributes);
    return 0;
}

// Compares two 4-byte values without a data-dependent branch.
bool SameWord(const uint8_t* a, const uint8_t* b)
{
    uint8_t diff = 0;
    for (int i = 0; i < 4; ++i)
        diff = static_cast<uint8_t>(diff | (a[i] ^ b[i]));
    return diff == 0;
}

} // namespace

CCarrierHeaderCipher& EngineHeaderCipher()
{
    static CEngineHeaderCipher engine;
    return engine;
}

CCarrierFile::CCarrierFile()
    : m_format(0), m_dataLength(0), m_active(nullptr), m_cipher(&EngineHeaderCipher())
{
}

CCarrierFile::~CCarrierFile() { Close(); }

void CCarrierFile::SetHeaderCipher(CCarrierHeaderCipher* cipher)
{
    m_cipher = cipher ? cipher : &EngineHeaderCipher();
}

CCarrierFormatHandler* CCarrierFile::HandlerOf(uint32_t format)
{
    switch (format) {
    case CARRIER_BMP8: return &m_bmp8;
    case CARRIER_BMP24: return &m_bmp24;
    case CARRIER_WAV8: return &m_wav8;
    case CARRIER_WAV16: return &m_wav16;
    default: return nullptr;
    }
}

int CCarrierFile::Open(int mode, const char* path, uint32_t format, const char* password, CParamList* header,
                       ParamArchiveTarget* target)
{
    CCarrierFormatHandler* handler = HandlerOf(format);
    if (!handler)
        return CARRIER_NOTSUPPORTED;
    const int rc = CParamArchive::Open(mode, target); // closes an open carrier first
    if (rc != 0)
        return rc;
    m_format = format;
    m_active = handler;
    CParamList none;
    const int opened = OpenCarrier(mode, path ? path : "", password ? password : "", header ? *header : none);
    if (opened != 0) {
        Discard();
        CParamArchive::Reset();
    }
    return opened;
}

int CCarrierFile::OpenCarrier(int mode, const char* path, const char* password, CParamList& header)
{
    const bool noHeader = HeaderByte(header, CARRIERHDR_NOHEADER) != 0;
    m_dataLength = HeaderValue32(header, CARRIERHDR_LENGTH);
    const uint64_t need = uint64_t(m_dataLength) + (noHeader ? 0u : uint32_t(CARRIER_HEADER_SIZE));

    // The figures of the format the carrier is opened in (the detected one
    // when the caller asks as the carrier object does).
    uint32_t attributes = 0;
    uint64_t size = 0;
    if (OsFindEntry(path, &attributes, &size) != OS_OK || (attributes & OS_ATTR_DIRECTORY))
        size = 0;
    const uint32_t capacity = CarrierCapacityOf(m_format, size);
    if (mode == modeWrite && capacity < need)
        return CARRIER_TOOSMALL;

    m_path = path;
    if (mode == modeWrite) {
        if (!noHeader) {
            const CParamValue* value = header.FindItem(CARRIERHDR_VALUE);
            if (!value || !value->GetData() || value->GetLength() != CARRIER_HEADER_VALUE_SIZE)
                return CARRIER_BADPARAM;
        }
        if (MakeWorkCopy(m_path, &m_workPath) != 0)
            return CARRIER_IOERROR;
    }
    int rc = m_active->Open(mode, mode == modeWrite ? m_workPath.c_str() : m_path.c_str());
    if (rc != 0)
        return rc;

    if (noHeader)
        return m_active->Prepare(capacity, m_dataLength);
    if (mode == modeWrite)
        rc = WriteHeader(password, header);
    else
        rc = ReadHeader(password, header, capacity);
    if (rc != 0)
        return rc;
    return m_active->Prepare(capacity - CARRIER_HEADER_SIZE, m_dataLength);
}

int CCarrierFile::WriteHeader(const char* password, const CParamList& header)
{
    const uint8_t* value = header.FindItem(CARRIERHDR_VALUE)->GetData();
    int rc = m_active->Write(value, CARRIER_HEADER_VALUE_SIZE);
    if (rc != 0)
        return rc;
    const uint32_t plain[2] = {m_dataLength, CARRIER_CHECK_CONSTANT};
    for (uint32_t word : plain) {
        uint8_t block[8] = {0};
        PutU32(block, word);
        const uint32_t crc = m_cipher->RunBlock(true, password, value, block);
        if (crc != 0)
            return static_cast<int>(crc);
        rc = m_active->Write(block, sizeof block);
        if (rc != 0)
            return rc;
    }
    return 0;
}

int CCarrierFile::ReadHeader(const char* password, CParamList& header, uint32_t capacity)
{
    uint8_t value[CARRIER_HEADER_VALUE_SIZE];
    int rc = m_active->Read(value, sizeof value);
    if (rc != 0)
        return rc;
    CParamValue blob;
    blob.SetData(value, sizeof value);
    header.SetValue(CARRIERHDR_VALUE, blob);

    uint8_t block[8];
    if ((rc = m_active->Read(block, sizeof block)) != 0)
        return rc;
    uint32_t crc = m_cipher->RunBlock(false, password, value, block);
    if (crc != 0)
        return static_cast<int>(crc);
    const uint32_t length = GetU32(block);
    if (length > capacity || capacity < CARRIER_HEADER_SIZE)
        return CARRIER_NOTHINGHIDDEN;
    m_dataLength = length;
    header.SetInt(CARRIERHDR_LENGTH, static_cast<int32_t>(length));

    if ((rc = m_active->Read(block, sizeof block)) != 0)
        return rc;
    if ((crc = m_cipher->RunBlock(false, password, value, block)) != 0)
        return static_cast<int>(crc);
    uint8_t check[4];
    PutU32(check, CARRIER_CHECK_CONSTANT);
    if (!SameWord(block, check))
        return CARRIER_NOTHINGHIDDEN;
    return 0;
}

void CCarrierFile::Discard()
{
    if (m_active)
        m_active->Close(false);
    if (!m_workPath.empty())
        OsDeleteFile(m_workPath.c_str());
    m_workPath.clear();
    m_path.clear();
    m_active = nullptr;
}

int CCarrierFile::Close()
{
    if (m_nMode == modeClosed && !m_active)
        return 0;
    int rc = 0;
    if (m_nMode == modeWrite && m_active) {
        rc = m_nError;
        const int closed = m_active->Close(rc == 0);
        if (rc == 0)
            rc = closed;
        if (rc == 0 && m_nByteCount != m_dataLength)
            rc = CARRIER_PASTEND;
        if (rc == 0 && ReplaceWithCopy(m_path, m_workPath) != 0)
            rc = CARRIER_IOERROR;
        if (rc == 0)
            m_workPath.clear(); // it is the carrier now
    }
    Discard();
    CParamArchive::Reset();
    m_dataLength = 0;
    m_format = 0;
    return rc;
}

void CCarrierFile::Reset() { Close(); }

int CCarrierFile::Read(void* buf, int n)
{
    if (m_nMode != modeRead) {
        m_nError = PARAMAR_WRONGMODE;
        return m_nError;
    }
    if (m_nError)
        return m_nError;
    if (!buf || n <= 0)
        return PARAMAR_BADARG;
    if (uint64_t(m_nByteCount) + uint64_t(n) > m_dataLength) {
        std::memset(buf, 0, static_cast<size_t>(n));
        return SetError(CARRIER_PASTEND);
    }
    const int rc = m_active->Read(buf, static_cast<uint32_t>(n));
    if (rc != 0)
        return SetError(rc);
    m_nByteCount += static_cast<uint32_t>(n);
    return 0;
}

int CCarrierFile::Write(const void* buf, int n)
{
    if (m_nMode != modeWrite) {
        m_nError = PARAMAR_WRONGMODE;
        return m_nError;
    }
    if (m_nError)
        return m_nError;
    if (!buf || n <= 0)
        return PARAMAR_BADARG;
    if (uint64_t(m_nByteCount) + uint64_t(n) > m_dataLength)
        return SetError(CARRIER_PASTEND);
    const int rc = m_active->Write(buf, static_cast<uint32_t>(n));
    if (rc != 0)
        return SetError(rc);
    m_nByteCount += static_cast<uint32_t>(n);
    return 0;
}

int64_t CCarrierFile::GetRemaining() const
{
    if (m_nMode != modeRead)
        return -1;
    return int64_t(m_dataLength) - int64_t(m_nByteCount);
}
