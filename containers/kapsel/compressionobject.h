// CompressionObject: compresses or expands one byte blob per call with the
// method the caller names (0 stored, 1 zlib). The work is the compression
// core's (compression.h).
#pragma once

#include <cstdint>

#include "common/modulebase.h"
#include "common/protocol/kapsel.h"

class CCompressionObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    // Result key 100 is always set: the transformed blob on success, the
    // unchanged input otherwise.
    uint32_t Transform(const CParamList& params, bool compress);
};
