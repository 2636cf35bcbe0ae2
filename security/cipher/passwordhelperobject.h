// PasswordHelperObject: password strength in bits, the strength of a
// generator policy, passwords generated from a policy and random bytes, and
// 16-bit check values. The arithmetic is passwordmath.h's.
#pragma once

#include <cstdint>

#include "common/modulebase.h"

enum : uint32_t {
    PASSWORDHELPERCMD_RATE = 100,           // 100 text; answers the strength in bits
    PASSWORDHELPERCMD_POLICYSTRENGTH = 200, // 400 policy address; answers its strength
    PASSWORDHELPERCMD_GENERATE = 400,       // 400 policy address, 401 random bytes (blob, one
                                            // per character); 0 and result key 0 the text,
                                            // or 30 when key 401 holds too few bytes
    PASSWORDHELPERCMD_CHECKVALUE = 500,     // 100 text, 101 label; answers the check value
};

enum : uint16_t {
    PASSWORDKEY_RESULT = 0,
    PASSWORDKEY_TEXT = 100,
    PASSWORDKEY_LABEL = 101,
    PASSWORDKEY_POLICY = 400, // 32-bit address of a PasswordPolicy; absent or 0: the default
    PASSWORDKEY_RANDOM = 401,
};

class CPasswordHelperObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t Generate(const CParamList& params);
};
