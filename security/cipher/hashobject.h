// HashObject: SHA-1 digests of a blob, a text, a file or a whole folder
// tree. Every command answers its digest as a 20-byte blob under result key
// 0, also when it fails (then the digest of what was hashed before the
// failure, or 20 zero bytes). Files and folders are hashed by filehash.h.
#pragma once

#include <cstdint>

#include "common/modulebase.h"

enum : uint32_t {
    HASHCMD_BLOB = 100,   // 50 blob (absent = empty); 0
    HASHCMD_STRING = 101, // 50 text, one byte per character (absent = empty); 0
    HASHCMD_PATH = 200,   // 50 path, 20 progress sink, 200 include-names switch;
                          // as FILE or FOLDER, else 30
    HASHCMD_FILE = 201,   // 50 file path, 20, 200; 0, 201 missing, 204 cannot be read
    HASHCMD_FOLDER = 202, // 50 folder path, 20, 200, 210; 0, 221 missing, 204 a file cannot be read
};

enum : uint16_t {
    HASHKEY_DIGEST = 0,
    HASHKEY_PROGRESS = 20,
    HASHKEY_INPUT = 50,
    HASHKEY_INCLUDENAMES = 200, // 32-bit; non-zero: each file's bare name before its bytes
    HASHKEY_WHOLETREE = 210,    // 32-bit, HASHCMD_FOLDER; non-zero: special folders walked too,
                                // and each entry's kind, relative path and size hashed before it
};

class CHashObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;
};
