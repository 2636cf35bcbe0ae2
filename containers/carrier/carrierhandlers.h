// The format handlers of the four hiding formats: each owns an embedding
// stream and opens it with its format's skip and sample size. They are
// otherwise the same; the carrier file holds one of each and uses the one of
// the carrier's format.
#pragma once

#include <cstdint>

#include "containers/carrier/carrierformat.h"
#include "containers/carrier/matrixembed.h"

class CCarrierFormatHandler {
public:
    virtual ~CCarrierFormatHandler() = default;

    virtual uint32_t GetFormat() const = 0;
    virtual uint32_t GetSkip() const = 0;
    virtual int GetSampleBits() const = 0;

    // The embedding stream opened on path at the format's skip.
    int Open(int mode, const char* path) { return m_stream.Open(mode, path, GetSkip(), GetSampleBits()); }
    int Prepare(uint32_t capacity, uint32_t dataLength) { return m_stream.Prepare(capacity, dataLength); }
    int Read(void* buf, uint32_t n) { return m_stream.Read(buf, n); }
    int Write(const void* buf, uint32_t n) { return m_stream.Write(buf, n); }
    int Close(bool embedPending) { return m_stream.Close(embedPending); }
    const CMatrixEmbedStream& Stream() const { return m_stream; }

private:
    CMatrixEmbedStream m_stream;
};

class CBmp8CarrierHandler final : public CCarrierFormatHandler {
public:
    uint32_t GetFormat() const override { return CARRIER_BMP8; }
    uint32_t GetSkip() const override { return CARRIER_SKIP_BMP8; }
    int GetSampleBits() const override { return 8; }
};

class CBmp24CarrierHandler final : public CCarrierFormatHandler {
public:
    uint32_t GetFormat() const override { return CARRIER_BMP24; }
    uint32_t GetSkip() const override { return CARRIER_SKIP_BMP24; }
    int GetSampleBits() const override { return 8; }
};

class CWav8CarrierHandler final : public CCarrierFormatHandler {
public:
    uint32_t GetFormat() const override { return CARRIER_WAV8; }
    uint32_t GetSkip() const override { return CARRIER_SKIP_WAV; }
    int GetSampleBits() const override { return 8; }
};

class CWav16CarrierHandler final : public CCarrierFormatHandler {
public:
    uint32_t GetFormat() const override { return CARRIER_WAV16; }
    uint32_t GetSkip() const override { return CARRIER_SKIP_WAV; }
    int GetSampleBits() const override { return 16; }
};
