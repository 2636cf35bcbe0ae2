// The services the container layers use: ciphers, compression, the password
// check value, random bytes, shredding and the carrier far end. The layers
// reach them only through ContainerServices, so that the same format code
// runs over the module objects (Win32: containerservices_win32.cpp) and over
// the portable cores (host: containerservices_host.cpp).
//
// Result codes are those of the objects behind the seam: the cipher object's
// (705 bad vector, 706 bad length, ...), the compression object's (1, 30,
// 101, 600, 601) and the carrier object's (301, 310, 780, 781, ...).
#pragma once

#include <cstdint>
#include <memory>

#include "common/clientblock.h"
#include "common/paramarchive.h"
#include "common/paramvalue.h"
#include "common/protocol/kapsel.h"

// CompressionMethod (container header key 21).
enum : uint8_t {
    COMPRESSION_STORED = 0, // bytes pass through unchanged
    COMPRESSION_ZLIB = 1,   // compress2 at level 9, expanded with uncompress
};

// Result codes of the compression service (and of CompressionObject).
enum : uint32_t {
    COMPRESSION_OK = COMPRESSIONRESULT_OK,
    COMPRESSION_BADEXPANDINPUT = COMPRESSIONRESULT_BADEXPANDINPUT,
    COMPRESSION_BADINPUT = COMPRESSIONRESULT_BADINPUT,
    COMPRESSION_NOMEMORY = COMPRESSIONRESULT_NOMEMORY,
    COMPRESSION_FAILED = COMPRESSIONRESULT_FAILED,
    COMPRESSION_UNKNOWNMETHOD = COMPRESSIONRESULT_UNKNOWNMETHOD,
};

// Input and expanded-output limit of one compression call.
enum : uint32_t { COMPRESSION_LIMIT = 1048576 };

// One keyed cipher stream (a CipherObject, or the engine behind it): after
// SetKey the data of successive Encrypt (or Decrypt) calls form one CBC chain.
class ContainerCipher {
public:
    virtual ~ContainerCipher() {}
    // direction: 1 encrypt, 2 decrypt. iv/ivLength as stored (NULL or any
    // length: the cipher refuses what is not one block with 705). Returns the
    // cipher's code.
    virtual uint32_t SetKey(uint8_t direction, const char* password, uint8_t algorithm,
                            const uint8_t* iv, uint32_t ivLength) = 0;
    // In place over length bytes (a multiple of the block size). The cipher's
    // code; the bytes are unchanged on failure.
    virtual uint32_t Encrypt(uint8_t* data, uint32_t length) = 0;
    virtual uint32_t Decrypt(uint8_t* data, uint32_t length) = 0;
};

// The far end of a carrier container: an archive that opens like the carrier
// stream (mode, carrier path, format, password, header list, target) and
// answers the carrier object's questions.
class ContainerCarrier {
public:
    virtual ~ContainerCarrier() {}
    // The archive the data stream works on (open between Open and Close).
    virtual CParamArchive& Archive() = 0;
    // 1 when the carrier side can use the format, else 0.
    virtual int IsFormatSupported(uint32_t format) = 0;
    // The carrier's code; header is replaced by the carrier's header list
    // (extract: as hidden in the carrier).
    virtual int Open(int mode, const char* path, uint32_t format, const char* password,
                     CParamList* header, ParamArchiveTarget* target) = 0;
    // Ends the hiding or extraction; the carrier's code (0 when all went well).
    virtual int Close() = 0;
    // CarrierFormat of the file, 0 when it is no usable carrier.
    virtual uint32_t DetectFormat(const char* path) = 0;
    // Bytes the file can hide.
    virtual uint32_t GetCapacity(const char* path) = 0;
};

// The compression work of one worker thread of the block layer, with state
// of its own: Compress and Expand as ContainerServices's, the same bytes and
// codes. Used by one thread at a time, while the calling thread goes on with
// the other services.
class ContainerCompressor {
public:
    virtual ~ContainerCompressor() {}
    virtual uint32_t Compress(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                              uint32_t outCapacity, uint32_t* outLength) = 0;
    virtual uint32_t Expand(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                            uint32_t outCapacity, uint32_t* outLength) = 0;
};

class ContainerServices {
public:
    virtual ~ContainerServices() {}

    // ---- cipher ------------------------------------------------------------
    // A fresh cipher stream, or NULL when the cipher cannot be had (10).
    virtual std::unique_ptr<ContainerCipher> CreateCipher() = 0;
    // A cipher stream for a worker thread (called on the calling thread),
    // keyed and used by that thread alone, with the same bytes and codes as
    // CreateCipher's; NULL when records are decrypted on the calling thread.
    virtual std::unique_ptr<ContainerCipher> CreateWorkerCipher() { return nullptr; }
    // Block size of an algorithm (16 AES, 8 Blowfish; 0 unknown).
    virtual uint32_t CipherBlockSize(uint8_t algorithm) = 0;
    // 1 when the cipher knows the algorithm (command 110), else 0.
    virtual int IsCipherSupported(uint8_t algorithm) = 0;
    // 1 when the algorithm can be used (command 111), else 0.
    virtual int IsCipherAvailable(uint8_t algorithm) = 0;

    // ---- compression -------------------------------------------------------
    // 1 when the compression side can be had, else 0.
    virtual int IsCompressionAvailable() = 0;
    // 1 for a method the compression side supports, else 0. 0 as well when
    // the compression side cannot be had.
    virtual int IsCompressionSupported(uint8_t method) = 0;
    // Compresses in[0..inLength) with method into out (capacity outCapacity)
    // and sets *outLength. COMPRESSION_OK only when the result is shorter
    // than the input (or both are empty); COMPRESSION_FAILED when there is no
    // gain or the result does not fit; method 0 copies the input (it must
    // fit). A non-zero answer leaves out undefined: the caller stores raw.
    virtual uint32_t Compress(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                              uint32_t outCapacity, uint32_t* outLength) = 0;
    // Expands into out (capacity outCapacity); an expansion that does not
    // fit is COMPRESSION_FAILED. Method 0 copies.
    virtual uint32_t Expand(uint8_t method, const uint8_t* in, uint32_t inLength, uint8_t* out,
                            uint32_t outCapacity, uint32_t* outLength) = 0;
    // A compressor for a worker thread (called on the calling thread), or
    // NULL when the blocks are to be compressed on the calling thread only.
    virtual std::unique_ptr<ContainerCompressor> CreateCompressor() { return nullptr; }

    // ---- password helper ---------------------------------------------------
    // 1 when the check value can be computed (the helper exists), else 0.
    virtual int IsPasswordHelperAvailable() = 0;
    // The 16-bit check value of the password with no suffix text.
    virtual uint16_t PasswordCheckValue(const char* password) = 0;

    // ---- random ------------------------------------------------------------
    // Fills out with count cryptographic random bytes (the pool reseeded
    // without the mouse dialog first). Returns 0, or non-zero when no source
    // could be had: then out is all zero.
    virtual uint32_t RandomBytes(uint8_t* out, uint32_t count) = 0;

    // ---- shredding ---------------------------------------------------------
    // 1 when the shredder can be had, else 0.
    virtual int IsShredderAvailable() = 0;
    // Overwrites and removes one file (no progress); the shredder's code.
    virtual uint32_t ShredFile(const char* path) = 0;

    // ---- carrier -----------------------------------------------------------
    // A fresh, closed carrier far end, or NULL when the carrier side cannot
    // be had (10).
    virtual std::unique_ptr<ContainerCarrier> CreateCarrier() = 0;
};

// The portable services: the cipher engine, the compression core, the
// password arithmetic, the system's random source, a plain delete in place
// of shredding and the portable carrier file.
std::unique_ptr<ContainerServices> CreateHostContainerServices();

// The module services (Win32 tree only): clients of CipherObject,
// CompressionObject, PasswordHelperObject, EntropiaObject, ShredderObject
// and the carrier stream, each created in-process with the caller's block.
std::unique_ptr<ContainerServices> CreateModuleContainerServices(const ClientBlock& block);
