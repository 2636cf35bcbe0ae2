// DHObject: Diffie-Hellman key agreement over the fixed 2048-bit group
// (dh.h). Each side turns 256 secret random bytes into a public value; with
// the other side's public value both reach the same 20-character key text.
#pragma once

#include <cstdint>

#include "common/modulebase.h"
#include "common/protocol/cipher.h"
#include "security/cipher/dh.h"

class CDHObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;
};
