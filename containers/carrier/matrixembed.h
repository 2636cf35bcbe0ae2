// CMatrixEmbedStream: hides a byte stream in bit 0 of a carrier file's
// samples, and reads it back, with matrix embedding: each group of
// n = 2^k - 1 samples carries k bits and needs at most one sample changed.
//
// The bits of a buffer are taken byte by byte, bit 0 first; k consecutive
// bits form a group's value v (the first of them its bit 0). A group's
// syndrome is the XOR of the numbers i (1 to n) of its samples whose bit 0
// is 1; hiding inverts bit 0 of sample (syndrome XOR v) when that is not 0,
// so that the syndrome becomes v. Reading takes the syndromes back.
//
// The stream works through the file from the skip onwards, buffer by buffer:
// each buffer holds lcm(8, k) / 8 * 32 bytes (a whole number of groups).
// After Open, k is 1 and the buffer 1 byte (the hidden header goes that
// way); Prepare then chooses k for the data and sizes the buffer.
//
// Results: 0, or CARRIER_IOERROR (1) for a file that cannot be opened or
// positioned, a short read or write of samples, or no memory for a buffer;
// Prepare answers CARRIER_TOOSMALL (780, hiding) or CARRIER_NOTHINGHIDDEN
// (781, extracting) when even k = 1 does not fit. The first error sticks.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/protocol/carrier.h"

enum : int {
    CARRIER_OK = CARRIERRESULT_OK,
    CARRIER_IOERROR = CARRIERRESULT_IOERROR,
    CARRIER_NOCIPHER = CARRIERRESULT_NOCIPHER,
    CARRIER_BADPARAM = CARRIERRESULT_BADPARAM,
    CARRIER_PASTEND = CARRIERRESULT_PASTEND,
    CARRIER_NOTSUPPORTED = CARRIERRESULT_NOTSUPPORTED,
    CARRIER_NOBLOWFISH = CARRIERRESULT_NOBLOWFISH,
    CARRIER_TOOSMALL = CARRIERRESULT_TOOSMALL,
    CARRIER_NOTHINGHIDDEN = CARRIERRESULT_NOTHINGHIDDEN,
};

class CMatrixEmbedStream {
public:
    enum Mode { modeClosed = 0, modeHide = 1, modeExtract = 2 };

    CMatrixEmbedStream();
    // Closes the file without embedding a pending buffer.
    ~CMatrixEmbedStream();
    CMatrixEmbedStream(const CMatrixEmbedStream&) = delete;
    CMatrixEmbedStream& operator=(const CMatrixEmbedStream&) = delete;

    // Opens the file ("r+b" to hide, "rb" to extract) and positions it at skip;
    // sampleBits 8 (one byte per sample) or 16 (two, the first carries the
    // bit). k 1, buffer 1 byte. 0, CARRIER_IOERROR, or CARRIER_BADPARAM for
    // a bad mode or sample size. An open stream is closed first (without
    // embedding).
    int Open(int mode, const char* path, uint32_t skip, int sampleBits);

    // Chooses k for dataLength bytes within capacity bytes (ChooseMatrixK)
    // and sizes the buffer. A partly filled buffer of the previous k is
    // embedded first. 0, CARRIER_TOOSMALL / CARRIER_NOTHINGHIDDEN when k
    // would be 0, CARRIER_IOERROR.
    int Prepare(uint32_t capacity, uint32_t dataLength);

    // Extracting: n bytes from the buffer, refilled from the carrier as it
    // runs out. Hiding: n bytes into the buffer, each full buffer embedded
    // at once. 0 or the stream's error; on a failed read the bytes are
    // zeroed.
    int Read(void* buf, uint32_t n);
    int Write(const void* buf, uint32_t n);

    // Hiding: a partly filled buffer is embedded with its fill level when
    // embedPending is set (and no error occurred). Closes the file; a failing
    // close of a file written to is CARRIER_IOERROR. Returns the stream's
    // error or 0. Harmless when closed.
    int Close(bool embedPending = true);

    int GetMode() const { return m_mode; }
    int GetK() const { return m_k; }
    uint32_t GetBufferSize() const { return m_bufferSize; }
    int GetError() const { return m_error; }

private:
    int Fail(int code);
    // k and a zeroed buffer of size bytes.
    int SetBuffer(int k, uint32_t size);
    // Reads or writes count samples at the current position; the sample
    // bytes land in m_samples.
    int LoadSamples(uint32_t groups, long* position);
    int StoreSamples(uint32_t groups, long position);
    int EmbedBuffer(uint32_t m);
    int ExtractBuffer();

    FILE* m_file;
    int m_sampleBits;
    uint32_t m_stride;
    int m_k;
    uint32_t m_bufferSize;
    uint8_t* m_buffer;
    uint32_t m_fill; // hiding: bytes in the buffer; extracting: read position
    int m_mode;
    int m_error;
    uint8_t* m_samples; // sample bytes of one buffer
    size_t m_samplesSize;
};
