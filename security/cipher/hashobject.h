// HashObject: SHA-1 digests of a blob, a text, a file or a whole folder
// tree. Every command answers its digest as a 20-byte blob under result key
// 0, also when it fails (then the digest of what was hashed before the
// failure, or 20 zero bytes). Files and folders are hashed by filehash.h.
#pragma once

#include <cstdint>

#include "common/modulebase.h"
#include "common/protocol/cipher.h"

class CHashObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;
};
