// PasswordHelperObject: password strength in bits, the strength of a
// generator policy, passwords generated from a policy and random bytes, and
// 16-bit check values. The arithmetic is passwordmath.h's.
#pragma once

#include <cstdint>

#include "common/modulebase.h"
#include "common/protocol/cipher.h"

class CPasswordHelperObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t Generate(const CParamList& params);
};
