#include "containers/carrier/matrixembed.h"

#include <cstdlib>
#include <cstring>

#include "containers/carrier/carrierformat.h"
#include "platform/os.h"

CMatrixEmbedStream::CMatrixEmbedStream()
    : m_file(nullptr), m_sampleBits(8), m_stride(1), m_k(0), m_bufferSize(0), m_buffer(nullptr),
      m_fill(0), m_mode(modeClosed), m_error(0), m_samples(nullptr), m_samplesSize(0)
{
}

CMatrixEmbedStream::~CMatrixEmbedStream() { Close(false); }

int CMatrixEmbedStream::Fail(int code)
{
    if (m_error == 0)
        m_error = code;
    return m_error;
}

int CMatrixEmbedStream::Open(int mode, const char* path, uint32_t skip, int sampleBits)
{
    Close(false);
    m_error = 0;
    if ((mode != modeHide && mode != modeExtract) || (sampleBits != 8 && sampleBits != 16) || !path)
        return CARRIER_BADPARAM;
    // Extracting only reads: a carrier without write access still gives its
    // data back.
    if (OsOpenStream(path, mode == modeHide ? "r+b" : "rb", &m_file) != OS_OK)
        return CARRIER_IOERROR;
    if (skip > 0x7FFFFFFFu || std::fseek(m_file, static_cast<long>(skip), SEEK_SET) != 0) {
        std::fclose(m_file);
        m_file = nullptr;
        return CARRIER_IOERROR;
    }
    m_mode = mode;
    m_sampleBits = sampleBits;
    m_stride = static_cast<uint32_t>(sampleBits / 8);
    m_fill = 0;
    const int rc = SetBuffer(1, 1); // the hidden header: one byte at a time
    if (rc != 0) {
        Close(false);
        return rc;
    }
    return 0;
}

int CMatrixEmbedStream::SetBuffer(int k, uint32_t size)
{
    std::free(m_buffer);
    m_buffer = static_cast<uint8_t*>(std::calloc(size, 1));
    if (!m_buffer) {
        m_bufferSize = 0;
        return Fail(CARRIER_IOERROR);
    }
    m_k = k;
    m_bufferSize = size;
    // Hiding: empty; extracting: exhausted, so the next read extracts.
    m_fill = m_mode == modeHide ? 0 : size;
    return 0;
}

int CMatrixEmbedStream::Prepare(uint32_t capacity, uint32_t dataLength)
{
    if (m_mode == modeClosed)
        return CARRIER_BADPARAM;
    if (m_error)
        return m_error;
    if (m_mode == modeHide && m_fill > 0 && EmbedBuffer(m_fill) != 0)
        return m_error;
    const int k = ChooseMatrixK(capacity, dataLength);
    if (k == 0)
        return Fail(m_mode == modeHide ? CARRIER_TOOSMALL : CARRIER_NOTHINGHIDDEN);
    return SetBuffer(k, MatrixBufferSize(k));
}

int CMatrixEmbedStream::LoadSamples(uint32_t groups, long* position)
{
    const uint64_t n = (uint64_t(1) << m_k) - 1;
    const uint64_t bytes = groups * n * m_stride;
    if (bytes > 0x7FFFFFFFu)
        return Fail(CARRIER_IOERROR);
    if (bytes > m_samplesSize) {
        uint8_t* grown = static_cast<uint8_t*>(std::realloc(m_samples, static_cast<size_t>(bytes)));
        if (!grown)
            return Fail(CARRIER_IOERROR);
        m_samples = grown;
        m_samplesSize = static_cast<size_t>(bytes);
    }
    // Positioning also separates a preceding write from this read.
    *position = std::ftell(m_file);
    if (*position < 0 || std::fseek(m_file, *position, SEEK_SET) != 0)
        return Fail(CARRIER_IOERROR);
    if (std::fread(m_samples, 1, static_cast<size_t>(bytes), m_file) != bytes)
        return Fail(CARRIER_IOERROR);
    return 0;
}

int CMatrixEmbedStream::StoreSamples(uint32_t groups, long position)
{
    const size_t bytes = static_cast<size_t>(groups * ((uint64_t(1) << m_k) - 1) * m_stride);
    if (std::fseek(m_file, position, SEEK_SET) != 0)
        return Fail(CARRIER_IOERROR);
    if (std::fwrite(m_samples, 1, bytes, m_file) != bytes)
        return Fail(CARRIER_IOERROR);
    return 0;
}

int CMatrixEmbedStream::EmbedBuffer(uint32_t m)
{
    const uint32_t k = static_cast<uint32_t>(m_k);
    const uint32_t n = (1u << k) - 1;
    const uint32_t bits = 8 * m;
    const uint32_t groups = (bits + k - 1) / k;
    long position = 0;
    if (LoadSamples(groups, &position) != 0)
        return m_error;
    uint32_t bit = 0;
    for (uint32_t g = 0; g < groups; ++g) {
        uint32_t v = 0;
        for (uint32_t j = 0; j < k; ++j, ++bit)
            if (bit < bits)
                v |= static_cast<uint32_t>((m_buffer[bit >> 3] >> (bit & 7)) & 1) << j;
        uint8_t* group = m_samples + static_cast<size_t>(g) * n * m_stride;
        uint32_t syndrome = 0;
        for (uint32_t i = 1; i <= n; ++i)
            if (group[(i - 1) * m_stride] & 1)
                syndrome ^= i;
        const uint32_t d = syndrome ^ v;
        if (d)
            group[(d - 1) * m_stride] ^= 1;
    }
    if (StoreSamples(groups, position) != 0)
        return m_error;
    std::memset(m_buffer, 0, m_bufferSize);
    m_fill = 0;
    return 0;
}

int CMatrixEmbedStream::ExtractBuffer()
{
    const uint32_t k = static_cast<uint32_t>(m_k);
    const uint32_t n = (1u << k) - 1;
    const uint32_t groups = 8 * m_bufferSize / k; // whole groups by the buffer size
    long position = 0;
    if (LoadSamples(groups, &position) != 0)
        return m_error;
    std::memset(m_buffer, 0, m_bufferSize);
    uint32_t bit = 0;
    for (uint32_t g = 0; g < groups; ++g) {
        const uint8_t* group = m_samples + static_cast<size_t>(g) * n * m_stride;
        uint32_t syndrome = 0;
        for (uint32_t i = 1; i <= n; ++i)
            if (group[(i - 1) * m_stride] & 1)
                syndrome ^= i;
        for (uint32_t j = 0; j < k; ++j, ++bit)
            m_buffer[bit >> 3] |= static_cast<uint8_t>(((syndrome >> j) & 1) << (bit & 7));
    }
    m_fill = 0;
    return 0;
}

int CMatrixEmbedStream::Read(void* buf, uint32_t n)
{
    uint8_t* out = static_cast<uint8_t*>(buf);
    if (m_mode != modeExtract || !out) {
        if (out && n)
            std::memset(out, 0, n);
        return m_mode != modeExtract ? Fail(CARRIER_BADPARAM) : CARRIER_BADPARAM;
    }
    uint32_t done = 0;
    while (done < n && m_error == 0) {
        if (m_fill >= m_bufferSize && ExtractBuffer() != 0)
            break;
        uint32_t chunk = m_bufferSize - m_fill;
        if (chunk > n - done)
            chunk = n - done;
        std::memcpy(out + done, m_buffer + m_fill, chunk);
        m_fill += chunk;
        done += chunk;
    }
    if (m_error) {
        std::memset(out, 0, n);
        return m_error;
    }
    return 0;
}

int CMatrixEmbedStream::Write(const void* buf, uint32_t n)
{
    const uint8_t* in = static_cast<const uint8_t*>(buf);
    if (m_mode != modeHide)
        return Fail(CARRIER_BADPARAM);
    if (!in)
        return CARRIER_BADPARAM;
    uint32_t done = 0;
    while (done < n && m_error == 0) {
        uint32_t chunk = m_bufferSize - m_fill;
        if (chunk > n - done)
            chunk = n - done;
        std::memcpy(m_buffer + m_fill, in + done, chunk);
        m_fill += chunk;
        done += chunk;
        if (m_fill == m_bufferSize)
            EmbedBuffer(m_bufferSize);
    }
    return m_error;
}

int CMatrixEmbedStream::Close(bool embedPending)
{
    if (m_mode == modeClosed && !m_file)
        return 0;
    if (m_mode == modeHide && embedPending && m_error == 0 && m_fill > 0)
        EmbedBuffer(m_fill);
    if (m_file) {
        // The hidden data are on the disk before the copy can replace the
        // carrier.
        if (m_mode == modeHide && embedPending && m_error == 0 && OsSyncStream(m_file) != OS_OK)
            Fail(CARRIER_IOERROR);
        if (std::fclose(m_file) != 0 && m_mode == modeHide)
            Fail(CARRIER_IOERROR);
        m_file = nullptr;
    }
    std::free(m_buffer);
    m_buffer = nullptr;
    std::free(m_samples);
    m_samples = nullptr;
    m_samplesSize = 0;
    m_bufferSize = 0;
    m_fill = 0;
    m_k = 0;
    m_mode = modeClosed;
    const int rc = m_error;
    m_error = 0;
    return rc;
}
