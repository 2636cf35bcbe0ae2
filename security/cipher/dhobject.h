// DHObject: Diffie-Hellman key agreement over the fixed 2048-bit group
// (dh.h). Each side turns 256 secret random bytes into a public value; with
// the other side's public value both reach the same 20-character key text.
#pragma once

#include <cstdint>

#include "common/modulebase.h"
#include "security/cipher/dh.h"

enum : uint32_t {
    DHCMD_GENERATE = 100, // 100 secret (blob, >= 256 bytes), 20 progress sink;
                          // result key 101 the public value (256-byte blob)
    DHCMD_AGREE = 101,    // 100 own secret, 101 the peer's public value (blobs, >= 256
                          // bytes), 20 progress sink; result key 102 the key text
};

enum : uint16_t {
    DHKEY_PROGRESS = 20,
    DHKEY_SECRET = 100,
    DHKEY_PUBLIC = 101,  // input of AGREE, result of GENERATE
    DHKEY_KEYTEXT = 102,
};

// Answers of both commands; on any answer but 0 there is no result key.
enum : uint32_t {
    DHRESULT_OK = DH_OK,
    DHRESULT_BADINPUT = DH_BADINPUT, // 30: an input shorter than 256 bytes, or a peer value
                                     // outside 2 .. p-2 (refused before any progress report)
    DHRESULT_FAILED = DH_FAILED,     // 1: the arithmetic failed (memory exhausted)
};

class CDHObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;
};
