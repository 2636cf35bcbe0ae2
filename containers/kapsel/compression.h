// The compression core: method 0 (stored) and method 1 (zlib, compress2 at
// level 9, expanded with uncompress). Two forms: the blob form with the
// codes and limits of CompressionObject, and a buffer form for the block
// layer that compresses into a caller's buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "common/paramvalue.h"
#include "containers/kapsel/containerservices.h"

// 1 for methods 0 and 1, else 0.
int IsCompressionMethodSupported(uint8_t method);

// CompressionObject's command 200 on a value: method 0 answers 0 and leaves
// it; another method than 0 or 1 answers 601; a value that is not a blob or
// holds more than 1,048,576 bytes 30; an empty blob 0; 101 when the output
// buffer cannot be had; 600 for a zlib error or a result not shorter than
// the input. On 0 the value holds the compressed bytes; otherwise it is
// unchanged.
uint32_t CompressBlob(uint8_t method, CParamValue& data);
// Command 201: method 0 answers 0; another method than 0 or 1 601; not a
// blob or above the limit 1; 101; 600 for a zlib error or an expansion
// above 1,048,576 bytes. On 0 the value holds the expanded bytes (possibly
// none).
uint32_t ExpandBlob(uint8_t method, CParamValue& data);

// The buffer form (the codes of ContainerServices::Compress and Expand).
// One-shot: each call sets up its own zlib stream.
uint32_t CompressBuffer(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                        uint32_t outCapacity, uint32_t* outLength);
uint32_t ExpandBuffer(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                      uint32_t outCapacity, uint32_t* outLength);

// The same with zlib streams kept from call to call (reset, not rebuilt),
// which gives the same bytes as the one-shot form. Not copyable.
class CompressionEngine {
public:
    CompressionEngine();
    ~CompressionEngine();
    CompressionEngine(const CompressionEngine&) = delete;
    CompressionEngine& operator=(const CompressionEngine&) = delete;

    uint32_t Compress(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                      uint32_t outCapacity, uint32_t* outLength);
    uint32_t Expand(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                    uint32_t outCapacity, uint32_t* outLength);

private:
    struct Streams;
    Streams* m_streams;
};

// The compression core as a worker's compressor (a CompressionEngine of its
// own).
std::unique_ptr<ContainerCompressor> CreateCoreCompressor();
