// The protocol of the Cipher module: the commands, parameter keys and
// result codes of CipherObject, HashObject, PasswordHelperObject and
// DHObject. The module and every caller (CCipherClient, CHashClient,
// CPasswordHelperClient) include this header. Beside each key: the value
// type code and what the value is.
#pragma once

#include <cstdint>

// ---- CipherObject ---------------------------------------------------------------

enum : uint32_t {
    CIPHERCMD_SETKEY = 100,       // 100, 101, 102, 110; 0, 30, 700, 701, 702, 705
    CIPHERCMD_ISSUPPORTED = 101,  // 101; 1 for 0 and 2, else 0
    CIPHERCMD_CAPABILITY = 110,   // 101; always 0
    CIPHERCMD_ISAVAILABLE = 111,  // 101; 1 for 0 and 2, else 0
    CIPHERCMD_GETBLOCKSIZE = 120, // 101; 8, 1, 16, or 0 for an unknown one
    CIPHERCMD_ENCRYPT = 200,      // 200 (absent = empty); result key 200;
                                  // 0, or 11, 30, 700, 701, 702, 706 without key 200
    CIPHERCMD_DECRYPT = 201,      // as CIPHERCMD_ENCRYPT
    CIPHERCMD_RESET = 300,        // 0; nothing changes
};

enum : uint16_t {
    CIPHERKEY_PASSWORD = 100,  // 110 text: the password
    CIPHERKEY_ALGORITHM = 101, // 10 byte: 0 Blowfish, 2 AES-128 (absent: 0)
    CIPHERKEY_DIRECTION = 102, // 10 byte: AES direction, 1 encrypt, 2 decrypt
    CIPHERKEY_VECTOR = 110,    // 1 blob: initialisation vector, one block
    CIPHERKEY_DATA = 200,      // 1 blob: the data; result: the transformed data
};

enum : uint32_t {
    CIPHERRESULT_OK = 0,
    CIPHERRESULT_NOKEY = 11,        // no key set for the current algorithm
    CIPHERRESULT_BADDIRECTION = 30, // AES key asked for with a direction not 1 or 2
    CIPHERRESULT_NOMEMORY = 30,     // ENCRYPT, DECRYPT: no memory for the result blob
    CIPHERRESULT_AESFAILED = 700,   // AES set-up failed, or run against its key's direction
    CIPHERRESULT_UNKNOWN = 701,     // unknown algorithm
    CIPHERRESULT_UNSUPPORTED = 702, // algorithm 1
    CIPHERRESULT_BADVECTOR = 705,   // initialisation vector missing or not one block long
    CIPHERRESULT_BADLENGTH = 706,   // data length not a multiple of the block size
};

// ---- HashObject -----------------------------------------------------------------

enum : uint32_t {
    HASHCMD_BLOB = 100,   // 50 blob (absent = empty); 0
    HASHCMD_STRING = 101, // 50 text, one byte per character (absent = empty); 0
    HASHCMD_PATH = 200,   // 50 path, 20, 200; as FILE or FOLDER, else 30
    HASHCMD_FILE = 201,   // 50 file path, 20, 200; 0, 201, 204
    HASHCMD_FOLDER = 202, // 50 folder path, 20, 200, 210; 0, 221, 204
};

enum : uint16_t {
    HASHKEY_DIGEST = 0,         // result, 1 blob: the 20-byte digest (also on failure)
    HASHKEY_PROGRESS = 20,      // 40 32-bit: address of a progress sink (absent: none)
    HASHKEY_INPUT = 50,         // 1 blob, 110 text or 110 text path: what is hashed
    HASHKEY_INCLUDENAMES = 200, // 40 32-bit; non-zero: each file's bare name before its bytes
    HASHKEY_WHOLETREE = 210,    // 40 32-bit, HASHCMD_FOLDER; non-zero: special folders walked
                                // too, and each entry's kind, relative path and size hashed
                                // before it
};

enum : uint32_t {
    HASHRESULT_OK = 0,
    HASHRESULT_BADPATH = 30,     // the path names neither a file nor a folder
    HASHRESULT_NOFILE = 201,     // no file at the path
    HASHRESULT_CANNOTREAD = 204, // a file cannot be opened, or a read fails
    HASHRESULT_NOFOLDER = 221,   // no folder at the path
};

// ---- PasswordHelperObject -------------------------------------------------------

enum : uint32_t {
    PASSWORDHELPERCMD_RATE = 100,           // 100; answers the strength in bits
    PASSWORDHELPERCMD_POLICYSTRENGTH = 200, // 400; answers its strength
    PASSWORDHELPERCMD_GENERATE = 400,       // 400, 401; 0 and result key 0 the text, or 30
    PASSWORDHELPERCMD_CHECKVALUE = 500,     // 100, 101; answers the 16-bit check value
};

enum : uint16_t {
    PASSWORDHELPERKEY_RESULT = 0,   // result, 110 text: the generated password
    PASSWORDHELPERKEY_TEXT = 100,   // 110 text: the password rated or checked
    PASSWORDHELPERKEY_LABEL = 101,  // 110 text: suffix of the check value
    PASSWORDHELPERKEY_POLICY = 400, // 40 32-bit: address of a PasswordPolicy; absent or 0:
                                    // the default
    PASSWORDHELPERKEY_RANDOM = 401, // 1 blob: random bytes, one per character
};

enum : uint32_t {
    PASSWORDHELPERRESULT_OK = 0,
    PASSWORDHELPERRESULT_TOOFEWBYTES = 30, // GENERATE: key 401 holds too few bytes
};

// ---- DHObject -------------------------------------------------------------------

enum : uint32_t {
    DHCMD_GENERATE = 100, // 100, 20; result key 101 the public value (256-byte blob)
    DHCMD_AGREE = 101,    // 100, 101, 20; result key 102 the key text
};

enum : uint16_t {
    DHKEY_PROGRESS = 20, // 40 32-bit: address of a progress sink
    DHKEY_SECRET = 100,  // 1 blob: own secret, at least 256 bytes
    DHKEY_PUBLIC = 101,  // 1 blob: the peer's public value (AGREE); result of GENERATE
    DHKEY_KEYTEXT = 102, // result, 110 text: the 20-character agreed key
};

// Answers of both commands; on any answer but 0 there is no result key.
enum : uint32_t {
    DHRESULT_OK = 0,
    DHRESULT_BADINPUT = 30, // an input shorter than 256 bytes, or a peer value outside
                            // 2 .. p-2 (refused before any progress report)
    DHRESULT_FAILED = 1,    // the arithmetic failed (memory exhausted)
};
