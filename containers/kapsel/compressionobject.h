// CompressionObject: compresses or expands one byte blob per call with the
// method the caller names (0 stored, 1 zlib). The work is the compression
// core's (compression.h).
#pragma once

#include <cstdint>

#include "common/modulebase.h"

enum : uint32_t {
    COMPRESSIONCMD_ISSUPPORTED = 100, // 200 method; 1 for methods 0 and 1, else 0
    COMPRESSIONCMD_COMPRESS = 200,    // 200 method, 100 data; result key 100
    COMPRESSIONCMD_DECOMPRESS = 201,  // 200 method, 100 data; result key 100
};

enum : uint16_t {
    COMPRESSIONKEY_DATA = 100,
    COMPRESSIONKEY_METHOD = 200, // byte; absent: 0
};

class CCompressionObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    // Result key 100 is always set: the transformed blob on success, the
    // unchanged input otherwise.
    uint32_t Transform(const CParamList& params, bool compress);
};
