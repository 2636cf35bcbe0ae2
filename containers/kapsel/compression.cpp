#include "containers/kapsel/compression.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

int IsCompressionMethodSupported(uint8_t method)
{
    return method == COMPRESSION_STORED || method == COMPRESSION_ZLIB;
}

namespace {

bool IsBlob(const CParamValue& v) { return v.GetType() == PARAM_BLOB; }

} // namespace

uint32_t CompressBlob(uint8_t method, CParamValue& data)
{
    if (method == COMPRESSION_STORED)
        return COMPRESSION_OK;
    if (method != COMPRESSION_ZLIB)
        return COMPRESSION_UNKNOWNMETHOD;
    if (!IsBlob(data) || data.GetLength() > COMPRESSION_LIMIT)
        return COMPRESSION_BADINPUT;
    const uint32_t n = data.GetLength();
    if (n == 0)
        return COMPRESSION_OK;
    uLongf outLength = COMPRESSION_LIMIT + 1;
    uint8_t* out = static_cast<uint8_t*>(std::malloc(outLength));
    if (!out)
        return COMPRESSION_NOMEMORY;
    const int rc = compress2(out, &outLength, data.GetData(), n, Z_BEST_COMPRESSION);
    uint32_t code = COMPRESSION_OK;
    if (rc != Z_OK || outLength == 0 || outLength >= n)
        code = COMPRESSION_FAILED;
    else
        data.SetData(out, static_cast<int>(outLength));
    std::free(out);
    return code;
}

uint32_t ExpandBlob(uint8_t method, CParamValue& data)
{
    if (method == COMPRESSION_STORED)
        return COMPRESSION_OK;
    if (method != COMPRESSION_ZLIB)
        return COMPRESSION_UNKNOWNMETHOD;
    if (!IsBlob(data) || data.GetLength() > COMPRESSION_LIMIT)
        return COMPRESSION_BADEXPANDINPUT;
    uLongf outLength = COMPRESSION_LIMIT;
    uint8_t* out = static_cast<uint8_t*>(std::malloc(outLength));
    if (!out)
        return COMPRESSION_NOMEMORY;
    static const uint8_t kNothing = 0;
    const uint8_t* in = data.GetLength() ? data.GetData() : &kNothing;
    const int rc = uncompress(out, &outLength, in, data.GetLength());
    uint32_t code = COMPRESSION_OK;
    if (rc != Z_OK) {
        code = COMPRESSION_FAILED;
    } else if (outLength == 0) {
        data.SetType(PARAM_BLOB);
    } else {
        data.SetData(out, static_cast<int>(outLength));
    }
    std::free(out);
    return code;
}

uint32_t CompressBuffer(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                        uint32_t outCapacity, uint32_t* outLength)
{
    CompressionEngine engine;
    return engine.Compress(method, in, inLength, out, outCapacity, outLength);
}

uint32_t ExpandBuffer(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                      uint32_t outCapacity, uint32_t* outLength)
{
    CompressionEngine engine;
    return engine.Expand(method, in, inLength, out, outCapacity, outLength);
}

// ---- CompressionEngine ----------------------------------------------------

struct CompressionEngine::Streams {
    z_stream deflater;
    z_stream inflater;
    bool deflaterReady;
    bool inflaterReady;
};

CompressionEngine::CompressionEngine() : m_streams(new Streams)
{
    std::memset(m_streams, 0, sizeof *m_streams);
}

CompressionEngine::~CompressionEngine()
{
    if (m_streams->deflaterReady)
        deflateEnd(&m_streams->deflater);
    if (m_streams->inflaterReady)
        inflateEnd(&m_streams->inflater);
    delete m_streams;
}

namespace {

uint32_t CopyStored(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t outCapacity,
                    uint32_t* outLength)
{
    if (inLength > outCapacity)
        return COMPRESSION_FAILED;
    if (inLength)
        std::memmove(out, in, inLength);
    *outLength = inLength;
    return COMPRESSION_OK;
}

} // namespace

uint32_t CompressionEngine::Compress(uint8_t method, const uint8_t* in, uint32_t inLength,
                                     uint8_t* out, uint32_t outCapacity, uint32_t* outLength)
{
    *outLength = 0;
    if (method == COMPRESSION_STORED)
        return CopyStored(in, inLength, out, outCapacity, outLength);
    if (method != COMPRESSION_ZLIB)
        return COMPRESSION_UNKNOWNMETHOD;
    if (inLength > COMPRESSION_LIMIT)
        return COMPRESSION_BADINPUT;
    if (inLength == 0)
        return COMPRESSION_OK;
    z_stream& z = m_streams->deflater;
    if (!m_streams->deflaterReady) {
        // The parameters of compress2 at level 9.
        if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
            return COMPRESSION_NOMEMORY;
        m_streams->deflaterReady = true;
    } else if (deflateReset(&z) != Z_OK) {
        return COMPRESSION_FAILED;
    }
    // A result as long as the input is no gain: the output may hold one byte
    // less than the input at most.
    const uint32_t room = outCapacity < inLength ? outCapacity : inLength - 1;
    if (room == 0)
        return COMPRESSION_FAILED;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = inLength;
    z.next_out = out;
    z.avail_out = room;
    const int rc = deflate(&z, Z_FINISH);
    if (rc != Z_STREAM_END)
        return COMPRESSION_FAILED;
    *outLength = static_cast<uint32_t>(z.total_out);
    return *outLength ? COMPRESSION_OK : COMPRESSION_FAILED;
}

uint32_t CompressionEngine::Expand(uint8_t method, const uint8_t* in, uint32_t inLength,
                                   uint8_t* out, uint32_t outCapacity, uint32_t* outLength)
{
    *outLength = 0;
    if (method == COMPRESSION_STORED)
        return CopyStored(in, inLength, out, outCapacity, outLength);
    if (method != COMPRESSION_ZLIB)
        return COMPRESSION_UNKNOWNMETHOD;
    if (inLength > COMPRESSION_LIMIT)
        return COMPRESSION_BADEXPANDINPUT;
    z_stream& z = m_streams->inflater;
    if (!m_streams->inflaterReady) {
        if (inflateInit(&z) != Z_OK)
            return COMPRESSION_NOMEMORY;
        m_streams->inflaterReady = true;
    } else if (inflateReset(&z) != Z_OK) {
        return COMPRESSION_FAILED;
    }
    static const uint8_t kNothing = 0;
    z.next_in = const_cast<Bytef*>(inLength ? in : &kNothing);
    z.avail_in = inLength;
    z.next_out = out;
    z.avail_out = outCapacity;
    const int rc = inflate(&z, Z_FINISH);
    // As uncompress: the stream must end within the input and the room.
    if (rc != Z_STREAM_END)
        return COMPRESSION_FAILED;
    *outLength = static_cast<uint32_t>(z.total_out);
    return COMPRESSION_OK;
}

namespace {

class CoreCompressor : public ContainerCompressor {
public:
    uint32_t Compress(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                      uint32_t outCapacity, uint32_t* outLength) override
    {
        return m_engine.Compress(method, in, inLength, out, outCapacity, outLength);
    }
    uint32_t Expand(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                    uint32_t outCapacity, uint32_t* outLength) override
    {
        return m_engine.Expand(method, in, inLength, out, outCapacity, outLength);
    }

private:
    CompressionEngine m_engine;
};

} // namespace

std::unique_ptr<ContainerCompressor> CreateCoreCompressor()
{
    return std::unique_ptr<ContainerCompressor>(new CoreCompressor);
}
